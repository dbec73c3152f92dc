/*
 * Keeps a time value, its status and a choice of what to show, and builds the text from them on
 * request. A successful Parse and every SetFromEpochSeconds end in Format, which records the
 * language and year setting that Text later uses. A given text hides the formatted one until
 * Format runs again.
 */
#include "message/occurred_time.h"

#include "message/message_strings.h"
#include "platform/codepage.h"

COccurredTime::COccurredTime(const COccurredTime& other)
    : value(other.value),
      status(other.status),
      withYear(other.withYear),
      shown(other.shown),
      formattedInJapanese(other.formattedInJapanese),
      formattedWithYear(other.formattedWithYear),
      given(other.given ? std::make_unique<std::string>(*other.given) : nullptr) {}

COccurredTime& COccurredTime::operator=(const COccurredTime& other) {
    if (this != &other) {
        // The copy is made first, so if an allocation throws, this object is unchanged.
        COccurredTime copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int COccurredTime::Parse(const std::string& newText, int newWithYear, const TextContext& context) {
    withYear = newWithYear;
    CivilTime parsed;
    if (!ParseDateTime(newText, context.dateOrder, parsed)) {
        // The shown text stays; a formatted one no longer follows the value.
        if (shown == Shown::Formatted) {
            // Text() must run before `shown` changes: with Given it would dereference `given`,
            // which Format left null.
            given = std::make_unique<std::string>(Text());
            shown = Shown::Given;
        }
        status = Status::Invalid;
        return 0;
    }
    value = parsed;
    status = Status::Valid;
    Format(context.language);
    return 1;
}

void COccurredTime::SetFromEpochSeconds(int64_t seconds, UiLanguage language) {
    CivilTime local;
    if (EpochToLocal(seconds, local)) {
        value = local;
        status = Status::Valid;
    } else {
        // Unlike a failed Parse, a failed conversion does not keep the old text: Format below
        // switches it to "-".
        status = Status::Invalid;
    }
    withYear = 1;
    Format(language);
}

int COccurredTime::SetText(const char* newText, UiLanguage language) {
    if (newText != nullptr) {
        SetShownText(newText);
    } else {
        Format(language);
    }
    return 1;
}

void COccurredTime::SetShownText(std::string newText) {
    if (given) {
        *given = std::move(newText);
    } else {
        given = std::make_unique<std::string>(std::move(newText));
    }
    shown = Shown::Given;
}

void COccurredTime::Format(UiLanguage language) {
    given.reset();
    if (status != Status::Valid) {
        shown = Shown::Dash;
        return;
    }
    shown = Shown::Formatted;
    formattedInJapanese = language == UiLanguage::Japanese;
    formattedWithYear = withYear != 0;
}

std::string COccurredTime::Text() const {
    switch (shown) {
        case Shown::Dash:
            break;
        case Shown::Given:
            return *given;
        case Shown::Formatted: {
            const int id = formattedWithYear ? IDS_TIME_FORMAT_YEAR : IDS_TIME_FORMAT_NO_YEAR;
            const UiLanguage language =
                formattedInJapanese ? UiLanguage::Japanese : UiLanguage::English;
            // The format texts are ASCII, the same bytes in every code page.
            return FormatCivilTime(Value(),
                                   StringTable::Of(language, CODEPAGE_UTF8).Utf8(id).c_str());
        }
    }
    return "-";
}
