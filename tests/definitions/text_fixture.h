// Small text definition files for the reader's tests.
#pragma once

#include <string>
#include <vector>

#include "definitions/text_reader.h"
#include "tests/support/run_process.h"

namespace text_fixture {

using Lines = std::vector<std::string>;

inline const char kHeader[] = "@@@ EVNTACTDEF @@@ V3.00";

// The lines joined with CR LF, each one ended.
inline std::string Join(const Lines& lines, const std::string& eol = "\r\n") {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

inline Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A whole file: the header and one definition holding `body`.
inline std::string OneDefinition(const Lines& body) {
    return Join(Concat({{kHeader, "[DEFSTART]", "DEFNUM 1"}, body, {"[DEFEND]"}}));
}

// An event section of the given kind.
inline Lines Event(int type, const Lines& lines) {
    return Concat({{"EVNTTYPE " + std::to_string(type), "[EVNTSTART]"}, lines, {"[EVNTEND]"}});
}

// An action block holding one section NAME (ACTMSG, ACTMAIL, ...).
inline Lines Action(const std::string& name, const Lines& lines) {
    return Concat({{"ACTNUM 1", "[ACTSTART]", name + "START"}, lines, {name + "END", "[ACTEND]"}});
}

// Writes `content` to a fresh file and loads it.
inline TableLoad Load(const std::string& content) {
    TempDir dir;
    return ReadTextDefinitionFile(dir.Write("abevtact", content));
}

}  // namespace text_fixture
