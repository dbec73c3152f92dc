// Case files: what a table must do with messages that matter, written as
// YAML. Each case gives one message (a typed monitor message or an event-log
// event, plus attributes) and the line that must catch it, optionally with
// exactly the lines that match and those left undecided.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// event-log: the fields of the Windows Event Log window.
struct CaseEventLog {
    std::optional<std::string> logKind;
    std::optional<std::string> eventId;
    std::optional<std::string> source;
    std::optional<std::string> type;
    std::optional<std::string> category;
    std::optional<std::string> description;
};

// The attributes as check's options name them, without "--".
struct CaseAttributes {
    std::optional<std::string> host;
    bool local = false;
    bool hostUnknown = false;
    std::optional<std::string> eventType;
    bool eventTypeNone = false;
    bool eventTypeUnknown = false;
    std::optional<std::string> displayMode;
    std::optional<std::string> messageType;
    std::optional<std::string> number;
};

struct TestCase {
    std::string name;  // UTF-8 as written (for JUnit XML)
    CaseLocation where;
    // Exactly one of the two. Texts are bytes in the active code page.
    std::optional<std::string> message;
    std::optional<CaseEventLog> eventLog;
    CaseAttributes attributes;
    std::optional<uint32_t> catches;  // none: no line may catch the message
    std::optional<std::vector<uint32_t>> matched;
    std::optional<std::vector<uint32_t>> undecided;
};

struct CaseFile {
    std::string path;
    std::optional<CaseTable> table;
    std::vector<TestCase> cases;
};

// Reads and checks a case file. False with "FILE:LINE:COLUMN: what is wrong"
// (or "FILE: ..." where there is no place) in `error`.
bool ReadCaseFile(const std::string& path, CaseFile& file, std::string& error);
// The same over text already read; `path` names it in errors and anchors
// relative table paths.
bool ParseCaseFile(const std::string& path, const std::string& text, CaseFile& file,
                   std::string& error);
