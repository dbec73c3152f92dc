// Why one line gives one message its verdict: for each of the eight
// attributes the condition as the table states it, the message's value, the
// result, and where a pattern matched, the span of the value it matched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What kind of condition and value an attribute has, so that a reader can
// put them in its own words instead of the fixed English ones below.
enum class ConditionKind {
    Any,          // "any"
    Pattern,      // `condition` is the pattern
    Code,         // `condition` is the number in `conditionCode`
    NoLabel,      // "no label"
    NoErrorType,  // "no error type"
    NoEvent,      // "none" (no monitored event type)
    LocalHost,    // "local host"
    OtherHost,    // "other than local host"
};
enum class ValueKind {
    Text,     // `value` is the message's text as it is
    Code,     // `valueCode`, and its name where it has one
    Unknown,  // "unknown"
    None,     // "none" (no monitored event type)
};

struct AttributeExplanation {
    std::string name;       // label, error-type, text, host, event-type, display-mode,
                            // message-type, number
    std::string condition;  // the pattern, the code, or "any"; bytes in the active code page
    std::string value;      // the message's value, bytes in the active code page
    std::string result;     // matched, not-matched, unknown, not-compared
    // Start and end byte offsets in `value` of the leftmost match.
    std::optional<std::pair<std::size_t, std::size_t>> span;

    ConditionKind conditionKind = ConditionKind::Any;
    int conditionCode = 0;
    ValueKind valueKind = ValueKind::Text;
    int valueCode = 0;
    bool localHost = false;  // the host value is the local host ("(local)")
};

struct LineExplanation {
    uint32_t defnum = 0;
    std::string verdict;  // matched, undecided, not-matched, off
    std::vector<AttributeExplanation> attributes;
    // Set when a pattern of the line does not compile: the check then counts
    // the whole line as not matched.
    std::string note;
    // The attribute (index into `attributes`) the note is about, or -1.
    int noteAttribute = -1;
};

// The explanation as `vexorin-check explain --json` prints it.
nlohmann::ordered_json ExplanationJson(const LineExplanation& explanation, int codePage);
// A small aligned table; under a value a pattern matched, "^" marks the span.
std::string ExplanationText(const LineExplanation& explanation);
