// The reader of the output of the message search command msgfind: one monitor
// message per record, each starting with date, time and host and possibly
// continuing over several lines.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sources/record_gathering.h"

// The leading tokens of a record, separated by single spaces, and the rest.
struct MsgSearchFields {
    std::string_view date;
    std::string_view time;
    std::string_view host;
    std::string_view message;  // everything after the space that ends the host
};

// Splits at the first three spaces; nothing with fewer.
std::optional<MsgSearchFields> SplitMsgSearchRecord(std::string_view record, int codePage);

// Whether a line starts a record: three spaces, a date and time that parse
// (or the placeholder "--/--/-- " of an unknown time) and a host of 1 to 128
// bytes.
bool IsMsgSearchRecordStart(std::string_view line, const TextContext& context);

class MsgSearchReader final : public FileMsgReader {
public:
    MsgSearchReader(const TextContext& context, std::string path);

protected:
    std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) override;
    std::unique_ptr<LineParser> MakeLineParser() const override;
    std::unique_ptr<RecordCutter> MakeRecordCutter() const override;

private:
    GatheringRules Rules() const;
};
