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
#include "platform/event_log.h"
#include "platform/message_box.h"
#include "platform/message_module.h"
#include "platform/registry.h"
#include "sources/read_msg_list.h"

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

class EventLogReader final : public MsgReader {
public:
    EventLogReader(std::string logKey, std::string displayName,
                   MessageSink& sink = DefaultMessageSink(), EventLogEnvironment environment = {});

    std::unique_ptr<ReadMsgList> Read() override;

    const std::string& LocalComputerName() const { return computerName_; }

    // The message of one record of this log, made as Read makes it; with
    // `joinWhenUnknown`, a source the registry has no key for gets its
    // insertion strings joined as the description (as when its message file
    // cannot be loaded). Null when memory ran out, already said.
    std::unique_ptr<CCheckMessage> MessageOf(const EventLogRecordFields& record, int logKind,
                                             bool joinWhenUnknown);

private:
    std::unique_ptr<CCheckMessage> BuildMessage(const EventLogRecordFields& record, int logKind,
                                                bool& outOfMemory, bool joinWhenUnknown = false);
    std::string Category(const RegKey& source, std::uint16_t category);
    std::string Description(const RegKey& source, const EventLogRecordFields& record);
    std::optional<std::string> TryMessageModule(const RegKey& source, const ModulePath& module,
                                                const EventLogRecordFields& record);
    std::optional<std::string> ParameterText(const RegKey& source, std::uint32_t number);
    // The expanded module list of a value; nothing when the value is missing.
    std::optional<std::string> ModuleList(const RegKey& source, std::string_view valueName);
    std::unique_ptr<MessageModule> LoadModule(const std::string& path);

    std::string logKey_;
    std::string displayName_;
    MessageSink& sink_;
    EventLogEnvironment env_;
    std::string computerName_;
};
