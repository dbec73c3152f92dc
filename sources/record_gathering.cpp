#include "sources/record_gathering.h"

#include <algorithm>
#include <new>
#include <utility>

#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

// CR LF and a continuation line, keeping at most `room` bytes of
// continuation in all.
void AppendContinuation(GatheredRecord& record, std::size_t firstLineSize, std::size_t room,
                        std::string_view line) {
    record.lastByte = line.empty() ? '\n' : line.back();
    const std::size_t kept = record.text.size() - firstLineSize;
    if (record.cut || kept >= room) {
        record.cut = true;
        return;
    }
    const std::size_t take = std::min(room - kept, line.size() + 2);
    if (take < line.size() + 2) {
        record.cut = true;
    }
    if (take <= 2) {
        record.text.append("\r\n", take);
    } else {
        record.text.append("\r\n").append(line, 0, take - 2);
    }
}

void StartRecord(GatheredRecord& record, std::string_view line) {
    record.text.assign(line);
    record.cut = false;
    record.lastByte = record.text.empty() ? '\0' : record.text.back();
    record.mark = GatheredRecord::kNoMark;
}

}  // namespace

ContinuationAppender KeepContinuation(std::size_t limit) {
    return [limit](GatheredRecord& record, std::size_t firstLineSize, std::string_view line) {
        AppendContinuation(record, firstLineSize, limit, line);
    };
}

GatheringSource::GatheringSource(std::FILE* file, int codePage, RecordStartTest isStart,
                                 RecordParser parse, ContinuationAppender append)
    : FileRecordSource(file, codePage),
      isStart_(std::move(isStart)),
      parse_(std::move(parse)),
      append_(std::move(append)) {}

RecordStep GatheringSource::Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) {
    constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
    std::string_view line;
    if (!started_) {
        started_ = true;
        if (!NextLine(line, notices)) {
            return EndOfLines(notices);
        }
        if (!isStart_(line)) {
            notices.Add(IDS_INVALID_FILE_TYPE);
            return RecordStep::Discard;
        }
        StartRecord(record_, line);
        pending_ = true;
    }
    if (!pending_) {
        return RecordStep::End;
    }
    // The line after a record is read ahead: it is either a continuation of
    // the record or the start of the next one, which is kept for the next
    // turn instead of being read a second time.
    const std::size_t firstLineSize = record_.text.size();
    bool more;
    while ((more = NextLine(line, notices)) && !isStart_(line)) {
        if (append_) {
            append_(record_, firstLineSize, line);
        } else {
            AppendContinuation(record_, firstLineSize, kWhole, line);
        }
    }
    if (!more && ReadFailed()) {
        return EndOfLines(notices);
    }
    message = parse_(record_, notices);
    if (!message) {
        return RecordStep::Stop;
    }
    if (more) {
        StartRecord(record_, line);
    } else {
        pending_ = false;
    }
    return RecordStep::Message;
}
