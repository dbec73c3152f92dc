#include "sources/evtx_reader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/evtx_event_log.h"
#include "platform/evtx_file.h"
#include "platform/string_table.h"
#include "sources/source_strings.h"

namespace {

constexpr int IDS_NOT_EVTX_FILE = 32400;
constexpr int IDS_RECORDS_SKIPPED = 32401;
constexpr std::size_t kMaxStrings = 200;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWithEvtx(const std::string& name) {
    return name.size() > 5 && EqualNoCase(std::string_view(name).substr(name.size() - 5), ".evtx",
                                          CODEPAGE_WINDOWS_1252);
}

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

void ShowSkippedRecords(MessageSink& sink, std::uint64_t count) {
    std::string text = LoadResString(IDS_RECORDS_SKIPPED);
    if (const std::size_t at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(count));
    }
    MessageRequest request;
    request.text = text;
    request.icon = MsgIcon::Warning;
    request.stringId = IDS_RECORDS_SKIPPED;
    sink.Show(request);
}

EvtxMessageStream::EvtxMessageStream(std::string path, std::optional<int> logKind,
                                     MessageSink& sink, EventLogEnvironment environment)
    : files_(EvtxFilesOf(path)),
      listName_(FileNameOfPath(path)),
      logKind_(logKind),
      sink_(sink),
      env_(std::move(environment)) {
    if (!env_.registry) env_.registry = LocalMachineRegistry();
}

EvtxMessageStream::~EvtxMessageStream() = default;

bool EvtxMessageStream::Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
    batch.clear();
    try {
        EvtxEvent event;
        while (!stopped_ && batch.size() < max) {
            if (!file_) {
                if (nextFile_ >= files_.size()) break;
                const EvtxOpenStatus status = EvtxFile::Open(files_[nextFile_++], file_);
                if (status != EvtxOpenStatus::Ok) {
                    ShowMessage(sink_, status == EvtxOpenStatus::NotEvtx ? IDS_NOT_EVTX_FILE
                                                                         : IDS_CANNOT_OPEN_FILE);
                    continue;
                }
                anyFile_ = true;
            }
            if (!file_->Next(event)) {
                skipped_ += file_->Skipped();
                file_.reset();
                continue;
            }
            const std::string record = ClassicEventLogRecord(event);
            std::optional<EventLogRecordFields> fields =
                ParseEventLogRecord(record.data(), record.size());
            if (!fields || fields->numStrings > kMaxStrings) continue;
            // One event-log reader per channel: it finds the sources under
            // the channel's key.
            std::unique_ptr<EventLogReader>& reader = readers_[event.channel];
            if (!reader) {
                reader = std::make_unique<EventLogReader>(event.channel, listName_, sink_, env_);
            }
            const int kind = logKind_ ? *logKind_ : EventLogKindOf(event.channel);
            std::unique_ptr<CCheckMessage> message = reader->MessageOf(*fields, kind, true);
            if (!message) {
                stopped_ = true;  // out of memory, already said
                break;
            }
            message->m_index = static_cast<int>(handedOut_++);
            batch.push_back(std::move(message));
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink_, IDS_OUT_OF_MEMORY);
        stopped_ = true;
    }
    return !batch.empty();
}

EvtxFileReader::EvtxFileReader(std::string path, std::optional<int> logKind, MessageSink& sink,
                               EventLogEnvironment environment)
    : path_(std::move(path)), logKind_(logKind), sink_(sink), env_(std::move(environment)) {}

std::unique_ptr<ReadMsgList> EvtxFileReader::Read() {
    skipped_ = 0;
    std::unique_ptr<ReadMsgList> list;
    try {
        EvtxMessageStream stream(path_, logKind_, sink_, env_);
        if (stream.FileCount() == 0) {
            ShowMessage(sink_, IDS_NO_MESSAGE);
            return nullptr;
        }
        list = std::make_unique<ReadMsgList>(MSGSOURCE_EVENTLOG, FileNameOfPath(path_),
                                             MSGTIME_WITH_YEAR);
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        while (stream.Next(batch, 256)) {
            for (std::unique_ptr<CCheckMessage>& message : batch) list->Append(std::move(message));
        }
        skipped_ = stream.Skipped();
        if (!stream.AnyFileOpened()) return nullptr;
        if (stream.Stopped()) return list;
    } catch (const std::bad_alloc&) {
        ShowMessage(sink_, IDS_OUT_OF_MEMORY);
        return list;
    }
    if (skipped_ > 0) ShowSkippedRecords(sink_, skipped_);
    return list;
}
