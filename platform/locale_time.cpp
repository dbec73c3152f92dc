/*
 * Turns typed dates and times into a CivilTime, and converts and formats such values.
 * ParseDateTime runs one Cursor over the text, first through ReadDate and then, if anything is
 * left, through ReadTime; each reader moves the cursor past what it accepts and returns false when
 * the text does not fit. An all-number date that does not start with a four-digit year is read in
 * the caller's DateOrder, which UserDateOrder can supply from the time locale or the interface
 * language. ReadDate checks only shapes and digit counts, so IsValidDate must pass the result
 * before it is used.
 */
#include "platform/locale_time.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/blanks.h"
#include "platform/string_table.h"

namespace {

// The Japanese AM/PM words, in Shift-JIS and in UTF-8.
constexpr std::string_view kGozenSjis = "\x8c\xdf\x91\x4f";
constexpr std::string_view kGogoSjis = "\x8c\xdf\x8c\xe3";
constexpr std::string_view kGozenUtf8 = "\xe5\x8d\x88\xe5\x89\x8d";
constexpr std::string_view kGogoUtf8 = "\xe5\x8d\x88\xe5\xbe\x8c";

// Lower-case, because Cursor::Word lower-cases what it reads; the index plus one is the month
// number.
const char* const kMonths[] = {"january",   "february", "march",    "april",
                               "may",       "june",     "july",     "august",
                               "september", "october",  "november", "december"};

// Plain ASCII ranges: the <cctype> functions depend on the locale and are undefined for negative
// char values, which bytes from 0x80 up can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A left-to-right reader over the text.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives '\0' at the end, so callers can test the next character without asking AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    std::size_t Pos() const { return pos_; }
    void Reset(std::size_t pos) { pos_ = pos; }

    bool SkipBlanks() {
        std::size_t start = pos_;
        while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
        return pos_ > start;
    }

