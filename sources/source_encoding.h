// The encoding of a source file, and reading a file converted into the
// active code page, which is what every reader expects.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "sources/read_line.h"

enum class SourceEncoding { Automatic, ShiftJis, Utf8, Windows1252 };

// How much of a file Automatic looks at: the file counts as UTF-8 when these
// first bytes are valid UTF-8 (a character cut by the limit allowed).
inline constexpr std::size_t kEncodingProbeBytes = 64 * 1024;

// "auto", "shift-jis", "utf-8" and "windows-1252"; nothing for another name.
std::optional<SourceEncoding> ParseSourceEncoding(std::string_view name);
std::string_view SourceEncodingName(SourceEncoding encoding);

// The code page a file is in. `prefix` is its first bytes (at most
// kEncodingProbeBytes): Automatic takes UTF-8 when they are valid UTF-8 and
// the active code page otherwise; the other choices name their code page.
int SourceCodePage(SourceEncoding encoding, std::string_view prefix, int activeCodePage);

// A file that reads as `file` converted from its encoding into
// `activeCodePage`, a block at a time (see CodePageStream for what happens
// to bytes that do not convert; a byte order mark at the start of a UTF-8
// file is dropped when it is converted). When the file is already in the
// active code page, `file` itself comes back, unchanged and unread. Null
// when the file cannot be read or the conversion is not available; throws
// std::bad_alloc when memory runs out.
FilePtr OpenConverted(FilePtr file, SourceEncoding encoding, int activeCodePage);
