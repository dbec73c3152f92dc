#include "sources/evtx_reader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "formats/evtx_event_log.h"
#include "formats/evtx_file.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/computer_name.h"
#include "platform/string_table.h"
#include "sources/record_stream.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kMaxStrings = 200;
// The notices a reading keeps room for at its end: the files not named, the
// records and chunks skipped, the events of too many strings.
constexpr std::size_t kCountNotices = 4;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWithEvtx(const std::string& name) {
    // The name must be longer than the ending: "a.EVTX" is taken, a file called just ".evtx" is
    // not.
    return name.size() > 5 && EqualNoCase(std::string_view(name).substr(name.size() - 5), ".evtx",
                                          CODEPAGE_WINDOWS_1252);
}

int OpenNotice(EvtxOpenStatus status) {
    return status == EvtxOpenStatus::NotEvtx ? IDS_NOT_EVTX_FILE : IDS_CANNOT_OPEN_FILE;
}

// The same for a file of a folder, whose name is said.
int FolderOpenNotice(EvtxOpenStatus status) {
    return status == EvtxOpenStatus::NotEvtx ? IDS_FOLDER_NOT_EVTX_FILE
                                             : IDS_FOLDER_CANNOT_OPEN_FILE;
}

// What the reading of the events needs besides the file; shared, read only,
// by every worker.
struct EventSettings {
    std::optional<int> logKind;
    EventLogEnvironment env;
    TextContext context;
};

// What the reading of a chunk (or of the whole source) found besides its
// messages.
struct FileTally {
    std::uint64_t skipped = 0;         // records that could not be read
    std::uint64_t unreadChunks = 0;    // chunks that could not be read at all
    std::uint64_t tooManyStrings = 0;  // events of more than kMaxStrings strings

    void Add(const FileTally& other) {
        skipped += other.skipped;
        unreadChunks += other.unreadChunks;
        tooManyStrings += other.tooManyStrings;
    }
};

// The message makers of one thread, one per channel: each finds the sources
// under its channel's key. They share the thread's own message tables, so
// that a module that many files' events name is read once per thread.
class Makers {
public:
    explicit Makers(const EventSettings& settings)
        : settings_(settings), modules_(std::make_shared<MessageModuleCache>()) {}

    // The message of an event. May throw std::bad_alloc.
    std::unique_ptr<CCheckMessage> Make(const EvtxEvent& event) {
        std::unique_ptr<EventLogMessageMaker>& maker = makers_[event.channel];
        if (!maker) {
            EventLogEnvironment env = settings_.env;
            env.modules = modules_;
            maker = std::make_unique<EventLogMessageMaker>(settings_.context, event.channel,
                                                           std::move(env));
        }
        const int kind = settings_.logKind ? *settings_.logKind : EventLogKindOf(event.channel);
        return maker->Make(EvtxEventRecordFields(event, settings_.context.codePage), kind, true);
    }

private:
    const EventSettings& settings_;
    std::shared_ptr<MessageModuleCache> modules_;
    std::map<std::string, std::unique_ptr<EventLogMessageMaker>> makers_;
};

