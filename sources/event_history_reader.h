// The reader of the output of the monitored-event-history CSV command
// evhistcsv: one quoted CSV line per event, with message kind, monitored event
// type, date, host and text.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sources/file_source.h"

// The fields of one line that the reader uses; quoted fields without their
// first and last character.
struct EventHistoryFields {
    std::string_view kind;       // field 2
    std::string_view eventType;  // field 4
    std::string_view occurred;   // field 5
    std::string_view host;       // field 8, cut at its first "/"
    std::string_view message;    // field 9, bounded by the next «,"»
    int messageType = 0;         // 2, 3 or 4 from the kind; 0 for a line to skip
};

enum class EventHistoryLine { Message, Skip, Invalid };

// Checks one line and takes its fields apart. Skip for the kinds "DOM" and
// "RECOVERY"; Invalid for a line of any other form.
EventHistoryLine SplitEventHistoryLine(std::string_view line, int codePage,
                                       EventHistoryFields& out);

class EventHistoryReader final : public FileMsgReader {
public:
    EventHistoryReader(const TextContext& context, std::string path);

protected:
    std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) override;
    std::unique_ptr<LineParser> MakeLineParser() const override;
};
