// Lint's exact findings against the matcher: the input is up to six
// patterns and then a message text, separated by NUL bytes. The patterns
// become label, message-text and host patterns of monitor-message lines;
// lint (with --all) runs in code pages 932 and 1252 with small bounds, and
// the message is checked. A line called shadowed that catches the message,
// or a line called unreachable that matches it, aborts.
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
#include "tabletools/lint.h"
#include "platform/text_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts = SplitAtNul(input, 7);
    const std::string text = parts.back();
    parts.pop_back();
    DefinitionTable table;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        LuMsg c;
        if (i % 3 == 1) {
            c.LBLSPC = 1;
            c.LABEL = parts[i];
        }
        if (i % 3 == 2) {
            c.HOSTSPC = 1;
            c.HOST = parts[i];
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
        LintOptions options;
        options.all = true;
        options.automatonStates = 512;
        options.productStates = 2000;
        options.questionsPerLine = 200;
        const pattern::CompileConfig config{codePage};
        const TextContext context = MakeTextContext(UiLanguage::English, codePage);
        const std::vector<LintFinding> findings = LintTable(table, context, options);
        CCheckMessage message;
        message.SetMonitorMessage(context, std::string_view(text), nullptr, "", 0, MSGSET_ALL);
        message.m_host.Set(CHostValue::STATE_SPECIFIED, text.empty() ? "h" : text, 0);
        const CompiledTable compiled(&table, config);
        std::vector<LineResult> results(compiled.lineCount());
        compiled.Check(message, results);
        bool first = true;
        for (std::size_t row = 0; row < results.size(); ++row) {
            if (results[row][0] != LINE_MATCHED) continue;
            for (const LintFinding& f : findings) {
                if (f.defnum != row + 1) continue;
                if (f.code == "unreachable") std::abort();
                if (f.code == "shadowed" && first) std::abort();
            }
            first = false;
        }
    }
    return 0;
}
