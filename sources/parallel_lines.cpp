#include "sources/parallel_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>

#include "sources/source_strings.h"

namespace {

// A piece is about this many bytes of whole lines: big enough that handing
// it over costs little beside parsing it, small enough that the pieces under
// way hold few messages (some 400 syslog lines).
constexpr std::size_t kPieceBytes = 32 * 1024;
// The first pieces of a reading, until this many bytes of lines are
// handed out.
constexpr std::size_t kFirstPieceBytes = 1024;
constexpr std::size_t kFirstPiecesBytes = 256 * 1024;
// The bytes of lines over which what the render makes of a byte is
// averaged, about.
constexpr std::size_t kRecentBytes = 4 * 1024 * 1024;
// About as many bytes of output as a piece is to give, where the render
// makes much of each message.
constexpr std::size_t kPieceOutput = 1024 * 1024;
// The least the reading thread asks the file for at once.
constexpr std::size_t kLeastRead = 4096;
// Of a line longer than a LineReader keeps, the piece holds as much as a
// LineReader hands on to be cut (a carriage return may follow the last
// byte kept): the line is cut to the same bytes.
constexpr std::size_t kKeptOfLongLine = kSourceLineLimit + 2;
constexpr std::size_t kNoLine = std::numeric_limits<std::size_t>::max();
// About as many bytes of rendered output as the pieces under way may hold.
constexpr std::size_t kWindowBytes = 8 * 1024 * 1024;

}  // namespace

RecordStep LineParser::Parse(std::string_view line, std::unique_ptr<CCheckMessage>& message,
                             ReadNotices& notices) const {
    std::vector<std::unique_ptr<CCheckMessage>> out;
    const RecordStep step = ParseLine(line, 0, out, notices);
    if (!out.empty()) message = std::move(out.front());
    return step;
}

RecordStep LineParser::ParseLine(std::string_view line, std::uint64_t /*number*/,
                                 std::vector<std::unique_ptr<CCheckMessage>>& out,
                                 ReadNotices& notices) const {
    std::unique_ptr<CCheckMessage> message;
    const RecordStep step = Parse(line, message, notices);
    if (step == RecordStep::Message) out.push_back(std::move(message));
    return step;
}

struct ParallelLineStream::Piece {
    // Cut by the reading thread: whole lines, each ended by a line feed (a
    // last line without one is given one; a line longer than the limit is
    // held up to kKeptOfLongLine bytes). Read straight into, so not a
    // string, which would clear what it grows by.
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool outOfMemory = false;  // the reading ran out of memory after it
    bool gathered = false;  // the reading thread made `lines` (records), counted and told of a cut
    // Split by a worker: where each line starts in `bytes` and its length as
    // a LineReader delivers it.
    struct Line {
        std::uint32_t begin;
        std::uint32_t size;
    };
    std::vector<Line> lines;
    std::size_t firstCut = kNoLine;  // its first line cut at the limit
    std::size_t messageCount = 0;
    bool split = false;
    // Numbered once every piece before it is split.
    bool numbered = false;
    std::size_t firstIndex = 0;   // the number of its first message
    std::uint64_t firstLine = 0;  // the number of its first line in the file
    std::size_t cutAt = kNoLine;  // the line that was cut, the first of the file
    std::string cutNumber;        // its number, for the notice
    // Made by a worker.
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    const Render* render = nullptr;  // the render in force when a worker took it
    std::string rendered;            // what it made of the messages
    std::vector<int> renderedNotices;
    std::size_t renderedCount = 0;
    ReadNotices notices;
    std::size_t skipped = 0;
    RecordStep end = RecordStep::End;  // Stop or Discard: the reading ends in this piece
    bool done = false;
    // Parsed before the render was set: handed to a worker again to render
    // its messages from `renderFrom` on (those before went out unrendered).
    bool renderOnly = false;
    std::size_t renderFrom = 0;

    // Room for `bytes` bytes, keeping those held.
    void Reserve(std::size_t room) {
        if (room <= capacity) return;
        const std::size_t grown = std::max(room, 2 * capacity);
        std::unique_ptr<char[]> more(new char[grown]);
        if (size != 0) std::memcpy(more.get(), bytes.get(), size);
        bytes = std::move(more);
        capacity = grown;
    }

