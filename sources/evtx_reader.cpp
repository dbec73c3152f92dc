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
constexpr int IDS_DATA_LABEL = 31220;
// Messages a worker may have ready for one file before it waits for the
// reading to take them: bounds the memory of a folder read in parallel.
constexpr std::size_t kQueueLimit = 1024;
// Messages a worker hands over at once.
constexpr std::size_t kHandOver = 64;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWithEvtx(const std::string& name) {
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
};

// What the reading of one file found besides its messages.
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
// under its channel's key.
class Makers {
public:
    explicit Makers(const EventSettings& settings) : settings_(settings) {}

    // The message of an event. May throw std::bad_alloc.
    std::unique_ptr<CCheckMessage> Make(const EvtxEvent& event) {
        std::unique_ptr<EventLogMessageMaker>& maker = makers_[event.channel];
        if (!maker) maker = std::make_unique<EventLogMessageMaker>(event.channel, settings_.env);
        const int kind = settings_.logKind ? *settings_.logKind : EventLogKindOf(event.channel);
        return maker->Make(EvtxEventRecordFields(event), kind, true);
    }

private:
    const EventSettings& settings_;
    std::map<std::string, std::unique_ptr<EventLogMessageMaker>> makers_;
};

// The messages of one open file, newest first. False at the end, with the
// tally complete. May throw std::bad_alloc.
bool NextOfFile(EvtxFile& file, Makers& makers, FileTally& tally,
                std::unique_ptr<CCheckMessage>& message) {
    EvtxEvent event;
    while (file.Next(event)) {
        if (event.strings.size() > kMaxStrings) {
            ++tally.tooManyStrings;
            continue;
        }
        message = makers.Make(event);
        return true;
    }
    tally.skipped += file.Skipped();
    tally.unreadChunks += file.UnreadChunks();
    return false;
}

// The events of the files, one file after the other. With workers, files
// ahead of the one being handed out are read meanwhile, each into a queue of
// its own, so that the messages come out in the same order as when one
// thread reads them all.
class EvtxRecordSource final : public RecordSource {
public:
    EvtxRecordSource(std::vector<std::string> files, std::unique_ptr<EvtxFile> first,
                     bool inFolder, EventSettings settings, unsigned workers)
        : files_(std::move(files)),
          inFolder_(inFolder),
          settings_(std::move(settings)),
          makers_(settings_),
          slots_(files_.size()) {
        if (first) {
            // A file named on its own: read here, as it was opened.
            slots_[0].claimed = true;
            file_ = std::move(first);
            claimed_ = 1;
        }
        const std::size_t wanted = std::min<std::size_t>(workers, files_.size() - claimed_);
        if (wanted < 2) return;  // one file ahead at most: read here when its turn comes
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the files no worker takes are read here
            }
        }
    }

    ~EvtxRecordSource() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        for (;;) {
            if (current_ >= files_.size()) {
                Finish(notices);
                return RecordStep::End;
            }
            if (file_) {
                // A file this thread reads itself.
                if (NextOfFile(*file_, makers_, tally_, message)) return RecordStep::Message;
                file_.reset();
                ++current_;
                continue;
            }
            std::unique_lock<std::mutex> lock(mutex_);
            Slot& slot = slots_[current_];
            if (!slot.claimed) {
                // No worker has taken it: read it here.
                slot.claimed = true;
                lock.unlock();
                const EvtxOpenStatus status = EvtxFile::Open(files_[current_], file_);
                if (status != EvtxOpenStatus::Ok) {
                    AddOpenNotice(notices, status, files_[current_]);
                    ++current_;
                }
                continue;
            }
            changed_.wait(lock, [&] { return !slot.queue.empty() || slot.done; });
            if (!slot.queue.empty()) {
                const bool wasFull = slot.queue.size() >= kQueueLimit;
                message = std::move(slot.queue.front());
                slot.queue.pop_front();
                if (wasFull) {
                    lock.unlock();
                    changed_.notify_all();
                }
                return RecordStep::Message;
            }
            // The worker is done with the file and everything is handed out.
            const Slot done = std::move(slot);
            lock.unlock();
            ++current_;
            if (done.outOfMemory) throw std::bad_alloc();
            if (done.status != EvtxOpenStatus::Ok) {
                AddOpenNotice(notices, done.status, files_[current_ - 1]);
            }
            tally_.Add(done.tally);
        }
    }

