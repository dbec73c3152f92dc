// Message-resource modules: any bytes load or are refused without fault;
// lookups stay inside the file, and every text found (or the input itself)
// expands under every flag combination the event-log reader uses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/message_module.h"
#include "platform/codepage.h"
#include "platform/text_context.h"

namespace {

void ExpandEveryWay(const std::string& text) {
    static const std::vector<std::string> args = {"one", "%2", "-17", "4294967295", "", "%%1"};
    for (unsigned flags : {0x29FFu, 0x0BFFu, 0x0AFFu, 0x2800u}) {
        std::optional<std::string> out = ExpandMessageText(text, flags, &args);
        if (out && out->size() > kFormattedMessageLimit) __builtin_trap();
        ExpandMessageText(text, flags, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int codePage = (data[0] & 1) != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    const std::uint32_t id = static_cast<std::uint32_t>(data[1]) | (std::uint32_t{data[2]} << 8) |
                             (std::uint32_t{data[3]} << 16) | (std::uint32_t{data[4]} << 24);
    const std::string bytes(reinterpret_cast<const char*>(data) + 5, size - 5);

    if (std::unique_ptr<MessageModule> module =
            MessageModule::FromBytes(bytes, MakeTextContext(UiLanguage::English, codePage))) {
        for (std::uint32_t n : {id, 0u, 1u, id + 1, 0xFFFFFFFFu}) {
            std::string text;
            if (module->FindMessage(n, text)) {
                if (text.size() > bytes.size() * 2 + 2) __builtin_trap();
                ExpandEveryWay(text);
            }
        }
    }
    // The bytes as a message text of their own.
    if ((data[0] & 2) != 0) ExpandEveryWay(bytes.substr(0, 4096));
    return 0;
}
