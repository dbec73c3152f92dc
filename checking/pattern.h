// The pattern matcher: regular expressions over NUL-terminated byte strings
// in the active code page, compiled to a byte-coded node program and run by a
// backtracking interpreter. Double-byte characters (a lead byte and the byte
// after it) are kept whole where the syntax scans by characters, and CR and
// LF end a line for "^" and "$".
#pragma once

#include <cstddef>

namespace pattern {

struct Program;

// Compiles a pattern. Returns none (nullptr) for a null pattern, a syntax
// error, a program that would be too big, lack of memory or an internal
// fault. The program is one allocation owned by the caller (release it with
// Free).
Program* Compile(const char* pattern);

// Runs a compiled program over a text: 1 when the pattern matches somewhere
// in it, else 0. A null program, a null text or a program without the magic
// byte give 0; an internal fault (nesting too deep) gives 1. Allocates
// nothing.
int Execute(const Program* program, const char* text);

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
// The first byte a match must start with, or 0.
unsigned char FirstByte(const Program* program);
// Whether the single alternative begins with "^".
bool Anchored(const Program* program);
// The required literal run (not NUL-terminated) and its length; null and 0
// when the program has none.
const unsigned char* RequiredRun(const Program* program);
int RequiredRunLength(const Program* program);

}  // namespace pattern
