// Message texts come straight from message sources and from the user: split
// and set them in both interface languages and check what comes out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/result_log.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "platform/text_context.h"

namespace {

// Traps instead of using assert, so a failed check also stops a build that defines NDEBUG.
void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Whether text ends in the middle of a double-byte character.
bool EndsInsideCharacter(const std::string& text, int codePage) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A lead byte counts for two even when it is the last byte. For a lone 0x83 in Shift_JIS,
        // i goes from 0 to 2 while the size is 1, and the result is true.
        i += IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return i > text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    const bool japanese = (mode & 1) != 0;
    const int codePages[] = {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8};
    // Chosen independently of the language: mode 5 gives Japanese with index 2, UTF-8, and mode 2
    // gives English with index 1, Shift_JIS.
    const int codePage = codePages[(mode >> 1) % 3];
    const UiLanguage language = japanese ? UiLanguage::Japanese : UiLanguage::English;
    const TextContext context = MakeTextContext(language, codePage);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string label;
    int kind = 0;
    std::string body;
    SplitMessageText(context, text, label, kind, body);
    Check(label.size() <= kLabelLimit);
    Check(body.size() <= kMessageTextLimit);
    Check(kind >= 0 && kind <= 4);

    std::string typed(text);
    // Taken before SetMonitorMessage, which shortens typed when it is over the limit. Input that
    // already ended in half a character says nothing about where the cut fell, so the later check
    // applies only to whole input.
    const bool inputWhole = !EndsInsideCharacter(typed, codePage);
    CCheckMessage message;
    message.SetMonitorMessage(context, typed, nullptr, std::string(text.substr(0, 8)), mode & 2,
                              MSGSET_ALL);
    Check(typed.size() <= kMessageTextLimit);
    Check(message.m_message == typed);
    Check(message.m_label.size() <= kLabelLimit);
    Check(message.m_text.size() <= kMessageTextLimit);
    Check(message.m_displayMode.Code() >= 1 && message.m_displayMode.Code() <= 4);
    if (inputWhole) {
        Check(!EndsInsideCharacter(typed, codePage));
    }

    // The same bytes as the parts of an event-log event.
    const std::size_t third = text.size() / 3;
    CCheckMessage event;
    // The third part takes the remainder: 8 bytes become 2, 2 and 4. The number built from size
    // runs from -1 to 69998, past both ends of the 16-bit range.
    event.SetEventLogMessage(
        context, std::string(text.substr(0, third)), std::string(text.substr(third, third)),
        std::string(text.substr(2 * third)), "", nullptr, static_cast<int>(size % 70000) - 1,
        mode >> 3, (mode >> 5) % 4, 0, MSGSET_ALL);
    Check(event.m_message.size() <= kMessageTextLimit);
    Check(event.m_label.size() <= kLabelLimit);
    Check(event.m_eventType.IsSpecified());

    const LineResult result{1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    const std::string block =
        RenderResultLogBlock(context.Strings(), message, {&result, 1}, mode % 3);
    // Equal size would mean that the header was written and nothing for the message or its result.
    Check(block.size() > kResultLogHeader.size());
    return 0;
}