    // `c` must not be '\0': Peek gives that at the end, and the position would move past the text.
    bool Take(char c) {
        if (Peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool TakeBytes(std::string_view bytes) {
        // substr throws for a position beyond the text, so pos_ may reach size() but never pass
        // it.
        if (text_.substr(pos_, bytes.size()) == bytes) {
            pos_ += bytes.size();
            return true;
        }
        return false;
    }

    // A run of up to `maxDigits` digits; its value and digit count.
    std::optional<std::pair<int, int>> Number(int maxDigits = 4) {
        int value = 0, digits = 0;
        while (!AtEnd() && IsDigit(text_[pos_])) {
            // A longer run fails as a whole instead of being split: "20001" is no four-digit
            // number. The cursor then stays inside the run, so callers give up rather than try
            // another reading. The limit also keeps the value far from overflow.
            if (++digits > maxDigits) return std::nullopt;
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (digits == 0) return std::nullopt;
        return std::make_pair(value, digits);
    }

    // A run of ASCII letters, lower-cased.
    std::string Word() {
        std::string word;
        while (!AtEnd() && IsAlpha(text_[pos_])) {
            word += Lower(text_[pos_++]);
        }
        return word;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// 1..12 for an English month name or an abbreviation of at least three
// letters ("sept" too), 0 otherwise.
int MonthFromWord(const std::string& word) {
    // Three letters are the least that tell all months apart: "ju" could be June or July.
    if (word.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        std::string_view name = kMonths[i];
        if (word.size() <= name.size() && name.substr(0, word.size()) == word) {
            return i + 1;
        }
    }
    return 0;
}

// Years of two digits fall in 1930..2029, as the Windows default window does.
int FullYear(int value, int digits) {
    // The digit count decides, not the value: "29" gives 2029 and "30" gives 1930, while "0029"
    // stays the year 29.
    if (digits > 2) return value;
    return value < 30 ? 2000 + value : 1900 + value;
}

// The numbers as read, not yet checked for range; after a failed read some may already be filled
// in.
struct DateParts {
    int year = 0, month = 0, day = 0;
};

bool ReadMonthWord(Cursor& c, int& month) {
    std::size_t start = c.Pos();
    std::string word = c.Word();
    month = MonthFromWord(word);
    if (month == 0) {
        // Puts the letters back, so that ReadDate can go on to read a number at the same place.
        c.Reset(start);
        return false;
    }
    c.Take('.');  // "Dec."
    return true;
}

// Blanks, or a "-" or "/" with blanks around it.
bool ReadFieldSeparator(Cursor& c) {
    bool blanks = c.SkipBlanks();
    bool mark = c.Take('-') || c.Take('/');
    c.SkipBlanks();
    return blanks || mark;
}

// "Dec 21 2000", "December 21, 2000".
bool ReadMonthFirstDate(Cursor& c, DateParts& d) {
    if (!ReadMonthWord(c, d.month)) return false;
    bool sep = ReadFieldSeparator(c);
    auto day = c.Number(2);
    if (!sep || !day) return false;
    d.day = day->first;
    // The comma is optional and does not count as a separator; a blank, "-" or "/" must still
    // follow.
    c.Take(',');
    bool sep2 = ReadFieldSeparator(c);
    auto year = c.Number(4);
    // Number(4) has ruled out longer runs, so only years of two or four digits pass.
    if (!sep2 || !year || year->second == 3 || year->second == 1) return false;
    d.year = FullYear(year->first, year->second);
    return true;
}

// Takes the month-name forms first, since they need no order; only all-number dates use `order`.
// The separator found after the first field must also stand after the second, so "21/12-2000" is
// refused.
bool ReadDate(Cursor& c, DateOrder order, DateParts& d) {
    if (IsAlpha(c.Peek())) {
        return ReadMonthFirstDate(c, d);
    }
    auto first = c.Number(4);
    if (!first) return false;
    char sep = c.Peek();
    bool blankSep = false;
    if (sep == '/' || sep == '-' || sep == '.') {
        c.Take(sep);
    } else if (IsBlank(sep)) {
        c.SkipBlanks();
        blankSep = true;
    } else {
        return false;
    }
    // A month name in the middle: "21 Dec 2000", "2000 Dec 21", "21-Dec-2000".
    int monthWord = 0;
    if (ReadMonthWord(c, monthWord)) {
        bool ok = blankSep ? c.SkipBlanks() : c.Take(sep);
        if (!ok) return false;
        auto last = c.Number(4);
        if (!last) return false;
        d.month = monthWord;
        // Four digits in front can only be a year, so the last field is the day; otherwise the
        // first field is the day, whatever `order` says.
        if (first->second == 4) {
            d.year = first->first;
            d.day = last->first;
            return last->second <= 2;
        }
        if (first->second > 2 || (last->second != 2 && last->second != 4)) return false;
        d.day = first->first;
        d.year = FullYear(last->first, last->second);
        return true;
    }
    // Blanks separate fields only around a month name; "12 21 2000" is refused.
    if (blankSep) return false;
    auto second = c.Number(2);
    if (!second || !c.Take(sep)) return false;
    auto third = c.Number(4);
    if (!third) return false;
    // A four-digit first field overrides the caller's order: "2000/12/21" is read year first even
    // for MonthDayYear.
    if (first->second == 4) {
        order = DateOrder::YearMonthDay;
    } else if (first->second == 3) {
        return false;
    }
    switch (order) {
        case DateOrder::YearMonthDay:
            // With the year first, a long last field does not fit: "12/21/2000" is refused, while
            // "00/12/21" gives 21 December 2000.
            if (third->second > 2) return false;
            d.year = FullYear(first->first, first->second);
            d.month = second->first;
            d.day = third->first;
            return true;
        case DateOrder::MonthDayYear:
        case DateOrder::DayMonthYear:
            if (third->second != 2 && third->second != 4) return false;
            if (first->second > 2) return false;
            d.year = FullYear(third->first, third->second);
            d.month = order == DateOrder::MonthDayYear ? first->first : second->first;
            d.day = order == DateOrder::MonthDayYear ? second->first : first->first;
            return true;
    }
    return false;
}

enum class Meridiem { None, Am, Pm };

Meridiem ReadMeridiem(Cursor& c) {
    // Both encodings are tried because the reader is not told the code page. 0x8C cannot start a
    // UTF-8 character, so the Shift-JIS words do not match at the start of one.
    if (c.TakeBytes(kGozenSjis) || c.TakeBytes(kGozenUtf8)) return Meridiem::Am;
    if (c.TakeBytes(kGogoSjis) || c.TakeBytes(kGogoUtf8)) return Meridiem::Pm;
    std::size_t start = c.Pos();
    std::string word = c.Word();
    Meridiem m = Meridiem::None;
    if (word == "am") {
        m = Meridiem::Am;
    } else if (word == "pm") {
        m = Meridiem::Pm;
    } else if ((word == "a" || word == "p") && c.Take('.') && c.Word() == "m") {
        c.Take('.');  // "a.m."
        m = word == "a" ? Meridiem::Am : Meridiem::Pm;
    }
    // A word that is no marker, or only half of one such as "a.", is given back whole.
    if (m == Meridiem::None) c.Reset(start);
    return m;
}

// Accepts the AM/PM marker before or after the time, but not both: after a leading one, a second
// stays unread and ParseDateTime refuses the text. `t` changes only on success.
bool ReadTime(Cursor& c, CivilTime& t) {
    Meridiem before = ReadMeridiem(c);
    if (before != Meridiem::None) c.SkipBlanks();
    auto hour = c.Number(2);
    if (!hour || !c.Take(':')) return false;
    auto minute = c.Number(2);
    if (!minute || minute->second != 2) return false;
    int second = 0;
    if (c.Take(':')) {
        auto s = c.Number(2);
        if (!s || s->second != 2) return false;
        second = s->first;
    }
    std::size_t afterTime = c.Pos();
    c.SkipBlanks();
    Meridiem after = before == Meridiem::None ? ReadMeridiem(c) : Meridiem::None;
    // Without a marker, the blanks skipped in search of it are given back too.
    if (after == Meridiem::None) c.Reset(afterTime);
    Meridiem m = before != Meridiem::None ? before : after;
    int h = hour->first;
    if (m != Meridiem::None) {
        if (h < 1 || h > 12) return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12 am gives 0, 12 pm gives
        // 12 and 3 pm gives 15.
        h = h % 12 + (m == Meridiem::Pm ? 12 : 0);
    }
    if (h > 23 || minute->first > 59 || second > 59) return false;
    t.hour = h;
    t.minute = minute->first;
    t.second = second;
    return true;
}

// The order a strftime date format puts day, month and year in, if it tells.
std::optional<DateOrder> OrderOfFormat(const char* format) {
    if (format == nullptr) return std::nullopt;
    std::string f = format;
    // %D stands for %m/%d/%y and %F for %Y-%m-%d, so neither shows the single codes searched for
    // below.
    if (f.find("%D") != std::string::npos) return DateOrder::MonthDayYear;
    if (f.find("%F") != std::string::npos) return DateOrder::YearMonthDay;
    auto find = [&](std::initializer_list<const char*> codes) {
        std::size_t best = std::string::npos;
        for (const char* code : codes) {
            // npos is the largest value, so a code that is absent never wins over one that is
            // found.
            best = std::min(best, f.find(code));
        }
        return best;
    };
    std::size_t d = find({"%d", "%e", "%Od", "%Oe"});
    std::size_t m = find({"%m", "%b", "%B", "%h", "%Om"});
    std::size_t y = find({"%y", "%Y", "%Ey", "%EY", "%Oy", "%C"});
    if (d == std::string::npos || m == std::string::npos || y == std::string::npos) {
        return std::nullopt;
    }
    // Compares positions: in "%d.%m.%Y" the day is at 0 and the month at 3, which gives
    // DayMonthYear.
    if (y < m && m < d) return DateOrder::YearMonthDay;
    if (d < m) return DateOrder::DayMonthYear;
    return DateOrder::MonthDayYear;
}

// The locale name that governs LC_TIME, as setlocale would choose it.
std::string TimeLocaleName() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return v;
    }
    return std::string();
}

}  // namespace

DateOrder UserDateOrder(UiLanguage language) {
    const DateOrder fallback =
        language == UiLanguage::Japanese ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
    std::string name = TimeLocaleName();
    // The C locale's date format is month first and says nothing about the user; reading it would
    // override the Japanese fallback.
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        return fallback;
    }
    // Asked once, when a text context is made.
    std::optional<DateOrder> order;
    // A locale object of its own leaves the process locale unchanged. newlocale gives 0 for a
    // locale that is not installed, and the fallback then holds.
    locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) {
        // The format string belongs to `loc`, so it must be examined before freelocale.
        order = OrderOfFormat(nl_langinfo_l(D_FMT, loc));
        freelocale(loc);
    }
    return order.value_or(fallback);
}