private:
    struct Slot {
        bool claimed = false;
        bool done = false;
        bool outOfMemory = false;
        EvtxOpenStatus status = EvtxOpenStatus::Ok;
        std::deque<std::unique_ptr<CCheckMessage>> queue;
        FileTally tally;
    };

    void AddOpenNotice(ReadNotices& notices, EvtxOpenStatus status, const std::string& path) {
        if (inFolder_) {
            notices.Add(FolderOpenNotice(status), FileNameOfPath(path));
        } else {
            notices.Add(OpenNotice(status));
        }
    }

    void Finish(ReadNotices& notices) {
        if (finished_) return;
        finished_ = true;
        if (tally_.skipped > 0) notices.Add(IDS_RECORDS_SKIPPED, std::to_string(tally_.skipped));
        if (tally_.unreadChunks > 0) {
            notices.Add(IDS_CHUNKS_SKIPPED, std::to_string(tally_.unreadChunks));
        }
        if (tally_.tooManyStrings > 0) {
            notices.Add(IDS_TOO_MANY_STRINGS, std::to_string(tally_.tooManyStrings));
        }
    }

    // A worker: takes the first file nobody has taken, reads it into its
    // queue, and goes on with the next, until none is left.
    void Work() {
        Makers makers(settings_);
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) return;
                while (claimed_ < slots_.size() && slots_[claimed_].claimed) ++claimed_;
                if (claimed_ >= slots_.size()) return;
                index = claimed_++;
                slots_[index].claimed = true;
            }
            ReadFile(index, makers);
        }
    }

    void ReadFile(std::size_t index, Makers& makers) {
        Slot& slot = slots_[index];
        FileTally tally;
        bool outOfMemory = false;
        EvtxOpenStatus status = EvtxOpenStatus::Ok;
        try {
            std::unique_ptr<EvtxFile> file;
            status = EvtxFile::Open(files_[index], file);
            std::vector<std::unique_ptr<CCheckMessage>> ready;
            ready.reserve(kHandOver);
            bool more = status == EvtxOpenStatus::Ok;
            while (more) {
                std::unique_ptr<CCheckMessage> message;
                more = NextOfFile(*file, makers, tally, message);
                if (more) ready.push_back(std::move(message));
                if (ready.size() < kHandOver && more) continue;
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || slot.queue.size() < kQueueLimit; });
                if (stop_) return;
                const bool wasEmpty = slot.queue.empty();
                for (auto& m : ready) slot.queue.push_back(std::move(m));
                ready.clear();
                if (wasEmpty) {
                    lock.unlock();
                    changed_.notify_all();
                }
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot.done = true;
            slot.status = status;
            slot.outOfMemory = outOfMemory;
            slot.tally = tally;
        }
        changed_.notify_all();
    }

    const std::vector<std::string> files_;
    const bool inFolder_;
    const EventSettings settings_;
    Makers makers_;  // of this thread

    std::unique_ptr<EvtxFile> file_;  // a file this thread reads itself
    std::size_t current_ = 0;         // the file being handed out
    FileTally tally_;
    bool finished_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t claimed_ = 0;  // no file before it is unclaimed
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
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    const std::string folder = !path.empty() && path.back() == '/' ? path : path + "/";
    for (const std::string& name : names) files.push_back(folder + name);
    return files;
}

EvtxFileReader::EvtxFileReader(std::string path, std::optional<int> logKind,
                               EventLogEnvironment environment)
    : path_(std::move(path)), logKind_(logKind), env_(std::move(environment)) {}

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
        // registry and this computer's name, and the string table in the
        // active code page (a message with binary data names it).
        EventSettings settings{logKind_, env_};
        if (!settings.env.registry) settings.env.registry = LocalMachineRegistry();
        if (!settings.env.computerName) settings.env.computerName = GetComputerName();
        (void)LoadResString(IDS_DATA_LABEL);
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
