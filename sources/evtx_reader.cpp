#include "sources/evtx_reader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "formats/evtx_event_log.h"
#include "formats/evtx_file.h"
#include "sources/record_stream.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kMaxStrings = 200;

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

// The events of the files, one file after the other.
class EvtxRecordSource final : public RecordSource {
public:
    EvtxRecordSource(const TextContext& context, std::vector<std::string> files,
                     std::unique_ptr<EvtxFile> first, std::optional<int> logKind,
                     EventLogEnvironment env)
        : context_(context),
          files_(std::move(files)),
          file_(std::move(first)),
          nextFile_(file_ ? 1 : 0),
          logKind_(logKind),
          env_(std::move(env)) {}

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        EvtxEvent event;
        for (;;) {
            if (!file_) {
                if (nextFile_ >= files_.size()) {
                    if (skipped_ > 0) notices.Add(IDS_RECORDS_SKIPPED, std::to_string(skipped_));
                    return RecordStep::End;
                }
                const EvtxOpenStatus status = EvtxFile::Open(files_[nextFile_++], file_);
                if (status != EvtxOpenStatus::Ok) {
                    notices.Add(OpenNotice(status));
                    continue;
                }
            }
            if (file_->Next(event)) break;
            skipped_ += file_->Skipped();
            file_.reset();
        }
        const std::string record = ClassicEventLogRecord(event);
        std::optional<EventLogRecordFields> fields =
            ParseEventLogRecord(record.data(), record.size());
        if (!fields || fields->numStrings > kMaxStrings) return RecordStep::Skip;
        // One message maker per channel: it finds the sources under the
        // channel's key.
        std::unique_ptr<EventLogMessageMaker>& maker = makers_[event.channel];
        if (!maker) maker = std::make_unique<EventLogMessageMaker>(context_, event.channel, env_);
        const int kind = logKind_ ? *logKind_ : EventLogKindOf(event.channel);
        message = maker->Make(*fields, kind, true);
        return RecordStep::Message;
    }

private:
    TextContext context_;
    std::vector<std::string> files_;
    std::unique_ptr<EvtxFile> file_;
    std::size_t nextFile_;
    std::optional<int> logKind_;
    EventLogEnvironment env_;
    std::map<std::string, std::unique_ptr<EventLogMessageMaker>> makers_;
    std::uint64_t skipped_ = 0;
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

EvtxFileReader::EvtxFileReader(const TextContext& context, std::string path,
                               std::optional<int> logKind, EventLogEnvironment environment)
    : MsgReader(context), path_(std::move(path)), logKind_(logKind), env_(std::move(environment)) {}

MsgSourceInfo EvtxFileReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_EVENTLOG, FileNameOfPath(path_), MSGTIME_WITH_YEAR};
}

SourceOpen EvtxFileReader::Open() {
    SourceOpen open;
    try {
        std::vector<std::string> files = EvtxFilesOf(path_);
        std::unique_ptr<EvtxFile> first;
        if (!IsFolder(path_)) {
            // A file named on its own must be one.
            const EvtxOpenStatus status = EvtxFile::Open(path_, first);
            if (status != EvtxOpenStatus::Ok) {
                open.notices.Add(OpenNotice(status));
                return open;
            }
        }
        open.stream = std::make_unique<RecordStream>(std::make_unique<EvtxRecordSource>(
            Context(), std::move(files), std::move(first), logKind_, env_));
    } catch (const std::bad_alloc&) {
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    }
    return open;
}
