/*
 * Checks that FormatInserts puts numbered inserts into a format. A table of formats covers order,
 * repeats, absent inserts and raw bytes. The last test then walks the string resources of both
 * languages, looking for a marker the formatter would leave in the text.
 */
#include "platform/placeholders.h"

#include <gtest/gtest.h>

#include "platform/string_table.h"

#include <string>
#include <vector>

namespace {

TEST(Placeholders, InsertsInOnePass) {
    // Inserted text is not scanned again: with a%2b and c%1d, a second pass would expand the %2
    // that came in with the first insert. In %9%10 the end reads as %1 followed by a zero, so the
    // insert 1 gives 10.
    struct Case {
        const char* name;
        const char* format;
        std::vector<std::string> inserts;
        const char* expected;
    } cases[] = {
        {"in order", "%1:%2-%3:%4", {"09", "00", "17", "30"}, "09:00-17:30"},
        {"out of order and twice", "%2 %1 %2", {"a", "b"}, "b a b"},
        {"an insert holding a placeholder stays as it is",
         "\"%1\" -> \"%2\"",
         {"a%2b", "c%1d"},
         "\"a%2b\" -> \"c%1d\""},
        {"a placeholder without an insert is kept", "%1 %3", {"x"}, "x %3"},
        {"%0 and a lone % are text", "100% %0 %", {"x"}, "100% %0 %"},
        {"the ninth is the last",
         "%9%10",
         {"1", "2", "3", "4", "5", "6", "7", "8", "nine"},
         "nine10"},
        {"an empty insert", "[%1]", {""}, "[]"},
        {"no inserts", "Holidays(%1) ", {}, "Holidays(%1) "},
        {"bytes of a double-byte code page pass through",
         "\x83%1\x8f",
         {"\x82\xa0"},
         "\x83\x82\xa0\x8f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatInserts(c.format, c.inserts), c.expected) << c.name;
    }
}

TEST(Placeholders, ListForm) {
    EXPECT_EQ(FormatInserts("Work Week(%1) ", {std::string("CAL")}), "Work Week(CAL) ");
}

// The formatter knows %1 to %9 only: an insert written "%s" in a string
// resource would be shown as it stands.
TEST(Placeholders, EveryResourceInsertIsNumbered) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
        for (const int id : ResStringIds(language)) {
            EXPECT_EQ(ResStringUtf8(language, id).find("%s"), std::string::npos)
                << "string " << id << (language == UiLanguage::Japanese ? " (ja)" : " (en)");
        }
    }
}

}  // namespace
