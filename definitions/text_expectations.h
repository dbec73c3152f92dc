// What each keyword of the text definition file expects, in the form a
// message can tell a user: the value's form and range, and the line that
// must select it first. The reader's own rules (text_keywords.cpp,
// text_actions.cpp) decide; this table only describes them.
#pragma once

#include <string_view>
#include <vector>

enum class ValueForm {
    Range,      // a number from lo to hi
    AtLeast,    // a number of lo or more
    OneOf,      // a number of the list oneOf
    AnyNumber,  // any number
    Text,       // a text of lo to hi bytes
    Comment,    // COMMENT lines, hi bytes in all
    SoundText,  // TXTFILE: by the sound type
    Time,       // HHMM
    Address,    // an ADDR value; oneOf lists its forms
};

struct ValueExpectation {
    std::string_view section;  // as LoadFault::section
    int eventType;             // the event section's kind, else 0
    std::string_view keyword;
    ValueForm form;
    int lo;
    int hi;
    std::string_view oneOf;
    std::string_view needs;  // the line that must come first ("HOSTSPC 1"), or ""
};

// The expectation of a keyword at a place, or null.
const ValueExpectation* FindExpectation(std::string_view section, int eventType,
                                        std::string_view keyword);

// Every keyword and marker line a place accepts.
std::vector<std::string_view> KeywordsOf(std::string_view section, int eventType);

// Whether the value has the form, leaving out the line that must select it
// (so a value in form that still failed stood before that line).
bool FormAccepts(const ValueExpectation& e, std::string_view value, int soundType);
