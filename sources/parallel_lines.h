// The lines of a file turned into messages on several threads. The reading
// thread only reads the file a block at a time and cuts it into pieces at
// line ends; worker threads split each piece into lines as a LineReader
// does (so line ends, cut lines and read errors are those of a reading on
// one thread), count its messages, take its first message's and line's
// numbers once every piece before it is counted, and turn each line into
// messages; Next hands the messages out in file order. What a line gives
// depends on that line alone, so the messages, their numbers, the notices
// and where the reading ends are those of the reading on one thread, for
// any number of workers. A kind whose records run over several lines
// has them gathered on the reading thread instead (RecordCutter), and each
// record is then what a line is to the rest.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sources/message_stream.h"
#include "sources/read_line.h"
#include "sources/record_stream.h"

// What one line of a file gives, on any thread: Message (with `message`
// set), Skip, or Stop (after adding its notices). Parse must not change
// shared state: several workers call it at once. A parser overrides Parse
// or ParseLine (each is given by the other).
class LineParser {
public:
    virtual ~LineParser() = default;
    virtual RecordStep Parse(std::string_view line, std::unique_ptr<CCheckMessage>& message,
                             ReadNotices& notices) const;
    // Whether Parse gives Skip for the line: exactly for these lines, so that
    // the messages of a piece can be numbered before it is parsed.
    virtual bool Skips(std::string_view line) const = 0;
    // The messages of line `number` (counted from 1), appended to `out` in
    // order, for a kind whose line may give several: Message once it gave
    // Messages(line) of them, Skip for none, Stop after its notices (the
    // messages appended before stay).
    virtual RecordStep ParseLine(std::string_view line, std::uint64_t number,
                                 std::vector<std::unique_ptr<CCheckMessage>>& out,
                                 ReadNotices& notices) const;
    // How many messages the line gives unless it stops the reading: 0
    // exactly where Skips. Called on the workers before the lines are
    // parsed (the numbering of the pieces after waits for it), so it is to
    // be cheap beside parsing the line.
    virtual std::size_t Messages(std::string_view line) const { return Skips(line) ? 0 : 1; }
    // Whether each message keeps the m_index its line gave it, rather than
    // its position in the reading.
    virtual bool KeepsIndex() const { return false; }

protected:
    LineParser() = default;
    LineParser(const LineParser&) = delete;
    LineParser& operator=(const LineParser&) = delete;
};

// For a kind whose records run over several lines: gathers the lines into
// the records the parser takes, on the reading thread (each record is then
// one "line" of a piece). Without one every line is a record.
class RecordCutter {
public:
    virtual ~RecordCutter() = default;
    // Sets `record` to the next record (valid until the next call); false
    // once the lines have ended (LineReader::Failed tells whether by a read
    // error), a record under way then being dropped.
    virtual bool Next(LineReader& lines, std::string_view& record) = 0;
    // The number of the first line cut at the limit that the last call of
    // Next read, 0 for none: the reading tells of it before the record that
    // call gave is parsed, or, when the call gave none, after the last one.
    virtual std::uint64_t TakeCutLine() = 0;

protected:
    RecordCutter() = default;
    RecordCutter(const RecordCutter&) = delete;
    RecordCutter& operator=(const RecordCutter&) = delete;
};

class ParallelLineStream final : public MessageStream {
public:
    // Reads `file` (owned: closed when the reading ends, may be null when
    // the caller closes it later) with `threads` workers (at least 1).
    // Lines are cut keeping the double-byte characters of `codePage` whole,
    // and gathered into records by `cutter` when there is one.
    ParallelLineStream(std::FILE* file, int codePage, FilePtr owned,
                       std::unique_ptr<LineParser> parser, unsigned threads,
                       std::unique_ptr<RecordCutter> cutter = nullptr);
    ~ParallelLineStream() override;

    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override;

    // What the workers make of each message as they parse it: appended to
    // `out` (the text to write) and `notices` (string ids to show); the
    // render may take the message over, and whatever it leaves is freed
    // where it was made. `worker` numbers the calling thread, from 0 to
    // Threads() (the last: the thread calling NextRendered), for state of
    // the caller's kept per thread. Set it once, after which NextRendered is
    // the way the messages are handed out (messages parsed before are
    // rendered by NextRendered itself).
    using Render = std::function<void(std::unique_ptr<CCheckMessage>& message, std::string& out,
                                      std::vector<int>& notices, unsigned worker)>;
    unsigned Threads() const { return threads_; }
    void SetRender(Render render);
    // Replaces `out` and `notices` with what the render made of the next
    // messages, in file order. False, with both empty, once the source has
    // no more messages.
    bool NextRendered(std::string& out, std::vector<int>& notices);
    // Ends the reading now: the workers stop (a piece being parsed is
    // finished first) and nothing more is handed out. The caller of a render
    // calls it before whatever the render uses goes away.
    void Close() { Finish(); }

private:
    struct Piece;
    // Apart by this many bytes, data that different threads write do not
    // share a cache line (nor the pair of lines a core fetches together).
    static constexpr std::size_t kSeparate = 128;