    void Clear() {
        size = 0;
        outOfMemory = false;
        gathered = false;
        lines.clear();
        firstCut = kNoLine;
        messageCount = 0;
        split = false;
        numbered = false;
        firstIndex = 0;
        firstLine = 0;
        cutAt = kNoLine;
        cutNumber.clear();
        messages.clear();
        render = nullptr;
        rendered.clear();
        renderedNotices.clear();
        renderedCount = 0;
        notices = ReadNotices();
        skipped = 0;
        end = RecordStep::End;
        done = false;
        renderOnly = false;
        renderFrom = 0;
    }
};

ParallelLineStream::ParallelLineStream(std::FILE* file, int codePage, FilePtr owned,
                                       std::unique_ptr<LineParser> parser, unsigned threads,
                                       std::unique_ptr<RecordCutter> cutter)
    : parser_(std::move(parser)),
      threads_(threads == 0 ? 1 : threads),
      codePage_(codePage),
      file_(file),
      owned_(std::move(owned)),
      cutter_(std::move(cutter)) {
    if (cutter_) records_ = std::make_unique<LineReader>(file, codePage);
}

ParallelLineStream::~ParallelLineStream() { Finish(); }

std::size_t ParallelLineStream::ReadSome(char* into, std::size_t size) {
    // As a LineReader reads: straight from the descriptor where there is
    // one, else through the stream.
    const int fd = ::fileno(file_);
    if (fd >= 0) {
        ssize_t got;
        do {
            got = ::read(fd, into, size);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            failed_ = got < 0;
            atEnd_ = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
    const std::size_t got = std::fread(into, 1, size, file_);
    if (got == 0) {
        failed_ = std::ferror(file_) != 0;
        atEnd_ = true;
    }
    return got;
}

bool ParallelLineStream::Cut(Piece& piece, std::size_t target) {
    piece.Reserve(std::max(kPieceBytes, carry_.size()) + kKeptOfLongLine + kLeastRead);
    // What the last piece left: whole lines it had no room for, then the
    // start of a line not ended yet.
    std::memcpy(piece.bytes.get(), carry_.data(), carry_.size());
    piece.size = carry_.size();
    carry_.clear();
    std::size_t lineStart = 0;  // where the line not ended yet begins
    if (const void* last =
            piece.size != 0 ? ::memrchr(piece.bytes.get(), '\n', piece.size) : nullptr) {
        lineStart =
            static_cast<std::size_t>(static_cast<const char*>(last) - piece.bytes.get()) + 1;
    }
    while (!atEnd_ && (lineStart == 0 || lineStart < target)) {
        const std::size_t want =
            std::max(kLeastRead, target > piece.size ? target - piece.size : 0);
        piece.Reserve(piece.size + want + 1);
        char* const bytes = piece.bytes.get();
        const std::size_t from = piece.size;
        const std::size_t got = ReadSome(bytes + from, want);
        if (got == 0) break;
        piece.size += got;
        if (skipping_) {
            // The rest of a line cut at the limit is passed over, its line
            // feed too.
            const void* feed = std::memchr(bytes + from, '\n', got);
            if (feed == nullptr) {
                piece.size = from;
                continue;
            }
            const auto past = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes) + 1;
            std::memmove(bytes + from, bytes + past, piece.size - past);
            piece.size -= past - from;
            skipping_ = false;
        }
        if (const void* last = ::memrchr(bytes + from, '\n', piece.size - from)) {
            lineStart = static_cast<std::size_t>(static_cast<const char*>(last) - bytes) + 1;
        }
        if (piece.size - lineStart > kKeptOfLongLine) {
            // A line longer than is kept: it ends here, cut, and the rest of
            // it (none of which holds a line feed so far) is passed over.
            bytes[lineStart + kKeptOfLongLine] = '\n';
            piece.size = lineStart + kKeptOfLongLine + 1;
            lineStart = piece.size;
            skipping_ = true;
        }
    }
    if (failed_) {
        // A read error under an unfinished line ends the reading before it.
        piece.size = lineStart;
    } else if (atEnd_ && piece.size > lineStart) {
        // The last line, without its line feed.
        piece.bytes[piece.size++] = '\n';
        lineStart = piece.size;
    }
    // The piece ends with the first line that reaches the target; the
    // lines after it are the next piece's.
    std::size_t end = lineStart;
    if (end > target) {
        const std::size_t from = target == 0 ? 0 : target - 1;
        const void* feed = std::memchr(piece.bytes.get() + from, '\n', end - from);
        end = static_cast<std::size_t>(static_cast<const char*>(feed) - piece.bytes.get()) + 1;
    }
    carry_.assign(piece.bytes.get() + end, piece.size - end);
    piece.size = end;
    if (atEnd_ && carry_.empty()) endOfLines_ = true;
    return piece.size != 0;
}

bool ParallelLineStream::CutRecords(Piece& piece, std::size_t target) {
    LineReader& lines = *records_;
    std::string_view record;
    piece.gathered = true;
    while (piece.size < std::max<std::size_t>(target, 1)) {
        const bool more = cutter_->Next(lines, record);
        if (const std::uint64_t cutLine = cutter_->TakeCutLine(); cutLine != 0 && !toldRecordCut_) {
            // Told of before the record it came with; a line the cutter
            // read after the last record, after that record.
            toldRecordCut_ = true;
            piece.cutAt = piece.lines.size();
            char number[24];
            auto [last, ec] = std::to_chars(number, number + sizeof number, cutLine);
            (void)ec;
            piece.cutNumber.assign(number, last);
        }
        if (!more) {
            atEnd_ = true;
            failed_ = lines.Failed();
            endOfLines_ = true;
            break;
        }
        piece.Reserve(piece.size + record.size());
        if (!record.empty())
            std::memcpy(piece.bytes.get() + piece.size, record.data(), record.size());
        piece.lines.push_back(
            {static_cast<std::uint32_t>(piece.size), static_cast<std::uint32_t>(record.size())});
        piece.size += record.size();
        piece.messageCount += parser_->Messages(record);
    }
    return !piece.lines.empty() || piece.cutAt != kNoLine;
}

double ParallelLineStream::OutputPerInputByte() const {
    return static_cast<double>(renderedOut_) /
           static_cast<double>(std::max<std::size_t>(renderedIn_, 1));
}

std::size_t ParallelLineStream::PieceTarget() const {
    // Small pieces until the render is set or the messages handed out are
    // many: a caller may take a few messages before it sets the render,
    // which then renders what is parsed already before what the render
    // makes of a message is known.
    if (!render_) return handedInput_ < kFirstPiecesBytes ? kFirstPieceBytes : kPieceBytes;
    if (renderedIn_ == 0) return kFirstPieceBytes;
    if (renderedOut_ == 0) return kPieceBytes;
    // About kPieceOutput bytes of output a piece, as far as the pieces
    // rendered lately tell: a render that makes much of each message
    // (every line of a large table, as JSON) gets pieces of a few lines.
    const double bytes = static_cast<double>(kPieceOutput) / OutputPerInputByte();
    return bytes >= static_cast<double>(kPieceBytes)
               ? kPieceBytes
               : std::max<std::size_t>(1, static_cast<std::size_t>(bytes));
}

void ParallelLineStream::Split(Piece& piece) const {
    if (piece.gathered) return;  // made of records on the reading thread
    const LineParser& parser = *parser_;
    const char* const bytes = piece.bytes.get();
    std::size_t begin = 0;
    try {
        while (begin < piece.size) {
            // Every line of a piece ends with a line feed.
            const void* feed = std::memchr(bytes + begin, '\n', piece.size - begin);
            const std::size_t end =
                feed == nullptr ? piece.size
                                : static_cast<std::size_t>(static_cast<const char*>(feed) - bytes);
            std::string_view line(bytes + begin, end - begin);
            // As a LineReader delivers it: a carriage return before the
            // line feed belongs to the line break, and a line longer than
            // the limit is cut keeping its characters whole.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.size() > kSourceLineLimit) {
                line = line.substr(0, WholeCharsPrefix(codePage_, line, kSourceLineLimit));
                if (piece.firstCut == kNoLine) piece.firstCut = piece.lines.size();
            }
            piece.lines.push_back(
                {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(line.size())});
            piece.messageCount += parser.Messages(line);
            begin = end + 1;
        }
    } catch (const std::bad_alloc&) {
        // The lines split so far are parsed; the reading then ends as a
        // reading on one thread that ran out of memory here does.
        piece.outOfMemory = true;
    }
}

