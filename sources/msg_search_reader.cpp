#include "sources/msg_search_reader.h"

#include "platform/locale_time.h"
#include "sources/file_source.h"
#include "sources/read_line.h"
#include "sources/record_gathering.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kHostLimit = 128;
constexpr std::string_view kUnknownDate = "--/--/-- ";

std::string JoinDateTime(std::string_view date, std::string_view time) {
    std::string text;
    text.reserve(date.size() + time.size() + 1);
    text.append(date).append(" ").append(time);
    return text;
}

}  // namespace

std::optional<MsgSearchFields> SplitMsgSearchRecord(std::string_view record) {
    std::string_view parts[3];
    std::size_t start = 0;
    for (std::string_view& part : parts) {
        std::size_t space = FindChar(record, ' ', start);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        part = record.substr(start, space - start);
        start = space + 1;
    }
    return MsgSearchFields{parts[0], parts[1], parts[2], record.substr(start)};
}

bool IsMsgSearchRecordStart(std::string_view line) {
    std::optional<MsgSearchFields> f = SplitMsgSearchRecord(line);
    if (!f || f->host.empty() || f->host.size() > kHostLimit) {
        return false;
    }
    std::string joined = JoinDateTime(f->date, f->time);
    if (TrimLeadingWhite(joined).starts_with(kUnknownDate)) {
        return true;
    }
    CivilTime parsed;
    return ParseLocaleDateTime(joined, parsed);
}

MsgSearchReader::MsgSearchReader(std::string path, MessageSink& sink)
    : path_(std::move(path)), sink_(sink) {}

std::unique_ptr<ReadMsgList> MsgSearchReader::Read() {
    FilePtr file = OpenSourceOrTell(path_, sink_);
    if (!file) {
        return nullptr;
    }
    return ReadFrom(file.get());
}

std::unique_ptr<ReadMsgList> MsgSearchReader::ReadFrom(std::FILE* file) {
    std::unique_ptr<ReadMsgList> list =
        NewFileList(MSGSOURCE_MSGSEARCH, path_, MSGTIME_WITH_YEAR, sink_);
    if (!list) {
        return nullptr;
    }
    bool keep = GatherRecords(
        file, [](std::string_view line) { return IsMsgSearchRecordStart(line); },
        [this](const GatheredRecord& record) { return ParseRecord(record); }, *list, sink_);
    if (!keep) {
        return nullptr;
    }
    return list;
}

std::unique_ptr<CCheckMessage> MsgSearchReader::ParseRecord(const GatheredRecord& record) {
    std::optional<MsgSearchFields> f = SplitMsgSearchRecord(record.text);
    if (!f) {
        ShowMessage(sink_, IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string_view body = TrimLeadingWhite(f->message);
    if (body.size() > kMessageTextLimit) {
        ShowMessage(sink_, IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string joined = JoinDateTime(f->date, f->time);
    COccurredTime occurred;
    if (occurred.Parse(joined, 1) == 0) {
        // The placeholder of an unknown time: shown as written, no value.
        occurred.SetText(joined.c_str());
    }
    std::string text(body);
    std::unique_ptr<CCheckMessage> message = NewMessageOrTell(sink_);
    if (!message) {
        return nullptr;
    }
    message->SetMonitorMessage(text, &occurred, std::string(f->host), 0, MSGSET_ALL);
    return message;
}
