// The reader of an event log of this machine: every record, newest first,
// with its description expanded from the message files that the registry
// names for its source, the way the event viewer shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "formats/event_log.h"
#include "formats/message_module.h"
#include "platform/registry.h"
#include "sources/msg_reader.h"

// The services the reader uses. Each has the machine's own as its default;
// tests put their own in.
struct EventLogEnvironment {
    // Opens the log (null: the file-based service over `registry`).
    std::function<std::unique_ptr<EventLog>(std::string_view logKey)> openLog;
    // The registry with the sources' keys (null: this machine's).
    std::shared_ptr<const Registry> registry;
    // %NAME% expansion of the module lists (empty: the process environment).
    EnvironmentLookup environment;
    // Loads a message module as a data file (empty: from this machine's files).
    std::function<std::unique_ptr<MessageModule>(const std::string& path)> loadModule;
    // The system's messages (empty: LoadSystemMessageModule).
    SystemModuleLoader loadSystem;
    // The message tables the reading keeps for modules it loads again (null:
    // one of the reading's own). Used by one thread: a reader whose threads
    // make messages at once gives each thread its own.
    std::shared_ptr<MessageModuleCache> modules;
    // This computer's name (nothing: the platform's).
    std::optional<std::string> computerName;
};

// The log kind of a registry key name: 0 application, 1 security, else 2.
int EventLogKindOf(std::string_view logKey);

// The module paths of a module list as the reader takes them: separated by
// ";" or ","; `last` marks the module after which no other is tried.
struct ModulePath {
    std::string path;  // empty or starting with a space: the module yields nothing
    bool last = false;
};
std::vector<ModulePath> SplitModuleList(std::string_view list);

class RecordSource;

// Makes messages of records that come from elsewhere (an .evtx file read
// directly) as the reader makes those of the log `logKey`.
class EventLogMessageMaker {
public:
    EventLogMessageMaker(const TextContext& context, std::string logKey,
                         EventLogEnvironment environment = {});
    ~EventLogMessageMaker();
    EventLogMessageMaker(const EventLogMessageMaker&) = delete;
    EventLogMessageMaker& operator=(const EventLogMessageMaker&) = delete;

    // The message of a record, of kind `logKind` (LOGKIND_*); with
    // `joinWhenUnknown`, a source the registry has no key for gets its
    // insertion strings joined as the description. May throw std::bad_alloc.
    std::unique_ptr<CCheckMessage> Make(const EventLogRecordFields& record, int logKind,
                                        bool joinWhenUnknown);

private:
    std::unique_ptr<RecordSource> source_;
};

class EventLogReader final : public MsgReader {
public:
    EventLogReader(const TextContext& context, std::string logKey, std::string displayName,
                   EventLogEnvironment environment = {});

    // The stream keeps what it needs of the reader: it may outlive it.
    SourceOpen Open() override;
    MsgSourceInfo Info() const override;

    const std::string& LocalComputerName() const { return computerName_; }

private:
    std::string logKey_;
    std::string displayName_;
    EventLogEnvironment env_;
    std::string computerName_;
};
