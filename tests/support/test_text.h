// The text context a test runs in. A fixture chooses the language and the
// code page; the code under test is handed TestText() (or TestCodePage()),
// made afresh from them and from the locale as it is then.
#pragma once

#include "platform/codepage.h"
#include "platform/text_context.h"

namespace test_text {
inline UiLanguage& Language() {
    static UiLanguage language = UiLanguage::English;
    return language;
}
inline int& CodePage() {
    static int codePage = CODEPAGE_WINDOWS_1252;
    return codePage;
}
}  // namespace test_text

inline void SetTestLanguage(UiLanguage language) { test_text::Language() = language; }
inline UiLanguage TestLanguage() { return test_text::Language(); }
// The code page the test hands to the code under test.
inline void SetTestCodePage(int codePage) { test_text::CodePage() = codePage; }
inline int TestCodePage() { return test_text::CodePage(); }

inline TextContext TestText() { return MakeTextContext(TestLanguage(), TestCodePage()); }
// A context of its own language and code page.
inline TextContext TestText(UiLanguage language, int codePage) {
    return MakeTextContext(language, codePage);
}
// The context of a language mode (1 Japanese, 0 English) in the test's code
// page.
inline TextContext TestTextOfMode(int languageMode) {
    return MakeTextContext(languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English,
                           TestCodePage());
}
