// The event-log reader with everything it consults: the log file, the
// registry keys of the sources, the environment the module lists expand with,
// and the message modules. Any combination reads without fault, and every
// message comes back whole and numbered in order.
//
// Input: one byte of choices, then parts (see fuzz_parts.h): the log file, a
// registry export, environment lines NAME=value, then message modules. A
// module path picks the module of its first digit (none without a digit);
// with bit 1 of the choices the last module is also the system's messages.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/event_log.h"
#include "formats/message_module.h"
#include "fuzz/fuzz_event_log_support.h"
#include "fuzz/fuzz_parts.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "platform/text_context.h"
#include "sources/event_log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t choices = data[0];
    const int codePage = (choices & 1) != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    const UiLanguage language = (choices & 1) != 0 ? UiLanguage::Japanese : UiLanguage::English;
    const TextContext kText = MakeTextContext(language, codePage);
    const std::vector<std::string_view> parts =
        SplitFuzzParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string log(parts[0]);
    const std::string_view registryText = parts.size() > 1 ? parts[1] : std::string_view();
    const auto environment = FuzzEnvironmentOf(parts.size() > 2 ? parts[2] : std::string_view());
    std::vector<std::string> modules;
    for (std::size_t i = 3; i < parts.size(); ++i) modules.emplace_back(parts[i]);
    const bool withSystem = (choices & 2) != 0 && !modules.empty();

    EventLogEnvironment env;
    env.openLog = [&log, codePage](std::string_view) { return OpenEventLogBytes(log, codePage); };
    env.registry = Registry::Parse(registryText, codePage);
    env.environment = [&environment,
                       codePage](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : environment) {
            if (EqualNoCase(key, name, codePage)) return value;
        }
        return std::nullopt;
    };
    env.loadModule = [&](const std::string& path) -> std::unique_ptr<MessageModule> {
        const std::size_t digit = path.find_first_of("0123456789");
        if (digit == std::string::npos) return nullptr;
        const std::size_t index = static_cast<std::size_t>(path[digit] - '0');
        if (index >= modules.size()) return nullptr;
        return MessageModule::FromBytes(modules[index], kText);
    };
    env.loadSystem = [&]() -> std::unique_ptr<MessageModule> {
        if (!withSystem) return nullptr;
        return MessageModule::FromBytes(modules.back(), kText);
    };
    env.computerName = "FUZZ";
    const std::string logKey = (choices & 4) != 0 ? "System" : "Application";
    EventLogReader reader(kText, logKey, "log", std::move(env));
    CheckNumberedMessages(reader.Read().list.get());
    return 0;
}