// The whole text must fit: blanks may surround it, but anything else left over makes it fail. A
// date alone is enough, and a time needs blanks before it. `out` is written only on success.
bool ParseDateTime(std::string_view text, DateOrder order, CivilTime& out) {
    Cursor c(text);
    c.SkipBlanks();
    DateParts d;
    if (!ReadDate(c, order, d) || !IsValidDate(d.year, d.month, d.day)) {
        return false;
    }
    CivilTime t;
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    bool blanks = c.SkipBlanks();
    if (!c.AtEnd()) {
        if (!blanks || !ReadTime(c, t)) return false;
        c.SkipBlanks();
        if (!c.AtEnd()) return false;
    }
    out = t;
    return true;
}

bool EpochToLocal(int64_t seconds, CivilTime& out) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Fails when the year does not fit in tm_year; `out` then keeps its old value.
    if (localtime_r(&t, &tm) == nullptr) {
        return false;
    }
    out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

std::string FormatCivilTime(const CivilTime& time, const char* format) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // Negative means it is not known whether daylight saving time applies.
    tm.tm_isdst = -1;
    std::vector<char> buffer(256);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::size_t n = std::strftime(buffer.data(), buffer.size(), format, &tm);
        // strftime returns 0 both for a buffer too small and for an empty result. Only an empty
        // format is known to mean the latter; others are retried with 256, 1024, 4096 and 16384
        // bytes, then give an empty string.
        if (n > 0 || format[0] == '\0') {
            return std::string(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 4);
    }
    return std::string();
}

bool IsValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // Century years are leap only when divisible by 400: February has 29 days in 2000 but 28 in
    // 1900.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}
