// Calendar files take any text: a parse gives calendars or an error that
// names the file, and every date of a calendar answers work day or holiday.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "tabletools/action_calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int codePage : {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS}) {
        CalendarSet set;
        CalendarError error;
        const bool ok = ParseCalendars(text, "fuzz.yaml", codePage, set, error);
        if (ok == !error.what.empty() || (!ok && error.Text().rfind("fuzz.yaml", 0) != 0)) {
            __builtin_trap();
        }
        for (const std::string& name : set.Names()) {
            const ActionCalendar* c = set.Find(name);
            if (c == nullptr || name.empty() || name.size() > 24) __builtin_trap();
            for (int64_t day : c->holidays) (void)c->IsWorkDay(day);
            for (int64_t day : c->workDays) {
                if (!c->IsWorkDay(day)) __builtin_trap();
            }
        }
        if (ok && set.Empty() != set.Digest().empty()) __builtin_trap();
    }
    return 0;
}