bool ParallelLineStream::NumberSplit() {
    bool any = false;
    while (!unnumbered_.empty() && unnumbered_.front()->split) {
        Piece& piece = *unnumbered_.front();
        unnumbered_.pop_front();
        piece.firstIndex = nextIndex_;
        piece.firstLine = nextLine_;
        nextIndex_ += piece.messageCount;
        nextLine_ += piece.lines.size();
        if (piece.firstCut != kNoLine && !toldCut_) {
            toldCut_ = true;
            piece.cutAt = piece.firstCut;
            char number[24];
            auto [last, ec] =
                std::to_chars(number, number + sizeof number, piece.firstLine + piece.firstCut);
            (void)ec;
            piece.cutNumber.assign(number, last);
        }
        piece.numbered = true;
        any = true;
    }
    return any;
}

void ParallelLineStream::Parse(Piece& piece, unsigned worker) const {
    // Taken once: the calls below could change memory for all the compiler
    // knows, and loading these again for every line costs more than the
    // line.
    const LineParser& parser = *parser_;
    const Render* const render = piece.render;
    const bool keepsIndex = parser.KeepsIndex();
    std::vector<std::unique_ptr<CCheckMessage>> made;  // the messages of one line
    for (std::size_t i = 0; i < piece.lines.size(); ++i) {
        const std::string_view line(piece.bytes.get() + piece.lines[i].begin, piece.lines[i].size);
        if (i == piece.cutAt) piece.notices.Add(IDS_LINE_TOO_LONG, piece.cutNumber);
        RecordStep step = RecordStep::Stop;
        try {
            made.clear();
            step = parser.ParseLine(line, piece.firstLine + i, made, piece.notices);
        } catch (...) {
            // Lack of memory in the parser: the messages of the line made
            // so far stay, and the reading ends here as on one thread.
            piece.notices.Add(IDS_OUT_OF_MEMORY);
            step = RecordStep::Stop;
        }
        try {
            for (std::unique_ptr<CCheckMessage>& message : made) {
                if (!keepsIndex) {
                    message->m_index = static_cast<int>(piece.firstIndex + piece.messages.size() +
                                                        piece.renderedCount);
                }
                if (render != nullptr) {
                    (*render)(message, piece.rendered, piece.renderedNotices, worker);
                    ++piece.renderedCount;
                } else {
                    piece.messages.push_back(std::move(message));
                }
            }
        } catch (...) {
            // Lack of memory in the render.
            piece.notices.Add(IDS_OUT_OF_MEMORY);
            step = RecordStep::Stop;
        }
        made.clear();  // freed where it was made
        if (step == RecordStep::Message) continue;
        if (step == RecordStep::Skip) {
            ++piece.skipped;
            continue;
        }
        piece.end = step == RecordStep::Discard ? RecordStep::Discard : RecordStep::Stop;
        return;
    }
    if (piece.cutAt == piece.lines.size()) piece.notices.Add(IDS_LINE_TOO_LONG, piece.cutNumber);
    if (piece.outOfMemory) {
        piece.notices.Add(IDS_OUT_OF_MEMORY);
        piece.end = RecordStep::Stop;
    }
}

