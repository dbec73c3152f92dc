#include "sources/msg_search_reader.h"

#include <algorithm>

#include "platform/locale_time.h"
#include "sources/date_time_text.h"
#include "sources/read_line.h"
#include "sources/record_gathering.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kHostLimit = 128;
constexpr std::string_view kUnknownDate = "--/--/-- ";

// GatheredRecord::mark while the message of a record is still all white.
constexpr std::size_t kMessageNotBegun = GatheredRecord::kNoMark - 1;

// Continuation lines of a message-search record. The message is the text
// after the host with its leading white space removed, and more than 2048
// bytes of it are an error. So white space before the message's first other
// byte is left out (it would be removed anyway), and of the message no more
// than 2049 bytes are kept: enough to tell that it is too long. `mark` is
// where the message begins in the record.
void AppendContinuation(int codePage, GatheredRecord& record, std::size_t firstLineSize,
                        std::string_view line) {
    if (record.mark == GatheredRecord::kNoMark) {
        std::string_view first = std::string_view(record.text).substr(0, firstLineSize);
        std::optional<MsgSearchFields> f = SplitMsgSearchRecord(first, codePage);
        std::string_view trimmed = f ? TrimLeadingWhite(f->message) : std::string_view();
        record.mark = trimmed.empty() ? kMessageNotBegun : firstLineSize - trimmed.size();
    }
    std::string_view text = line;
    if (record.mark == kMessageNotBegun) {
        text = TrimLeadingWhite(text);
        if (text.empty()) {
            return;  // white space only, like the line break before it
        }
        record.mark = record.text.size();
    } else {
        if (record.cut || record.text.size() - record.mark > kMessageTextLimit) {
            record.cut = true;
            return;
        }
        record.text.append("\r\n");
    }
    const std::size_t room =
        kMessageTextLimit + 1 - std::min(record.text.size() - record.mark, kMessageTextLimit + 1);
    if (text.size() > room) {
        text = text.substr(0, room);
        record.cut = true;
    }
    record.text.append(text);
}

}  // namespace

std::optional<MsgSearchFields> SplitMsgSearchRecord(std::string_view record, int codePage) {
    std::string_view parts[3];
    std::size_t start = 0;
    for (std::string_view& part : parts) {
        std::size_t space = FindChar(codePage, record, ' ', start);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        part = record.substr(start, space - start);
        start = space + 1;
    }
    return MsgSearchFields{parts[0], parts[1], parts[2], record.substr(start)};
}

bool IsMsgSearchRecordStart(std::string_view line, const TextContext& context) {
    std::optional<MsgSearchFields> f = SplitMsgSearchRecord(line, context.codePage);
    if (!f || f->host.empty() || f->host.size() > kHostLimit) {
        return false;
    }
    std::string joined = JoinDateTime(f->date, f->time);
    if (TrimLeadingWhite(joined).starts_with(kUnknownDate)) {
        return true;
    }
    CivilTime parsed;
    return ParseDateTime(joined, context.dateOrder, parsed);
}

namespace {

std::unique_ptr<CCheckMessage> ParseMsgSearchRecord(const GatheredRecord& record,
                                                    const TextContext& context,
                                                    ReadNotices& notices) {
    std::optional<MsgSearchFields> f = SplitMsgSearchRecord(record.text, context.codePage);
    if (!f) {
        notices.Add(IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string_view body = TrimLeadingWhite(f->message);
    if (record.cut || body.size() > kMessageTextLimit) {
        notices.Add(IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string joined = JoinDateTime(f->date, f->time);
    COccurredTime occurred;
    if (occurred.Parse(joined, 1, context) == 0) {
        // The placeholder of an unknown time: shown as written, no value.
        occurred.SetText(joined.c_str(), context.language);
    }
    auto message = std::make_unique<CCheckMessage>();
    message->SetMonitorMessage(context, body, &occurred, std::string(f->host), 0, MSGSET_ALL);
    return message;
}

}  // namespace

MsgSearchReader::MsgSearchReader(const TextContext& context, std::string path)
    : FileMsgReader(context, std::move(path), MSGSOURCE_MSGSEARCH, MSGTIME_WITH_YEAR) {}

GatheringRules MsgSearchReader::Rules() const {
    const TextContext context = Context();
    return GatheringRules{
        [context](std::string_view line) { return IsMsgSearchRecordStart(line, context); },
        [context](const GatheredRecord& record, ReadNotices& notices) {
            return ParseMsgSearchRecord(record, context, notices);
        },
        [codePage = context.codePage](GatheredRecord& record, std::size_t firstLineSize,
                                      std::string_view line) {
            AppendContinuation(codePage, record, firstLineSize, line);
        }};
}

std::unique_ptr<FileRecordSource> MsgSearchReader::MakeSource(std::FILE* file) {
    GatheringRules rules = Rules();
    return std::make_unique<GatheringSource>(file, Context().codePage, std::move(rules.isStart),
                                             std::move(rules.parse), std::move(rules.append));
}

std::unique_ptr<LineParser> MsgSearchReader::MakeLineParser() const {
    return MakeGatheredRecordParser(Rules());
}

std::unique_ptr<RecordCutter> MsgSearchReader::MakeRecordCutter() const {
    return MakeGatheringCutter(Rules());
}
