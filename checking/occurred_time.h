// The time a message occurred: a local calendar date-time with a status
// (null, valid, invalid) and the text the attribute list shows. Shown only,
// never compared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/locale_time.h"

class COccurredTime {
public:
    enum class Status { Null, Valid, Invalid };

    // Parses a date and time in the user's locale format. On success stores
    // it, formats and returns 1; on failure the value becomes invalid, the
    // text stays as it was, and 0 is returned. withYear is stored either way.
    int Parse(const std::string& newText, int newWithYear);
    // The same with the order of numeric dates given: a reader that parses
    // a date per message asks the locale once, not for every message.
    int Parse(const std::string& newText, int newWithYear, DateOrder order);
    // Seconds since 1970-01-01 00:00 UTC, as local time, formatted with year.
    void SetFromEpochSeconds(int64_t seconds);
    // A non-null text replaces the shown text (the value stays); null
    // re-formats from the value. Returns 1.
    int SetText(const char* newText);
    // "-" when the value is not valid, else the value in the format of the
    // interface language, with or without the year.
    void Format();

    bool IsValid() const { return status == Status::Valid; }
    Status GetStatus() const { return status; }
    const CivilTime& Value() const { return value; }
    int WithYear() const { return withYear; }
    const std::string& Text() const { return text; }

    CivilTime value;
    Status status = Status::Null;
    int withYear = 0;
    std::string text = "-";
};