void ParallelLineStream::RenderParsed(Piece& piece, unsigned worker) const {
    const Render& render = *piece.render;
    std::size_t i = piece.renderFrom;
    try {
        for (; i < piece.messages.size(); ++i) {
            render(piece.messages[i], piece.rendered, piece.renderedNotices, worker);
            piece.messages[i].reset();  // freed where it was made, or by the render
            ++piece.renderedCount;
        }
    } catch (...) {
        // Lack of memory in the render: the reading ends with this message,
        // as when the render runs while the piece is parsed.
        piece.notices.Add(IDS_OUT_OF_MEMORY);
        piece.end = RecordStep::Stop;
    }
    piece.messages.clear();
}

void ParallelLineStream::Work(unsigned worker) {
    for (;;) {
        Piece* piece = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (!stop_ && todo_.empty()) {
                ++idleWorkers_;
                workReady_.wait(lock, [&] { return stop_ || !todo_.empty(); });
                --idleWorkers_;
            }
            if (todo_.empty()) return;
            piece = todo_.front();
            todo_.pop_front();
            piece->render = render_ ? &render_ : nullptr;
        }
        if (piece->renderOnly) {
            RenderParsed(*piece, worker);
        } else {
            Split(*piece);
            // Its numbers come once every piece before it is split (each
            // is, by the worker that took it before this one was taken);
            // this worker numbers whatever its piece was the last to wait
            // for.
            bool numbered = true;
            {
                std::unique_lock lock(mutex_);
                piece->split = true;
                if (NumberSplit() && numberWaiters_ != 0) numbered_.notify_all();
                if (!piece->numbered) {
                    ++numberWaiters_;
                    numbered_.wait(lock, [&] { return piece->numbered || stop_; });
                    --numberWaiters_;
                    numbered = piece->numbered;
                }
            }
            // Not numbered: the reading has ended, and the piece is not
            // looked at again.
            if (numbered) Parse(*piece, worker);
        }
        // Only the thread that hands the pieces out waits for one, and only
        // for the oldest: it is woken for that one alone.
        bool awaited = false;
        {
            std::lock_guard lock(mutex_);
            piece->done = true;
            awaited = awaited_ == piece;
        }
        if (awaited) pieceDone_.notify_one();
    }
}