    // Cuts the next piece off the file; false at its end (or on a read
    // error, which `failed_` then tells).
    bool Cut(Piece& piece, std::size_t target);
    // The same with a record cutter: the piece's records gathered from the
    // lines, and counted, here.
    bool CutRecords(Piece& piece, std::size_t target);
    // How many bytes of lines the next piece is to hold.
    std::size_t PieceTarget() const;
    // Bytes of output per byte of lines, as the pieces rendered lately give.
    double OutputPerInputByte() const;
    // Up to `size` bytes of the file; 0 at its end or on a read error.
    std::size_t ReadSome(char* into, std::size_t size);
    void StartWorkers();
    void Work(unsigned worker);
    // Splits a piece into its lines and counts its messages.
    void Split(Piece& piece) const;
    // Numbers the split pieces, in file order, up to the first that is not
    // split yet; true when it numbered any. Under the mutex, or on the
    // reading thread without workers.
    bool NumberSplit();
    void Parse(Piece& piece, unsigned worker) const;
    // Renders the messages of a piece parsed before the render was set.
    void RenderParsed(Piece& piece, unsigned worker) const;
    // Keeps up to the limit of pieces under way; false once none is left.
    bool Refill();
    void Finish();
    // The oldest piece under way once it is done, waited for; null at the
    // end of the lines, with the end's notices added and the stream finished.
    Piece* WaitForOldest();
    // Counts the oldest piece as handed out and keeps it for reuse; false
    // when it ended the stream (a stop or a discard), which is then finished.
    bool RetireOldest();

    // What the workers read for every line sits apart from what the
    // reading thread and the hand-over change all the time, so that a
    // worker's reads do not wait for cache lines the other threads write.
    // Read by the workers, set before they start (the render under the
    // mutex, before any piece takes it).
    alignas(kSeparate) std::unique_ptr<LineParser> parser_;
    Render render_;
    unsigned threads_;
    int codePage_;

    // The reading thread's own.
    alignas(kSeparate) std::FILE* file_;
    FilePtr owned_;
    std::string carry_;  // the start of a line the last piece could not end
    // With a record cutter, the lines are read through `records_` instead.
    std::unique_ptr<RecordCutter> cutter_;
    std::unique_ptr<LineReader> records_;
    bool toldRecordCut_ = false;
    bool skipping_ = false;         // passing over the rest of a line cut at the limit
    bool atEnd_ = false;            // the file has given its last byte
    bool failed_ = false;           // a read error ended the reading
    std::size_t handedInput_ = 0;   // the bytes of lines of the pieces handed out
    std::size_t handedPieces_ = 0;  // and how many they are
    // Of the pieces rendered whole lately: their output and their bytes of
    // lines.
    std::size_t renderedOut_ = 0;
    std::size_t renderedIn_ = 0;
    bool endOfLines_ = false;   // the reader has delivered its last line
    bool ended_ = false;        // nothing more is handed out
    bool outOfMemory_ = false;  // the reading thread ran out of memory between pieces
    bool inline_ = false;       // no worker could be started: pieces are parsed in Next

    alignas(kSeparate) std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable pieceDone_;
    std::condition_variable numbered_;
    std::deque<Piece*> todo_;
    // The pieces cut and not numbered yet, oldest first; the numbers the
    // next one takes.
    std::deque<Piece*> unnumbered_;
    std::size_t nextIndex_ = 0;
    std::uint64_t nextLine_ = 1;
    bool toldCut_ = false;        // the first line of the file that was cut has its notice
    unsigned numberWaiters_ = 0;  // workers waiting for their piece's numbers
    unsigned idleWorkers_ = 0;    // workers waiting for a piece
    const Piece* awaited_ = nullptr;  // the piece the handing-out thread waits for
    bool stop_ = false;
    std::vector<std::thread> pool_;

    std::deque<std::unique_ptr<Piece>> inFlight_;  // oldest first
    std::vector<std::unique_ptr<Piece>> spare_;
    std::size_t taken_ = 0;  // messages of the oldest piece handed out
};