// The events of the files, one file after the other, each newest first.
// Each chunk of a file is a piece of work of its own: with workers, the
// chunks ahead of the one being handed out (of the same file or the next
// ones) are read and made into messages meanwhile, a few per worker, so
// that every core is busy while memory stays bounded, and the messages come
// out in the same order as when one thread reads them all.
class EvtxRecordSource final : public RecordSource {
public:
    EvtxRecordSource(std::vector<std::string> files, std::unique_ptr<EvtxFile> first, bool inFolder,
                     EventSettings settings, unsigned workers)
        : files_(std::move(files)),
          inFolder_(inFolder),
          settings_(std::move(settings)),
          makers_(settings_) {
        if (first) {
            // A file named on its own, opened already.
            planned_ = std::shared_ptr<EvtxFile>(std::move(first));
            plannedChunks_ = planned_->Chunks();
            nextFile_ = 1;
        }
        if (workers < 2) return;  // read here, one chunk after the other
        window_ = 4 * static_cast<std::size_t>(workers);
        for (unsigned i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the chunks no worker takes are read here
            }
        }
    }

    ~EvtxRecordSource() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        for (;;) {
            if (nextReady_ < ready_.size()) {
                message = std::move(ready_[nextReady_++]);
                return RecordStep::Message;
            }
            ready_.clear();
            nextReady_ = 0;
            Plan();
            std::unique_lock<std::mutex> lock(mutex_);
            if (items_.empty()) {
                lock.unlock();
                Finish(notices);
                return RecordStep::End;
            }
            Item& front = items_.front();
            if (nextClaim_ == taken_) {
                // No worker has taken it: read it here.
                ++nextClaim_;
                lock.unlock();
                Process(front, makers_);
                lock.lock();
            } else {
                done_.wait(lock, [&] { return front.done; });
            }
            Item item = std::move(front);
            items_.pop_front();
            ++taken_;
            lock.unlock();
            if (item.outOfMemory) throw std::bad_alloc();
            if (item.status != EvtxOpenStatus::Ok) AddOpenNotice(notices, item.status, item.file);
            tally_.Add(item.tally);
            ready_ = std::move(item.messages);
        }
    }

private:
    // A chunk to read, or a file that could not be opened.
    struct Item {
        std::size_t file = 0;
        EvtxOpenStatus status = EvtxOpenStatus::Ok;
        std::shared_ptr<const EvtxFile> evtx;  // null when it could not be opened
        std::size_t chunk = 0;
        bool done = false;
        bool outOfMemory = false;
        std::vector<std::unique_ptr<CCheckMessage>> messages;
        FileTally tally;
    };

    // Plans the next pieces of work, opening the next files as needed, up
    // to the window ahead of the one being handed out.
    void Plan() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (items_.size() >= window_) return;
            }
            Item item;
            if (planned_ && nextChunk_ < plannedChunks_) {
                item.file = nextFile_ - 1;
                item.evtx = planned_;
                item.chunk = nextChunk_++;
            } else if (nextFile_ < files_.size()) {
                planned_.reset();
                std::unique_ptr<EvtxFile> file;
                item.file = nextFile_++;
                item.status = EvtxFile::Open(files_[item.file], file);
                if (item.status == EvtxOpenStatus::Ok) {
                    planned_ = std::shared_ptr<EvtxFile>(std::move(file));
                    plannedChunks_ = planned_->Chunks();  // reads the chunk headers
                    nextChunk_ = 0;
                    continue;
                }
            } else {
                planned_.reset();
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                items_.push_back(std::move(item));
            }
            work_.notify_one();
        }
    }

    // Reads the chunk of an item and makes its messages.
    static void Process(Item& item, Makers& makers) {
        if (!item.evtx) return;
        try {
            EvtxChunkEvents read = item.evtx->ReadChunkEvents(item.chunk);
            item.tally.skipped = read.skipped;
            item.tally.unreadChunks = read.unreadChunks;
            item.messages.reserve(read.events.size());
            for (const EvtxEvent& event : read.events) {
                if (event.strings.size() > kMaxStrings) {
                    ++item.tally.tooManyStrings;
                    continue;
                }
                item.messages.push_back(makers.Make(event));
            }
        } catch (const std::bad_alloc&) {
            item.messages.clear();
            item.outOfMemory = true;
        }
        item.evtx.reset();
    }

    // A worker: reads the first planned chunk nobody has taken, and the next,
    // until the reading ends.
    void Work() {
        Makers makers(settings_);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || nextClaim_ < taken_ + items_.size(); });
            if (stop_) return;
            const std::size_t claimed = nextClaim_++;
            Item& item = items_[claimed - taken_];
            lock.unlock();
            Process(item, makers);
            lock.lock();
            item.done = true;
            // Only the item handed out next is waited for.
            if (claimed == taken_) done_.notify_one();
        }
    }

    void AddOpenNotice(ReadNotices& notices, EvtxOpenStatus status, std::size_t file) {
        if (!inFolder_) {
            notices.Add(OpenNotice(status));
        } else if (notices.size() + kCountNotices < ReadNotices::kCapacity) {
            notices.Add(FolderOpenNotice(status), FileNameOfPath(files_[file]));
        } else {
            ++unnamedFiles_;  // said in one notice at the end, with the counts
        }
    }

    void Finish(ReadNotices& notices) {
        if (finished_) return;
        finished_ = true;
        if (unnamedFiles_ > 0) {
            notices.Add(IDS_FOLDER_FILES_NOT_READ, std::to_string(unnamedFiles_));
        }
        if (tally_.skipped > 0) notices.Add(IDS_RECORDS_SKIPPED, std::to_string(tally_.skipped));
        if (tally_.unreadChunks > 0) {
            notices.Add(IDS_CHUNKS_SKIPPED, std::to_string(tally_.unreadChunks));
        }
        if (tally_.tooManyStrings > 0) {
            notices.Add(IDS_TOO_MANY_STRINGS, std::to_string(tally_.tooManyStrings));
        }
    }

    const std::vector<std::string> files_;
    const bool inFolder_;
    const EventSettings settings_;
    Makers makers_;  // of the reading thread

    // Planning, by the reading thread only.
    std::shared_ptr<EvtxFile> planned_;  // the file whose chunks are being planned
    std::size_t plannedChunks_ = 0;
    std::size_t nextChunk_ = 0;
    std::size_t nextFile_ = 0;
    std::size_t window_ = 1;

    // Handing out, by the reading thread only.
    std::vector<std::unique_ptr<CCheckMessage>> ready_;
    std::size_t nextReady_ = 0;
    FileTally tally_;
    std::size_t unnamedFiles_ = 0;  // files that could not be read beyond those named
    bool finished_ = false;

    std::mutex mutex_;
    std::condition_variable work_;  // an item was planned, or the reading ends
    std::condition_variable done_;  // the item handed out next is done
    std::deque<Item> items_;        // planned, in reading order; the front is handed out next
    std::size_t taken_ = 0;         // items handed out (popped) so far
    std::size_t nextClaim_ = 0;     // the first item (counted as taken_ is) no one has claimed
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