bool ParallelLineStream::Refill() {
    // Enough pieces under way to keep every worker busy while the oldest is
    // handed out; where what the render makes of a piece is small, up to
    // four a worker, so that a worker that is late with the oldest piece
    // (its core taken by another program) holds up the others less, and
    // they seldom wait for work.
    const std::size_t least = static_cast<std::size_t>(threads_) + 2;
    std::size_t limit = least;
    if (renderedOut_ != 0) {
        const double perPiece = static_cast<double>(PieceTarget()) * OutputPerInputByte();
        limit = perPiece * static_cast<double>(4 * least) <= static_cast<double>(kWindowBytes)
                    ? 4 * least
                    : std::clamp(static_cast<std::size_t>(static_cast<double>(kWindowBytes) /
                                                          std::max(perPiece, 1.0)),
                                 least, 4 * least);
    }
    while (!endOfLines_ && inFlight_.size() < limit) {
        std::unique_ptr<Piece> piece;
        try {
            if (pool_.empty() && !inline_) StartWorkers();
            if (spare_.empty()) {
                piece = std::make_unique<Piece>();
            } else {
                piece = std::move(spare_.back());
                spare_.pop_back();
                piece->Clear();
            }
            if (!(cutter_ ? CutRecords(*piece, PieceTarget()) : Cut(*piece, PieceTarget()))) break;
        } catch (const std::bad_alloc&) {
            // The lines cut so far are parsed; the reading then ends as a
            // reading on one thread that ran out of memory here does.
            endOfLines_ = true;
            if (piece && piece->gathered) {
                // Only the records it holds.
            } else if (piece) {
                // Only the lines it ended.
                const char* bytes = piece->bytes.get();
                const void* last = piece->size != 0 ? ::memrchr(bytes, '\n', piece->size) : nullptr;
                piece->size =
                    last == nullptr
                        ? 0
                        : static_cast<std::size_t>(static_cast<const char*>(last) - bytes) + 1;
            }
            if (!piece || (piece->gathered ? piece->lines.empty() : piece->size == 0)) {
                outOfMemory_ = true;
                break;
            }
            piece->outOfMemory = true;
        }
        if (inline_) {
            // No worker could be started: the piece is parsed here.
            piece->render = render_ ? &render_ : nullptr;
            unnumbered_.push_back(piece.get());
            Split(*piece);
            piece->split = true;
            NumberSplit();
            Parse(*piece, threads_);
            piece->done = true;
            inFlight_.push_back(std::move(piece));
            continue;
        }
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            todo_.push_back(piece.get());
            unnumbered_.push_back(piece.get());
            idle = idleWorkers_ != 0;
        }
        inFlight_.push_back(std::move(piece));
        if (idle) workReady_.notify_one();
    }
    return !inFlight_.empty();
}

void ParallelLineStream::StartWorkers() {
    pool_.reserve(threads_);
    try {
        for (unsigned i = 0; i < threads_; ++i) pool_.emplace_back([this, i] { Work(i); });
    } catch (const std::system_error&) {
        // The system gives no more threads: those started do the work, or,
        // with none, the reading thread.
        inline_ = pool_.empty();
    }
}

