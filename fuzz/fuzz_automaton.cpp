// The automaton of a pattern against the matcher: the input is a pattern, a
// NUL byte, then the text, compiled in code pages 932 and 1252. Within its
// state bound the automaton must accept the text exactly when a run
// matches it; a shortest text it finds must be one the matcher matches, and
// no text may be both matched and not. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_pattern_input.h"
#include "pattern/automaton.h"
#include "pattern/pattern.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    ForEachCompiledPattern(
        data, size, [](pattern::Program* program, const char* text, int codePage) {
            pattern::Automaton automaton(program, codePage, 2048);
            const bool accepts = automaton.Accepts(text);
            if (!automaton.OverBound() && accepts != (pattern::Run(program, text) == 1))
                std::abort();
            std::string witness;
            const pattern::Decision some =
                pattern::Satisfiable({{&automaton, false}}, false, &witness, 4096);
            if (some == pattern::Decision::Yes && pattern::Run(program, witness.c_str()) != 1) {
                std::abort();
            }
            const pattern::Decision both = pattern::Satisfiable(
                {{&automaton, false}, {&automaton, true}}, false, nullptr, 4096);
            if (both == pattern::Decision::Yes) std::abort();
        });
    return 0;
}
