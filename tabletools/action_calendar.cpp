/*
 * Reads a YAML file into a set of named calendars and answers from them whether a date is a work
 * day. ReadCalendarFile loads the bytes under a size limit and hands them to ParseCalendars, which
 * has Parse walk the YAML tree. The helpers under Parse report a fault by throwing Fault, and
 * ParseCalendars turns it into a CalendarError. The set is built aside and moved to the caller
 * only when the whole text has passed, so a failure leaves the caller's set as it was. Dates are
 * held as day numbers, the form IsWorkDay takes.
 */
#include "tabletools/action_calendar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <yaml-cpp/yaml.h>

#include "platform/codepage.h"

// Counts years from March, which puts the leap day last, in eras of 400 years or 146097 days. For
// 2000-03-01 the era is 5 and the day within it 0, giving 5 * 146097 - 719468 = 11017.
int64_t CivilDayNumber(int year, int month, int day) {
    // Days from civil, after H. Hinnant's public-domain algorithm.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down: -1 gives
    // era -1 and year 399 of it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The term with 153 gives the days before a month counted from March: May is month 2, and (153
    // * 2 + 2) / 5 = 61, the days of March and April.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int WeekdayOfDay(int64_t dayNumber) {
    // 1970-01-01 was a Thursday.
    const int64_t w = (dayNumber + 4) % 7;
    // The remainder keeps the sign of a day before 1970: day -5 gives -1, which becomes 6, a
    // Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

void CivilDateOfDay(int64_t dayNumber, int& year, int& month, int& day) {
    const int64_t z = dayNumber + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing, or the last days of an era would fall into a year
    // 400. Day 146096 becomes 145999 and gives year 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Back from months counted from March: 0 to 9 are March to December, 10 and 11 are January and
    // February, which belong to the next civil year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool ActionCalendar::IsWorkDay(int64_t dayNumber) const {
    // Tested first, so a date listed both as a work day and as a holiday is a work day.
    if (workDays.count(dayNumber) != 0) return true;
    return workWeek[static_cast<std::size_t>(WeekdayOfDay(dayNumber))] &&
           holidays.count(dayNumber) == 0;
}

const ActionCalendar* CalendarSet::Find(const std::string& name) const {
    // The pointer returned refers to the map's own element. Adding calendars leaves it good;
    // destroying or assigning to the set does not.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

bool CalendarSet::Add(ActionCalendar calendar) {
    std::string name = calendar.name;
    // An existing entry is left as it is, so the first calendar of a name wins.
    return byName_.emplace(std::move(name), std::move(calendar)).second;
}

std::vector<std::string> CalendarSet::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, calendar] : byName_) names.push_back(name);
    return names;
}

std::string CalendarSet::Digest() const {
    if (byName_.empty()) return "";
    uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ULL;
        }
    };
    // Mixes the number's bytes as they lie in memory, so the digest depends on the machine's byte
    // order.
    auto mixNumber = [&mix](int64_t n) { mix(&n, sizeof n); };
    for (const auto& [name, c] : byName_) {
        // Sizes go in ahead of the contents to keep neighbouring fields apart. Without them,
        // holidays {1, 2} with no work days would feed the same bytes as holidays {1} with work
        // days {2}. The map and the sets are sorted, so the order in the file does not matter.
        mixNumber(static_cast<int64_t>(name.size()));
        mix(name.data(), name.size());
        for (bool w : c.workWeek) mixNumber(w ? 1 : 0);
        mixNumber(static_cast<int64_t>(c.holidays.size()));
        for (int64_t d : c.holidays) mixNumber(d);
        mixNumber(static_cast<int64_t>(c.workDays.size()));
        for (int64_t d : c.workDays) mixNumber(d);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string CalendarError::Text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + what;
    return file + ": " + what;
}

namespace {

struct Fault {
    int line;
    std::string what;
};

int LineOf(const YAML::Node& node) {
    const YAML::Mark mark = node.Mark();
    // The parser counts lines from 0. A result of 0 means no known place, and CalendarError::Text
    // then leaves the line out.
    return mark.is_null() ? 0 : mark.line + 1;
}

[[noreturn]] void Fail(const YAML::Node& node, std::string what) {
    throw Fault{LineOf(node), std::move(what)};
}

// The pairs of a mapping, each key once and only those allowed.
void CheckKeys(const YAML::Node& map, const std::vector<std::string>& allowed,
               const std::string& where) {
    std::set<std::string> seen;
    // Walks the pairs because a lookup by key returns one value and would not show a repeated key.
    // Refusing unknown keys keeps a misspelt "holiday" from being silently ignored.
    for (const auto& pair : map) {
        if (!pair.first.IsScalar()) Fail(pair.first, where + ": a key must be a word");
        const std::string& key = pair.first.Scalar();
        bool known = false;
        for (const std::string& a : allowed) known = known || a == key;
        if (!known) Fail(pair.first, where + ": unknown key \"" + key + "\"");
        if (!seen.insert(key).second) Fail(pair.first, where + ": \"" + key + "\" given twice");
    }
}

int64_t Date(const YAML::Node& node, const std::string& key) {
    if (!node.IsScalar()) Fail(node, "\"" + key + "\" must list dates YYYY-MM-DD");
    const std::string& v = node.Scalar();
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The %c catches a leftover character: "2026-12-3x" converts four items, not three. The last
    // test refuses the blanks and plus signs that %d accepts.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-' ||
        std::sscanf(v.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 ||
        v.find_first_not_of("0123456789-") != std::string::npos) {
        Fail(node, "\"" + v + "\" in \"" + key + "\" is not a date YYYY-MM-DD");
    }
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes kDays. "2026--1-01" passes the form test above with
    // month -1 and is refused here.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap)) {
        Fail(node, "\"" + v + "\" in \"" + key + "\" is not a day of the calendar");
    }
    return CivilDayNumber(year, month, day);
}

