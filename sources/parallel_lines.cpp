#include "sources/parallel_lines.h"

#include <charconv>
#include <limits>
#include <new>
#include <string>
#include <system_error>

#include "sources/source_strings.h"

namespace {

// A piece ends after this many lines or bytes, whichever comes first: big
// enough that handing it over costs little beside parsing it, small enough
// that the pieces under way hold few messages.
constexpr std::size_t kPieceLines = 512;
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::size_t kNoLine = std::numeric_limits<std::size_t>::max();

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
    // Cut by the reading thread.
    std::string bytes;                // the lines, back to back
    std::vector<std::uint32_t> ends;  // where each line ends in `bytes`
    std::size_t cutAt = kNoLine;      // the line that was cut, the first of the file
    std::string cutNumber;            // its number, for the notice
    std::size_t firstIndex = 0;       // the number of its first message
    std::uint64_t firstLine = 0;      // the number of its first line in the file
    bool outOfMemory = false;         // the reading thread ran out of memory after it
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

    void Clear() {
        bytes.clear();
        ends.clear();
        cutAt = kNoLine;
        cutNumber.clear();
        outOfMemory = false;
        messages.clear();
        render = nullptr;
        rendered.clear();
        renderedNotices.clear();
        renderedCount = 0;
        firstIndex = 0;
        firstLine = 0;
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
      lines_(file, codePage),
      owned_(std::move(owned)),
      cutter_(std::move(cutter)) {}

ParallelLineStream::~ParallelLineStream() { Finish(); }

bool ParallelLineStream::Cut(Piece& piece) {
    piece.firstIndex = numbered_;
    piece.firstLine = lines_.LineNumber() + 1;
    std::string_view line;
    while (piece.ends.size() < kPieceLines && piece.bytes.size() < kPieceBytes) {
        bool more;
        std::uint64_t cutLine = 0;
        if (cutter_) {
            more = cutter_->Next(lines_, line);
            cutLine = cutter_->TakeCutLine();
        } else {
            more = lines_.Next(line);
            if (more && lines_.Cut()) cutLine = lines_.LineNumber();
        }
        if (cutLine != 0 && !toldCut_) {
            // Told of before the record it came with; a line the cutter
            // read after the last record, after that record.
            toldCut_ = true;
            piece.cutAt = piece.ends.size();
            char number[24];
            auto [last, ec] = std::to_chars(number, number + sizeof number, cutLine);
            (void)ec;
            piece.cutNumber.assign(number, last);
        }
        if (!more) {
            endOfLines_ = true;
            break;
        }
        piece.bytes.append(line);
        piece.ends.push_back(static_cast<std::uint32_t>(piece.bytes.size()));
        numbered_ += parser_->Messages(line);
    }
    return !piece.ends.empty() || piece.cutAt != kNoLine;
}

void ParallelLineStream::Parse(Piece& piece, unsigned worker) const {
    // Taken once: the calls below could change memory for all the compiler
    // knows, and loading these again for every line costs more than the
    // line.
    const LineParser& parser = *parser_;
    const Render* const render = piece.render;
    const bool keepsIndex = parser.KeepsIndex();
    std::vector<std::unique_ptr<CCheckMessage>> made;  // the messages of one line
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < piece.ends.size(); ++i) {
        const std::string_view line(piece.bytes.data() + begin, piece.ends[i] - begin);
        begin = piece.ends[i];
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
    if (piece.cutAt == piece.ends.size()) piece.notices.Add(IDS_LINE_TOO_LONG, piece.cutNumber);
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
            workReady_.wait(lock, [&] { return stop_ || !todo_.empty(); });
            if (todo_.empty()) return;
            piece = todo_.front();
            todo_.pop_front();
            piece->render = render_ ? &render_ : nullptr;
        }
        if (piece->renderOnly) {
            RenderParsed(*piece, worker);
        } else {
            Parse(*piece, worker);
        }
        {
            std::lock_guard lock(mutex_);
            piece->done = true;
        }
        pieceDone_.notify_all();
    }
}

bool ParallelLineStream::Refill() {
    // Enough pieces under way to keep every worker busy while the oldest is
    // handed out.
    const std::size_t limit = static_cast<std::size_t>(threads_) + 2;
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
            if (!Cut(*piece)) break;
        } catch (const std::bad_alloc&) {
            // The lines cut so far are parsed; the reading then ends as a
            // reading on one thread that ran out of memory here does.
            endOfLines_ = true;
            if (!piece || piece->ends.empty()) {
                outOfMemory_ = true;
                break;
            }
            piece->outOfMemory = true;
        }
        if (inline_) {
            // No worker could be started: the piece is parsed here.
            piece->render = render_ ? &render_ : nullptr;
            Parse(*piece, threads_);
            piece->done = true;
            inFlight_.push_back(std::move(piece));
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            todo_.push_back(piece.get());
        }
        inFlight_.push_back(std::move(piece));
        workReady_.notify_one();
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

bool ParallelLineStream::Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
    batch.clear();
    while (!ended_ && batch.size() < max) {
        if (inFlight_.empty() && !Refill()) {
            // Every line has been handed out.
            if (outOfMemory_) {
                notices_.Add(IDS_OUT_OF_MEMORY);
            } else if (lines_.Failed()) {
                notices_.Add(IDS_READ_FAILED);
                discarded_ = true;
            }
            Finish();
            break;
        }
        Piece& piece = *inFlight_.front();
        {
            std::unique_lock lock(mutex_);
            pieceDone_.wait(lock, [&] { return piece.done; });
        }
        while (taken_ < piece.messages.size() && batch.size() < max) {
            std::unique_ptr<CCheckMessage>& message = piece.messages[taken_++];
            if (!parser_->KeepsIndex()) message->m_index = static_cast<int>(count_);
            ++count_;
            batch.push_back(std::move(message));
        }
        if (taken_ < piece.messages.size()) break;
        notices_.Append(piece.notices);
        skipped_ += piece.skipped;
        taken_ = 0;
        const RecordStep end = piece.end;
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
        if (end != RecordStep::End) {
            discarded_ = end == RecordStep::Discard;
            Finish();
            break;
        }
        Refill();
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
        if (inFlight_.empty() && !Refill()) {
            if (outOfMemory_) {
                notices_.Add(IDS_OUT_OF_MEMORY);
            } else if (lines_.Failed()) {
                notices_.Add(IDS_READ_FAILED);
                discarded_ = true;
            }
            Finish();
            break;
        }
        Piece& piece = *inFlight_.front();
        {
            std::unique_lock lock(mutex_);
            pieceDone_.wait(lock, [&] { return piece.done; });
        }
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
        notices_.Append(piece.notices);
        skipped_ += piece.skipped;
        const RecordStep end = piece.end;
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
        if (end != RecordStep::End) {
            discarded_ = end == RecordStep::Discard;
            Finish();
            break;
        }
        Refill();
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
    for (std::thread& t : pool_) t.join();
    pool_.clear();
    inFlight_.clear();
    spare_.clear();
    owned_.reset();  // the file is closed once the reading ends
}
