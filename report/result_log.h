// The result log: after each check one block is appended to a text file, with
// the message that was checked and how each monitor-message line answered.
//
// A block is the header line, the MSG line with the message's attributes,
// one result line per line of the table that the output mode lets through,
// and an empty line; lines end with CR LF in the file. The file is opened for
// appending (and created) for each block and closed again; nothing else is
// ever written to it, and it only ever grows by whole blocks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checking/match_definitions.h"
#include "platform/string_table.h"

class CCheckMessage;

// Which result lines a block holds.
enum LogOutputMode : int {
    LOGMODE_ALL_LINES = 0,     // every line
    LOGMODE_UP_TO_MATCH = 1,   // every line up to and including the first matched one
    LOGMODE_MATCHED_ONLY = 2,  // matched lines only
};

// The log settings of the application ("g_logout", "g_logdir",
// "g_seloutlin" in the settings file).
struct LogSettings {
    int output = 0;    // 1: write a block after every check
    std::string path;  // the log file, kept also while the log is off
    int mode = LOGMODE_ALL_LINES;
};

inline constexpr std::string_view kResultLogHeader =
    "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER";

// The MSG line of a message, without its line end.
std::string ResultLogMessageLine(const StringTable& strings, const CCheckMessage& message);

// The result line of one line result; line is counted from 1.
std::string ResultLogResultLine(int line, const LineResult& result);

// One row that a block (or a JSON line of `check`) shows: its place among
// the table's lines, counted from 0, and its cells.
struct ShownRow {
    std::size_t index = 0;
    const LineResult* cells = nullptr;
};

// The rows of `results` that the output mode lets through.
std::vector<ShownRow> ShownRowsForMode(std::span<const LineResult> results, int mode);

// The whole block for a check, every line ended with lineEnd ("\r\n" in the
// file; the command line prints it with "\n").
std::string RenderResultLogBlock(const StringTable& strings, const CCheckMessage& message,
                                 std::span<const LineResult> results, int mode,
                                 std::string_view lineEnd = "\r\n");
// The same for rows chosen by the caller, in the order given.
std::string RenderResultLogRows(const StringTable& strings, const CCheckMessage& message,
                                std::span<const ShownRow> rows, std::string_view lineEnd);
// Appends that block to `out`, for a caller that gathers the blocks of many
// messages.
void AppendResultLogRows(std::string& out, const StringTable& strings, const CCheckMessage& message,
                         std::span<const ShownRow> rows, std::string_view lineEnd);

// Appends bytes to a regular file, creating it when missing; the file is
// opened (without blocking) and closed here. The bytes go in whole or not at
// all: appenders of one file take turns under an advisory lock, and bytes
// that do not all fit (a full disk) are cut off again. False when nothing
// was appended: the file cannot be opened, is not a regular file, stays
// locked by another appender or cannot take the bytes.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Writes the block of a check when the log is on. 1 when the block was
// written or the log is off; 0 when it could not be written (nothing is
// written then, and nothing is shown).
int WriteResultLog(const LogSettings& settings, const StringTable& strings,
                   const CCheckMessage& message, std::span<const LineResult> results);
