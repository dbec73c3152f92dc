#include "sources/record_gathering.h"

#include <algorithm>
#include <new>

#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

// CR LF and a continuation line, keeping at most `room` bytes of
// continuation in all.
void AppendContinuation(GatheredRecord& record, std::size_t firstLineSize, std::size_t room,
                        const std::string& line) {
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

void StartRecord(GatheredRecord& record, std::string& line) {
    record.text.swap(line);
    record.cut = false;
    record.lastByte = record.text.empty() ? '\0' : record.text.back();
    record.mark = GatheredRecord::kNoMark;
}

}  // namespace

ContinuationAppender KeepContinuation(std::size_t limit) {
    return [limit](GatheredRecord& record, std::size_t firstLineSize, const std::string& line) {
        AppendContinuation(record, firstLineSize, limit, line);
    };
}

bool GatherRecords(std::FILE* file, const RecordStartTest& isStart, const RecordParser& parse,
                   ReadMsgList& list, MessageSink& sink, const ContinuationAppender& append) {
    const std::size_t kWhole = static_cast<std::size_t>(-1);
    try {
        GatheredRecord record;
        std::string line;
        if (!ReadLine(file, line)) {
            if (std::ferror(file) != 0) {
                ShowMessage(sink, IDS_READ_FAILED);
                return false;
            }
            return true;
        }
        if (!isStart(line)) {
            ShowMessage(sink, IDS_INVALID_FILE_TYPE);
            return false;
        }
        StartRecord(record, line);
        // The line after a record is read ahead: it is either a continuation
        // of the record or the start of the next one, which is kept for the
        // next turn instead of being read a second time.
        for (;;) {
            const std::size_t firstLineSize = record.text.size();
            bool more;
            while ((more = ReadLine(file, line)) && !isStart(line)) {
                if (append) {
                    append(record, firstLineSize, line);
                } else {
                    AppendContinuation(record, firstLineSize, kWhole, line);
                }
            }
            if (!more && std::ferror(file) != 0) {
                ShowMessage(sink, IDS_READ_FAILED);
                return false;
            }
            std::unique_ptr<CCheckMessage> message = parse(record);
            if (!message) {
                return true;
            }
            list.Append(std::move(message));
            if (!more) {
                return true;
            }
            StartRecord(record, line);
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, IDS_OUT_OF_MEMORY);
        return true;
    }
}