std::vector<std::string> EvtxFilesOf(const std::string& path) {
    if (!IsFolder(path)) return {path};
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (EndsWithEvtx(name) && !IsFolder(path + "/" + name)) names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; this one compares bytes, so "B.evtx" comes before "a.evtx".
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    // Both "logs" and "logs/" give "logs/a.evtx".
    const std::string folder = !path.empty() && path.back() == '/' ? path : path + "/";
    for (const std::string& name : names) files.push_back(folder + name);
    return files;
}

EvtxFileReader::EvtxFileReader(const TextContext& context, std::string path,
                               std::optional<int> logKind, EventLogEnvironment environment)
    : MsgReader(context), path_(std::move(path)), logKind_(logKind), env_(std::move(environment)) {}

MsgSourceInfo EvtxFileReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_EVENTLOG, FileNameOfPath(path_), MSGTIME_WITH_YEAR};
}

void EvtxFileReader::SetWorkers(unsigned workers) { workers_ = workers; }

SourceOpen EvtxFileReader::Open() {
    SourceOpen open;
    try {
        const bool inFolder = IsFolder(path_);
        std::vector<std::string> files = EvtxFilesOf(path_);
        std::unique_ptr<EvtxFile> first;
        if (!inFolder) {
            // A file named on its own must be one.
            const EvtxOpenStatus status = EvtxFile::Open(path_, first);
            if (status != EvtxOpenStatus::Ok) {
                open.notices.Add(OpenNotice(status));
                return open;
            }
        }
        // What the workers share is settled here, before they start: the
        // registry and this computer's name (the text context is a value,
        // its string tables read-only). Each worker keeps its own message
        // tables.
        EventSettings settings{logKind_, env_, Context()};
        if (!settings.env.registry)
            settings.env.registry = LocalMachineRegistry(Context().codePage);
        if (!settings.env.computerName) settings.env.computerName = GetComputerName();
        unsigned workers = workers_;
        if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
        open.stream = std::make_unique<RecordStream>(std::make_unique<EvtxRecordSource>(
            std::move(files), std::move(first), inFolder, std::move(settings), workers));
    } catch (const std::bad_alloc&) {
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    }
    return open;
}
