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
    // Set before the early return, so it follows the latest line even when nothing of that line is
    // kept; for an empty line it is the line feed of the break before it.
    record.lastByte = line.empty() ? '\n' : line.back();
    const std::size_t kept = record.text.size() - firstLineSize;
    if (record.cut || kept >= room) {
        record.cut = true;
        return;
    }
    // The 2 is the CR LF. With room 10 and kept 4, a 7-byte line wants 9 bytes but gets 6: the
    // break and 4 bytes of text, and the record is marked cut.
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
    // A read error ends the loop just as the end of the file does, so the record may be incomplete
    // and is dropped unparsed.
    if (!more && ReadFailed()) {
        return EndOfLines(notices);
    }
    message = parse_(record_, notices);
    if (!message) {
        return RecordStep::Stop;
    }
    if (more) {
        // StartRecord copies the bytes, so the line outlasts this call; pending_ stays true for
        // the next one.
        StartRecord(record_, line);
    } else {
        pending_ = false;
    }
    return RecordStep::Message;
}

namespace {

// A gathered record as the cutter hands it over: a byte of flags, the
// record's real last byte, then its text.
constexpr char kRecordCut = 1;   // continuation text was left out
constexpr char kNotARecord = 2;  // the file's first line is no record start
constexpr std::size_t kRecordHead = 2;

class GatheringCutter final : public RecordCutter {
public:
    explicit GatheringCutter(const GatheringRules& rules) : rules_(rules) {}

    bool Next(LineReader& lines, std::string_view& record) override {
        // As GatheringSource::Next, the parse left to the workers.
        constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
        std::string_view line;
        auto read = [&] {
            if (!lines.Next(line)) return false;
            if (lines.Cut() && cutLine_ == 0) cutLine_ = lines.LineNumber();
            return true;
        };
        if (!started_) {
            started_ = true;
            if (!read()) return false;
            if (!rules_.isStart(line)) {
                unit_.assign(1, kNotARecord).push_back('\0');
                record = unit_;
                return true;  // and no more: the parser discards the source
            }
            StartRecord(record_, line);
            pending_ = true;
        }
        if (!pending_) return false;
        const std::size_t firstLineSize = record_.text.size();
        bool more;
        while ((more = read()) && !rules_.isStart(line)) {
            if (rules_.append) {
                rules_.append(record_, firstLineSize, line);
            } else {
                AppendContinuation(record_, firstLineSize, kWhole, line);
            }
        }
        if (!more && lines.Failed()) {
            pending_ = false;  // a read error under the record: it is not parsed
            return false;
        }
        unit_.assign(1, record_.cut ? kRecordCut : '\0').push_back(record_.lastByte);
        unit_.append(record_.text);
        if (more) {
            StartRecord(record_, line);
        } else {
            pending_ = false;
        }
        record = unit_;
        return true;
    }

    std::uint64_t TakeCutLine() override { return std::exchange(cutLine_, 0); }

private:
    GatheringRules rules_;
    GatheredRecord record_;
    std::string unit_;
    std::uint64_t cutLine_ = 0;
    bool started_ = false;
    bool pending_ = false;  // record_ holds the first line of a record not yet handed over
};

class GatheredRecordParser final : public LineParser {
public:
    explicit GatheredRecordParser(const GatheringRules& rules) : parse_(rules.parse) {}

    RecordStep Parse(std::string_view unit, std::unique_ptr<CCheckMessage>& message,
                     ReadNotices& notices) const override {
        if (unit.size() < kRecordHead || (unit[0] & kNotARecord) != 0) {
            notices.Add(IDS_INVALID_FILE_TYPE);
            return RecordStep::Discard;
        }
        GatheredRecord record;
        record.cut = (unit[0] & kRecordCut) != 0;
        record.lastByte = unit[1];
        record.text.assign(unit.substr(kRecordHead));
        message = parse_(record, notices);
        return message ? RecordStep::Message : RecordStep::Stop;
    }

    bool Skips(std::string_view /*unit*/) const override { return false; }

private:
    RecordParser parse_;
};

}  // namespace

std::unique_ptr<RecordCutter> MakeGatheringCutter(const GatheringRules& rules) {
    return std::make_unique<GatheringCutter>(rules);
}

std::unique_ptr<LineParser> MakeGatheredRecordParser(const GatheringRules& rules) {
    return std::make_unique<GatheredRecordParser>(rules);
}
