/*
 * Compares what a table did with a case's message to what the case expects, and writes the
 * verdicts as plain text or as JUnit XML. JudgeCase gathers every mismatch before it decides, so
 * one run shows them all; notes are kept apart and never make a case fail. The two writers only
 * read finished verdicts. Escaping happens in the XML writer alone, so verdicts hold their texts
 * unescaped.
 */
#include "tabletools/case_report.h"

#include <algorithm>

#include "platform/utf16.h"

namespace {

std::string Join(const std::vector<uint32_t>& lines) {
    std::string out;
    for (uint32_t l : lines) {
        if (!out.empty()) out += ", ";
        out += std::to_string(l);
    }
    return out.empty() ? "none" : out;
}

std::string Name(const std::optional<uint32_t>& line) {
    return line ? std::to_string(*line) : std::string("none");
}

// The lines in `a` that are not in `b`.
std::vector<uint32_t> Missing(std::vector<uint32_t> a, std::vector<uint32_t> b) {
    // Sorted because std::set_difference requires it, and on copies so that messages show the
    // lists in their own order. Duplicates count: 30, 30 against 30 leaves one 30.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<uint32_t> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// "matched 30, 40, expected 30 (40 not expected, 50 missing)"
void CompareSet(const char* what, const std::vector<uint32_t>& actual,
                const std::vector<uint32_t>& expected, std::vector<std::string>& failures) {
    // With 30, 40 matched and 30, 50 expected, extra is {40} and missing is {50}, giving "matched
    // 30, 40, expected 30, 50 (40 not expected, 50 missing)".
    const std::vector<uint32_t> extra = Missing(actual, expected);
    const std::vector<uint32_t> missing = Missing(expected, actual);
    if (extra.empty() && missing.empty()) return;
    std::string text =
        std::string(what) + " " + Join(actual) + ", expected " + Join(expected) + " (";
    if (!extra.empty()) text += Join(extra) + " not expected";
    if (!extra.empty() && !missing.empty()) text += ", ";
    if (!missing.empty()) text += Join(missing) + " missing";
    failures.push_back(text + ")");
}

}  // namespace

CaseVerdict JudgeCase(const TestCase& c, const LineOutcome& outcome) {
    CaseVerdict v;
    v.name = c.name;
    // Two empty optionals are equal and an empty one differs from any number, so a case that
    // expects none passes this test only when no line caught the message.
    if (outcome.catches != c.catches) {
        v.failures.push_back("catches " + Name(outcome.catches) + ", expected " + Name(c.catches));
    }
    // The lists are compared only when the case gives them; an empty list given in the case
    // requires that no line matched.
    if (c.matched) CompareSet("matched", outcome.matched, *c.matched, v.failures);
    if (c.undecided) CompareSet("undecided", outcome.undecided, *c.undecided, v.failures);
    v.passed = v.failures.empty();
    if (!outcome.undecidedBefore.empty()) {
        const bool several = outcome.undecidedBefore.size() > 1;
        std::string note = std::string(several ? "undecided lines " : "undecided line ") +
                           Join(outcome.undecidedBefore) + (several ? " stand" : " stands");
        note += outcome.catches ? " before the catching line " + std::to_string(*outcome.catches)
                                : " where no line catches it";
        note += ": with other host, event type or code values " +
                std::string(several ? "one of them" : "it") + " catches the message";
        v.notes.push_back(note);
    }
    return v;
}

std::string CaseText(const CaseVerdict& v) {
    std::string out = (v.passed ? "ok - " : "FAIL - ") + v.name;
    for (std::size_t i = 0; i < v.failures.size(); ++i) {
        out += (i == 0 ? ": " : "; ") + v.failures[i];
    }
    out += "\n";
    // Notes are printed for passed cases too.
    for (const std::string& note : v.notes) out += "    " + note + "\n";
    return out;
}

namespace {

// The characters XML 1.0 permits. The others may not appear even as numeric references, so Escape
// has to replace them.
bool AllowedInXml(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The text as XML character data or attribute value.
std::string Escape(const std::string& text) {
    std::string out;
    // Read as unsigned, because bytes from 0x80 up would be negative where char is signed and miss
    // the ranges below.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        char32_t cp = 0;
        // Stays 0 for a byte that cannot begin a character: 80 to BF, C0, C1 and F5 to FF.
        std::size_t len = 0;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
        }
        // The length is checked first so that the loop never reads past the end of the text.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character after a broken one survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        i += len;
        switch (cp) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\n':
                // Written as references because an XML parser turns a literal line break or tab in
                // an attribute into a space.
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                // Also stops values above 10FFFF: F4 90 80 80 decodes to 110000, passes the checks
                // above and becomes a single U+FFFD.
                if (AllowedInXml(cp)) {
                    AppendUtf8(out, cp);
                } else {
                    out += "\xEF\xBF\xBD";
                }
        }
    }
    return out;
}

std::string FailureMessage(const CaseVerdict& v) {
    std::string text;
    for (const std::string& f : v.failures) text += (text.empty() ? "" : "; ") + f;
    return text;
}

}  // namespace

std::string JUnitXml(const std::vector<CaseSuite>& suites) {
    std::size_t tests = 0;
    std::size_t failures = 0;
    for (const CaseSuite& s : suites) {
        // The totals need a pass of their own because the root element, which carries them, is
        // written before the suites.
        tests += s.verdicts.size();
        for (const CaseVerdict& v : s.verdicts) failures += v.passed ? 0 : 1;
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites name=\"vexorin-check test\" tests=\"" + std::to_string(tests) +
           "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\">\n";
    for (const CaseSuite& s : suites) {
        std::size_t f = 0;
        for (const CaseVerdict& v : s.verdicts) f += v.passed ? 0 : 1;
        const std::string suiteName = Escape(s.name);
        out += "  <testsuite name=\"" + suiteName + "\" tests=\"" +
               std::to_string(s.verdicts.size()) + "\" failures=\"" + std::to_string(f) +
               "\" errors=\"0\" skipped=\"0\">\n";
        if (!s.properties.empty()) {
            out += "    <properties>\n";
            for (const auto& [name, value] : s.properties) {
                out += "      <property name=\"" + Escape(name) + "\" value=\"" + Escape(value) +
                       "\"/>\n";
            }
            out += "    </properties>\n";
        }
        for (const CaseVerdict& v : s.verdicts) {
            out += "    <testcase classname=\"" + suiteName + "\" name=\"" + Escape(v.name) + "\"";
            // A passed case with notes still needs the long form, to hold its system-out element.
            if (v.passed && v.notes.empty()) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            if (!v.passed) {
                // The same escaped text serves as attribute and as element content, since Escape
                // covers quotes as well as angle brackets.
                const std::string message = Escape(FailureMessage(v));
                out += "      <failure message=\"" + message + "\" type=\"table\">" + message +
                       "</failure>\n";
            }
            if (!v.notes.empty()) {
                std::string notes;
                for (const std::string& note : v.notes) notes += note + "\n";
                // The line breaks between notes come out as references, which a parser reads back
                // as line breaks.
                out += "      <system-out>" + Escape(notes) + "</system-out>\n";
            }
            out += "    </testcase>\n";
        }
        out += "  </testsuite>\n";
    }
    out += "</testsuites>\n";
    return out;
}
