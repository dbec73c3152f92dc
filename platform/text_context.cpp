/*
 * Fills a TextContext from the caller's choices and the date order UserDateOrder gives.
 */
#include "platform/text_context.h"

TextContext MakeTextContext(UiLanguage language, int codePage) {
    TextContext context;
    context.codePage = codePage;
    context.language = language;
    context.dateOrder = UserDateOrder(language);
    return context;
}
