// Judging the cases of a case file and reporting them: one line a case for
// people, JUnit XML for CI systems.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tabletools/case_file.h"
#include "tabletools/line_outcome.h"

struct CaseVerdict {
    std::string name;
    bool passed = true;
    // "catches 30, expected 10"; the same for matched and undecided.
    std::vector<std::string> failures;
    // Said under the case: undecided lines that may catch the message first.
    std::vector<std::string> notes;
};

CaseVerdict JudgeCase(const TestCase& testCase, const LineOutcome& outcome);

// "ok - NAME" or "FAIL - NAME: failure; failure", then one indented line per
// note.
std::string CaseText(const CaseVerdict& verdict);

struct CaseSuite {
    std::string name;  // the case file as given
    std::vector<CaseVerdict> verdicts;
    // <properties> of the suite, in order (UTF-8).
    std::vector<std::pair<std::string, std::string>> properties;
};

// <testsuites> with a <testsuite> per case file and a <testcase> per case; a
// failed case holds a <failure> with its message. Texts are escaped, and
// bytes that are not UTF-8 or not allowed in XML become U+FFFD.
std::string JUnitXml(const std::vector<CaseSuite>& suites);
