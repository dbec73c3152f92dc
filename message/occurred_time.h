// The time a message occurred: a local calendar date-time with a status
// (null, valid, invalid) and the text the attribute list shows. Shown only,
// never compared.
//
// A list of messages keeps one of these per message, so the shown text is
// not stored: it is formatted from the value when asked for, in the
// interface language that was in force when the value was formatted. Only a
// text given by SetText (or one kept over a failed Parse) is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/locale_time.h"
#include "platform/string_table.h"
#include "platform/text_context.h"

// A CivilTime in 9 bytes instead of 24: its fields other than the year are
// small numbers.
struct PackedCivilTime {
    PackedCivilTime() = default;
    PackedCivilTime(const CivilTime& time)  // NOLINT: converts like a CivilTime
        : year(time.year),
          month(static_cast<std::int8_t>(time.month)),
          day(static_cast<std::int8_t>(time.day)),
          hour(static_cast<std::int8_t>(time.hour)),
          minute(static_cast<std::int8_t>(time.minute)),
          second(static_cast<std::int8_t>(time.second)) {}
    operator CivilTime() const { return {year, month, day, hour, minute, second}; }

    int year = 0;
    std::int8_t month = 0;
    std::int8_t day = 0;
    std::int8_t hour = 0;
    std::int8_t minute = 0;
    std::int8_t second = 0;
};

class COccurredTime {
public:
    enum class Status : std::uint8_t { Null, Valid, Invalid };

    COccurredTime() = default;
    COccurredTime(const COccurredTime& other);
    COccurredTime& operator=(const COccurredTime& other);
    COccurredTime(COccurredTime&&) noexcept = default;
    COccurredTime& operator=(COccurredTime&&) noexcept = default;
    ~COccurredTime() = default;

    // Parses a date and time with the context's order of numeric dates. On
    // success stores it, formats it in the context's language and returns 1;
    // on failure the value becomes invalid, the text stays as it was, and 0
    // is returned. withYear is stored either way.
    int Parse(const std::string& newText, int newWithYear, const TextContext& context);
    // Seconds since 1970-01-01 00:00 UTC, as local time, formatted with year.
    void SetFromEpochSeconds(int64_t seconds, UiLanguage language);
    // A non-null text replaces the shown text (the value stays); null
    // re-formats from the value in `language`. Returns 1.
    int SetText(const char* newText, UiLanguage language);
    // A shown text of any bytes (NULs too), the value left as it is.
    void SetShownText(std::string newText);
    // "-" when the value is not valid, else the value in the format of the
    // language, with or without the year. Call it after writing the value,
    // status or withYear directly.
    void Format(UiLanguage language);

    bool IsValid() const { return status == Status::Valid; }
    Status GetStatus() const { return status; }
    CivilTime Value() const { return value; }
    int WithYear() const { return withYear; }
    // The shown text.
    std::string Text() const;

    PackedCivilTime value;
    Status status = Status::Null;
    int withYear = 0;

private:
    // What Text() gives: "-", the value formatted (with the format of
    // the language and withYear as they were when formatted) or `given`.
    enum class Shown : std::uint8_t { Dash, Formatted, Given };

    Shown shown = Shown::Dash;
    bool formattedInJapanese = false;
    bool formattedWithYear = false;
    std::unique_ptr<std::string> given;
};
