// The reader of the CSV files that the Windows event viewer writes when a log
// is saved as comma-separated text. An event may span several lines (its
// description holds line breaks); record gathering joins them.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sources/record_gathering.h"

// The nine fields of an event: the first eight end at the first eight commas,
// the description is the rest of the record, commas and line breaks included.
struct EventCsvFields {
    std::string_view date;
    std::string_view time;
    std::string_view source;
    std::string_view type;
    std::string_view category;
    std::string_view eventId;
    std::string_view user;
    std::string_view computer;
    std::string_view description;
};

// Splits a record at its first eight commas; nothing with fewer commas.
std::optional<EventCsvFields> SplitEventCsvRecord(std::string_view record, int codePage);

// The Windows event type named by a type field in the interface language
// (the half-width katakana word for error counts only in the Japanese mode);
// -1 for any other text.
int EventCsvEventType(std::string_view typeName, const TextContext& context);

// Whether a line starts an event: eight commas, a date and time that parse,
// a source of 1 to 252 bytes, a known type, a category, an event ID of
// decimal digits up to 65535 and a computer name of 1 to 128 bytes.
bool IsEventCsvRecordStart(std::string_view line, const TextContext& context);

// The description as the message takes it: enclosing double quotes removed
// with every doubled quote inside reduced to one, cut to 2048 bytes. When
// `cut`, the field is only the start of the description (enough of it for
// 2048 bytes) and `lastByte` is its real last byte.
std::string EventCsvDescription(std::string_view field, int codePage, bool cut = false,
                                char lastByte = 0);

// The category as the message takes it: empty for "None", for a text longer
// than 100 bytes and for a bare category number such as "(3)".
std::string_view EventCsvCategory(std::string_view field, const TextContext& context);

class EventCsvReader final : public FileMsgReader {
public:
    EventCsvReader(const TextContext& context, std::string path, int logKind);

protected:
    std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) override;
    std::unique_ptr<LineParser> MakeLineParser() const override;
    std::unique_ptr<RecordCutter> MakeRecordCutter() const override;

private:
    GatheringRules Rules() const;

    int logKind_;
};
