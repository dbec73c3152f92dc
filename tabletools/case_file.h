// Case files: what a table must do with messages that matter, written as
// YAML. Each case gives one message (a typed monitor message or an event-log
// event, plus attributes) and the line that must catch it, optionally with
// exactly the lines that match and those left undecided.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "message/message_options.h"

// A place in a case file, counted from 1.
struct CaseLocation {
    int line = 0;
    int column = 0;
};

enum class CaseTableKind { Text, Dir, Csv };

struct CaseTable {
    CaseTableKind kind = CaseTableKind::Text;
    std::string path;  // resolved against the case file's directory
    CaseLocation where;
};

// A message kept in a source file instead of restated: the record at
// `index` (its place in what the reader reads, from 0) of the source.
struct CaseSource {
    std::string kind;  // a source kind of check --source
    std::string path;  // resolved against the case file's directory (evtlog: the log name)
    int index = 0;
    std::optional<std::string> logKind;
    std::optional<std::string> label;
    std::optional<std::string> errorType;
    std::optional<std::string> encoding;
    CaseLocation where;
};

struct TestCase {
    std::string name;  // UTF-8 as written (for JUnit XML)
    CaseLocation where;
    // Exactly one of the three. Texts are bytes in the active code page.
    std::optional<std::string> message;
    std::optional<EventLogOptions> eventLog;  // event-log: the fields of the window
    std::optional<CaseSource> source;         // a record of a source file
    AttributeOptions attributes;              // as check's options name them, without "--"
    std::optional<uint32_t> catches;          // none: no line may catch the message
    std::optional<std::vector<uint32_t>> matched;
    std::optional<std::vector<uint32_t>> undecided;
};

struct CaseFile {
    std::string path;
    std::optional<CaseTable> table;
    std::vector<TestCase> cases;
};

// Reads and checks a case file. False with "FILE:LINE:COLUMN: what is wrong"
// (or "FILE: ..." where there is no place) in `error`. The file's UTF-8
// texts are converted to `codePage`.
bool ReadCaseFile(int codePage, const std::string& path, CaseFile& file, std::string& error);
// The same over text already read; `path` names it in errors and anchors
// relative table paths.
bool ParseCaseFile(int codePage, const std::string& path, const std::string& text,
                   CaseFile& file, std::string& error);
