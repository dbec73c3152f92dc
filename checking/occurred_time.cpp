/*
 * Turns parsed text or epoch seconds into a calendar time and its shown text. Both paths set
 * value, status and withYear before calling Format, which reads all three. Text given to SetText
 * lasts only until the next Format.
 */
#include "checking/occurred_time.h"

#include "checking/message_strings.h"
#include "platform/string_table.h"

int COccurredTime::Parse(const std::string& newText, int newWithYear) {
    return Parse(newText, newWithYear, UserDateOrder());
}

int COccurredTime::Parse(const std::string& newText, int newWithYear, DateOrder order) {
    withYear = newWithYear;
    CivilTime parsed;
    if (!ParseDateTime(newText, order, parsed)) {
        // The value and text keep their old contents; SetText(nullptr) would then show "-".
        status = Status::Invalid;
        return 0;
    }
    value = parsed;
    status = Status::Valid;
    Format();
    return 1;
}

void COccurredTime::SetFromEpochSeconds(int64_t seconds) {
    CivilTime local;
    if (EpochToLocal(seconds, local)) {
        value = local;
        status = Status::Valid;
    } else {
        // Unlike a failed Parse, this goes on to Format, so the text becomes "-".
        status = Status::Invalid;
    }
    withYear = 1;
    Format();
}

int COccurredTime::SetText(const char* newText) {
    if (newText != nullptr) {
        text = newText;
    } else {
        Format();
    }
    return 1;
}

void COccurredTime::Format() {
    if (status != Status::Valid) {
        text = "-";
        return;
    }
    const std::string& format =
        LoadResString(withYear != 0 ? IDS_TIME_FORMAT_YEAR : IDS_TIME_FORMAT_NO_YEAR);
    text = FormatCivilTime(value, format.c_str());
}