std::set<int64_t> Dates(const YAML::Node& node, const std::string& key) {
    if (!node.IsSequence()) Fail(node, "\"" + key + "\" must be a list of dates");
    std::set<int64_t> dates;
    // A date listed twice is simply kept once, unlike a repeated key or weekday, which is a fault.
    for (const YAML::Node& item : node) dates.insert(Date(item, key));
    return dates;
}

std::array<bool, 7> Week(const YAML::Node& node) {
    // The order must match WeekdayOfDay, since the index found here is the one IsWorkDay looks up.
    static const char* const kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    if (!node.IsSequence()) Fail(node, "\"work-week\" must be a list of weekdays (mon ... sun)");
    std::array<bool, 7> week{};
    for (const YAML::Node& item : node) {
        std::string v = item.IsScalar() ? item.Scalar() : std::string();
        for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        bool found = false;
        for (std::size_t d = 0; d < 7; ++d) {
            if (v == kDays[d]) {
                if (week[d]) Fail(item, "\"" + v + "\" is given twice in \"work-week\"");
                week[d] = true;
                found = true;
            }
        }
        if (!found) Fail(item, "\"work-week\" takes mon, tue, wed, thu, fri, sat and sun");
    }
    return week;
}

void Parse(const YAML::Node& root, int codePage, CalendarSet& out) {
    if (!root.IsMap()) Fail(root, "the file must hold a mapping with \"calendars\"");
    CheckKeys(root, {"calendars"}, "the file");
    const YAML::Node list = root["calendars"];
    // Must precede the type test: a missing key gives an undefined node, not an empty list.
    if (!list) Fail(root, "\"calendars\" is missing");
    if (!list.IsSequence()) Fail(list, "\"calendars\" must be a list");
    for (const YAML::Node& item : list) {
        if (!item.IsMap()) Fail(item, "a calendar must be a mapping with \"name\"");
        CheckKeys(item, {"name", "work-week", "holidays", "work-days"}, "a calendar");
        const YAML::Node name = item["name"];
        if (!name) Fail(item, "a calendar has no \"name\"");
        if (!name.IsScalar() || name.Scalar().empty()) Fail(name, "\"name\" must be a text");
        ActionCalendar calendar;
        calendar.name = FromUtf8(name.Scalar(), codePage);
        // Measured after the conversion, in bytes of the code page: nine characters of three UTF-8
        // bytes each pass if the code page needs two for each, 18 in all.
        if (calendar.name.size() > 24) {
            Fail(name, "the name \"" + name.Scalar() + "\" is longer than 24 bytes");
        }
        // A key left out keeps the default. Without "work-week" no weekday counts, and only the
        // dates in "work-days" are work days.
        if (const YAML::Node week = item["work-week"]) calendar.workWeek = Week(week);
        if (const YAML::Node h = item["holidays"]) calendar.holidays = Dates(h, "holidays");
        if (const YAML::Node w = item["work-days"]) calendar.workDays = Dates(w, "work-days");
        if (!out.Add(std::move(calendar))) {
            Fail(name, "the calendar \"" + name.Scalar() + "\" is given twice");
        }
    }
}

}  // namespace

bool ParseCalendars(const std::string& text, const std::string& file, int codePage,
                    CalendarSet& out, CalendarError& error) {
    error = CalendarError{file, 0, ""};
    // Tested here too, because a caller may pass text that did not come through ReadCalendarFile.
    if (text.size() > kCalendarFileLimit) {
        error.what = "the file is larger than " + std::to_string(kCalendarFileLimit) + " bytes";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error.what = "the file holds a NUL byte (not a YAML text)";
        return false;
    }
    CalendarSet set;
    try {
        Parse(YAML::Load(text), codePage, set);
    } catch (const Fault& fault) {
        error.line = fault.line;
        error.what = fault.what;
        return false;
    } catch (const YAML::Exception& e) {
        error.line = e.mark.is_null() ? 0 : e.mark.line + 1;
        error.what = "not valid YAML: " + e.msg;
        return false;
    }
    out = std::move(set);
    return true;
}

bool ReadCalendarFile(const std::string& path, int codePage, CalendarSet& out,
                      CalendarError& error) {
    error = CalendarError{path, 0, ""};
    // O_NONBLOCK: a FIFO must not hold the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error.what = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    std::string text;
    // Asks the open descriptor, not the path, so the file checked is the file read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        error.what = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kCalendarFileLimit) {
        error.what = "is larger than " + std::to_string(kCalendarFileLimit) + " bytes";
        ok = false;
    } else {
        // The size may change under us: read at most one byte past the
        // limit, which then refuses the file.
        char buffer[65536];
        while (ok) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error.what = std::string("cannot be read: ") + std::strerror(errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                text.append(buffer, static_cast<std::size_t>(n));
                if (text.size() > kCalendarFileLimit) {
                    error.what = "is larger than " + std::to_string(kCalendarFileLimit) + " bytes";
                    ok = false;
                }
            }
        }
    }
    ::close(fd);
    if (!ok) return false;
    return ParseCalendars(text, path, codePage, out, error);
}
