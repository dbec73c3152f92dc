// match PATTERN [TEXT ...]: runs the pattern matcher over texts, one result
// line ("1" or "0") per text; without TEXT the texts are the lines of
// standard input (the bytes before each LF; a last line without LF counts).
#include <cstdio>
#include <memory>
#include <string>

#include "pattern/pattern.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "sources/read_line.h"
#include "platform/codepage.h"

namespace {

constexpr std::size_t kMatchLineLimit = 1 << 20;

struct ProgramDeleter {
    void operator()(pattern::Program* program) const { pattern::Free(program); }
};

}  // namespace

int RunMatch(const CliContext& cli, const Args& args) {
    if (args.empty()) {
        return UsageError("match needs a PATTERN (usage: match PATTERN [TEXT ...])");
    }
    std::unique_ptr<pattern::Program, ProgramDeleter> program(
        pattern::Compile(args[0].c_str(), pattern::CompileConfig{cli.text.codePage}));
    if (!program) {
        return UsageError("match: the pattern does not compile");
    }
    bool any = false;
    auto run = [&](const std::string& text) {
        // The matcher sees the text up to its first NUL byte.
        const bool matched = pattern::Execute(program.get(), text.c_str()) == 1;
        any = any || matched;
        std::fputs(matched ? "1\n" : "0\n", stdout);
    };
    if (args.size() > 1) {
        for (std::size_t i = 1; i < args.size(); ++i) run(args[i]);
    } else {
        // A line longer than any text the product checks is refused, so
        // that an endless input without line feeds never fills the memory.
        LineReader lines(stdin, cli.text.codePage, kMatchLineLimit,
                         LineReader::CarriageReturn::Keep);
        std::string_view line;
        while (lines.Next(line)) {
            if (lines.Cut()) {
                std::fflush(stdout);
                std::fprintf(stderr, "vexorin-check: match: line %llu is longer than %zu bytes\n",
                             static_cast<unsigned long long>(lines.LineNumber()), kMatchLineLimit);
                return EXIT_USAGE;
            }
            run(std::string(line));
        }
        if (lines.Failed()) {
            std::fflush(stdout);
            std::fputs("vexorin-check: match: cannot read standard input\n", stderr);
            return EXIT_USAGE;
        }
    }
    if (!FlushStdout("match")) {
        return EXIT_LOAD;
    }
    return any ? EXIT_OK : EXIT_NO_MATCH;
}