ParallelLineStream::Piece* ParallelLineStream::WaitForOldest() {
    if (inFlight_.empty() && !Refill()) {
        // Every line has been handed out.
        if (outOfMemory_) {
            notices_.Add(IDS_OUT_OF_MEMORY);
        } else if (failed_) {
            notices_.Add(IDS_READ_FAILED);
            discarded_ = true;
        }
        Finish();
        return nullptr;
    }
    Piece& piece = *inFlight_.front();
    std::unique_lock lock(mutex_);
    if (!piece.done) {
        awaited_ = &piece;
        pieceDone_.wait(lock, [&] { return piece.done; });
        awaited_ = nullptr;
    }
    return &piece;
}

bool ParallelLineStream::RetireOldest() {
    Piece& piece = *inFlight_.front();
    handedInput_ += piece.size;
    ++handedPieces_;
    notices_.Append(piece.notices);
    skipped_ += piece.skipped;
    const RecordStep end = piece.end;
    spare_.push_back(std::move(inFlight_.front()));
    inFlight_.pop_front();
    if (end != RecordStep::End) {
        discarded_ = end == RecordStep::Discard;
        Finish();
        return false;
    }
    Refill();
    return true;
}

bool ParallelLineStream::Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
    batch.clear();
    while (!ended_ && batch.size() < max) {
        Piece* oldest = WaitForOldest();
        if (oldest == nullptr) break;
        Piece& piece = *oldest;
        while (taken_ < piece.messages.size() && batch.size() < max) {
            std::unique_ptr<CCheckMessage>& message = piece.messages[taken_++];
            if (!parser_->KeepsIndex()) message->m_index = static_cast<int>(count_);
            ++count_;
            batch.push_back(std::move(message));
        }
        if (taken_ < piece.messages.size()) break;
        taken_ = 0;
        if (!RetireOldest()) break;
    }
    return !batch.empty();
}

void ParallelLineStream::SetRender(Render render) {
    std::lock_guard lock(mutex_);
    render_ = std::move(render);
}

bool ParallelLineStream::NextRendered(std::string& out, std::vector<int>& notices) {
    out.clear();
    notices.clear();
    while (!ended_ && out.empty() && notices.empty()) {
        Piece* oldest = WaitForOldest();
        if (oldest == nullptr) break;
        Piece& piece = *oldest;
        if (!piece.messages.empty() && !piece.renderOnly && !inline_) {
            // Parsed before the render was set: this piece and every other
            // such piece that is done go back to the workers to be
            // rendered, and the oldest is waited for again. (A piece still
            // being parsed without the render follows when it is the oldest.)
            {
                std::lock_guard lock(mutex_);
                for (std::unique_ptr<Piece>& p : inFlight_) {
                    if (!p->done || p->renderOnly || p->messages.empty()) continue;
                    p->renderOnly = true;
                    p->renderFrom = p.get() == &piece ? taken_ : 0;
                    p->done = false;
                    todo_.push_back(p.get());
                }
            }
            taken_ = 0;
            workReady_.notify_all();
            continue;
        }
        // Without workers, messages parsed before the render was set are
        // rendered here.
        for (; taken_ < piece.messages.size(); ++taken_) {
            render_(piece.messages[taken_], out, notices, threads_);
            piece.messages[taken_].reset();
            ++count_;
        }
        taken_ = 0;
        // Taken over rather than copied where it can be: the piece keeps
        // the caller's old buffer for its next turn.
        if (out.empty()) {
            out.swap(piece.rendered);
        } else {
            out += piece.rendered;
        }
        notices.insert(notices.end(), piece.renderedNotices.begin(), piece.renderedNotices.end());
        count_ += piece.renderedCount;
        if (piece.renderFrom == 0) {
            // What the render makes of a byte of lines, from the pieces it
            // rendered whole; the pieces of long ago count less and less.
            renderedOut_ += out.size();
            renderedIn_ += piece.size;
            if (renderedIn_ > kRecentBytes) {
                renderedOut_ /= 2;
                renderedIn_ /= 2;
            }
        }
        if (!RetireOldest()) break;
    }
    return !out.empty() || !notices.empty();
}

void ParallelLineStream::Finish() {
    if (ended_ && pool_.empty()) return;
    ended_ = true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        todo_.clear();
    }
    workReady_.notify_all();
    numbered_.notify_all();
    for (std::thread& t : pool_) t.join();
    pool_.clear();
    unnumbered_.clear();
    inFlight_.clear();
    spare_.clear();
    owned_.reset();  // the file is closed once the reading ends
}
