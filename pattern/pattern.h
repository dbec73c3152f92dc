// The pattern matcher: regular expressions over NUL-terminated byte strings
// in one code page (given when the pattern is compiled), compiled to a byte-coded node program. Runs take
// time linear in the text (a breadth-first simulation of the program); the
// classic backtracking interpreter is kept beside it (ExecuteWithLimits) as
// the reference it is checked against. Double-byte characters (a lead byte and the byte
// after it) are kept whole where the syntax scans by characters, and CR and
// LF end a line for "^" and "$".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pattern {

struct Program;

// How a pattern is compiled: the code page of the pattern and of every text
// the program runs over (it decides which bytes lead a double-byte
// character). The program keeps it, so a run needs nothing else.
struct CompileConfig {
    int codePage = 1252;
};

// Compiles a pattern. Returns none (nullptr) for a null pattern, a syntax
// error, a program that would be too big, lack of memory or an internal
// fault. The program is one allocation owned by the caller (release it with
// Free).
Program* Compile(const char* pattern, const CompileConfig& config);

// Runs a compiled program over a text: 1 when the pattern matches somewhere
// in it, else 0. A null program, a null text or a program without the magic
// byte give 0; an internal fault (a corrupt program) gives 1. Time is linear
// in the text whatever the pattern. Records the group positions of the match
// in the program (see GroupSpan), so a program run this way belongs to one
// thread. Allocates nothing for programs of ordinary size.
int Execute(const Program* program, const char* text);

// Where the groups of a match began and ended: null where a group took no
// part.
struct Captures {
    const char* start[10];
    const char* end[10];
};

// The same answer as Execute, writing nothing into the program, so that any
// number of threads may run one program at once. With `captures` given, a
// match fills in the positions of the match Execute would report (the
// leftmost, and of the ways to match there the one the classic algorithm
// tries first); without, the run stops at the first sign of a match.
int Run(const Program* program, const char* text, Captures* captures = nullptr);

// A run of bytes every match holds (the longest literal that each match of
// a pattern with one alternative passes through), or an empty view. A text
// without it cannot match; the view points into the program.
std::string_view RequiredLiteral(const Program* program);
// Every such run of the program, in pattern order: a text that lacks any of
// them cannot match.
std::vector<std::string_view> RequiredLiterals(const Program* program);

// Releases a program from Compile; a null program is ignored.
void Free(Program* program);

// The magic byte that opens every node program.
inline constexpr unsigned char kMagic = 0234;

// A program of this many bytes or more does not compile.
inline constexpr std::size_t kProgramSizeLimit = 32767;

// Read access for tests and diagnostics.
// The node program: the magic byte followed by the nodes.
const unsigned char* ProgramBytes(const Program* program);
std::size_t ProgramSize(const Program* program);
// The first byte of a pattern whose single alternative begins with a
// literal (where every search starts), or 0.
unsigned char FirstByte(const Program* program);
// Whether the single alternative begins with "^".
bool Anchored(const Program* program);
// The required literal run (not NUL-terminated) and its length; null and 0
// when the program has none.
const unsigned char* RequiredRun(const Program* program);
int RequiredRunLength(const Program* program);

// Where group n (0 = the whole match, 1-9 the parenthesised subexpressions)
// began and ended in the text of the last Execute (or ExecuteWithLimits) of
// the program that matched;
// false when the group took no part (or the last run failed). The positions
// point into that run's text.
bool GroupSpan(const Program* program, int n, const char** start, const char** end);

// The classic backtracking interpreter, kept as the reference of Execute.
// The bounds of one run. A run that keeps more than maxDepth choice points at
// once (alternatives, repetitions and groups entered; at most 16384) or does
// more than maxWork units of work (a unit is about one node visited, one byte
// scanned by a repetition, or 32 bytes of a bracket set compared) is an
// internal fault and gives 1. With memo on, the run remembers for each
// alternative and repetition the positions where it already failed, so a
// pattern such as (a+)+b needs polynomial rather than exponential time; the
// answer is the same either way. (Before the linear matcher, Execute used
// the defaults, and a long run such as (a+)+b over 10,000 a's answered 1.)
struct RunLimits {
    int maxDepth = 16384;
    long long maxWork = 200'000'000;
    bool memo = true;
    // With firstBytes on, the search passes over start positions holding a
    // byte no match can begin with; again the answer is the same either way.
    bool firstBytes = true;
};
// `faulted`, when given, tells whether the result 1 came from a fault.
int ExecuteWithLimits(const Program* program, const char* text, const RunLimits& limits,
                      bool* faulted = nullptr);

}  // namespace pattern
