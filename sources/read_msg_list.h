// The messages read from one source.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "message/check_message.h"

// Which kind of source filled a list.
enum MsgSourceKind : int {
    MSGSOURCE_EVENTLOG = 1,      // live event log of this machine
    MSGSOURCE_EVENTCSV = 2,      // CSV file saved by the event viewer
    MSGSOURCE_SYSLOG = 3,        // UNIX syslog file
    MSGSOURCE_MONITORLOG = 4,    // monitoring log file
    MSGSOURCE_MSGSEARCH = 5,     // output of the message search command msgfind
    MSGSOURCE_EVENTHISTORY = 6,  // output of the event-history CSV command evhistcsv
    MSGSOURCE_JSONL = 7,         // messages as vexorin-check read prints them
};

// How precise the occurred times of a list's messages are.
enum MsgTimePrecision : int {
    MSGTIME_NONE = 0,       // the messages carry no time
    MSGTIME_WITH_YEAR = 1,  // full dates with year
    MSGTIME_MONTH_DAY = 2,  // month and day, no year
};

// The messages read from one source, in the order read. The list owns them.
struct ReadMsgList {
    ReadMsgList(MsgSourceKind sourceKind, std::string sourceName, MsgTimePrecision precision)
        : kind(sourceKind), name(std::move(sourceName)), timePrecision(precision) {}

    std::vector<std::unique_ptr<CCheckMessage>> items;
    MsgSourceKind kind;
    std::string name;  // display name of the log, or the file name without its directory
    MsgTimePrecision timePrecision;

    // Appends a record, first setting its m_index to its position. On
    // std::bad_alloc the record is freed and the list is unchanged.
    void Append(std::unique_ptr<CCheckMessage> message);

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
};

// The readers are declared in sources/msg_reader.h.
class MsgReader;

// The file name of a path without its directory: the text after its last "/".
std::string FileNameOfPath(std::string_view path);
