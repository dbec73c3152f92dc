// The compiled table's shortcuts against its plain check: the input is up to
// eight patterns and then a message text, separated by NUL bytes. The
// patterns become the label and message-text patterns of monitor-message
// lines; the message is checked with the literal prefilter and reused runs,
// and without either, in code pages 932 and 1252. Any difference in cells or
// notices aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checking/compiled_table.h"
#include "definitions/definition_table.h"
#include "fuzz/fuzz_parts.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/text_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts = SplitAtNul(input, 9);
    const std::string text = parts.back();
    parts.pop_back();

    DefinitionTable table;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        LuMsg c;
        if (i % 3 == 1) {
            c.LBLSPC = 1;
            c.LABEL = parts[i];
        }
        c.MSGTXTSPC = 1;
        c.MSGTXT = parts[i];
        EvntActDef def;
        def.DEFNUM = static_cast<uint32_t>(i + 1);
        def.EVNTTYPE = 1;
        def.condition = c;
        table.definitions.push_back(def);
    }
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        CCheckMessage message;
        message.SetMonitorMessage(MakeTextContext(UiLanguage::English, codePage),
                                  std::string_view(text), nullptr, "", 0, MSGSET_ALL);
        const CompiledTable fast(&table, pattern::CompileConfig{codePage});
        const CompiledTable plain(&table, pattern::CompileConfig{codePage}, {false, false});
        std::vector<LineResult> a(fast.lineCount()), b(fast.lineCount());
        if (fast.Check(message, a) != plain.Check(message, b) || a != b) std::abort();
    }
    return 0;
}
