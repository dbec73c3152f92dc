// The desktop program's text context in widget tests: a test chooses the
// language and the code page; the widget texts follow them, and the test
// hands UiText() to the windows it makes, as the program hands its own
// context.
#pragma once

#include "gui/common/ui_text.h"
#include "platform/codepage.h"
#include "platform/text_context.h"
#include "tests/support/test_text.h"

// The code page of the windows (and of TestText()).
inline void UseCodePage(int codePage) {
    SetTestCodePage(codePage);
    TextContext text = UiText();
    text.codePage = codePage;
    SetUiText(text);
}

// The interface language of the windows, with its date order.
inline void UseLanguage(UiLanguage language) {
    SetUiText(MakeTextContext(language, UiText().codePage));
}
