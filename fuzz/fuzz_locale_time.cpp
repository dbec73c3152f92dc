// The date-and-time parser reads texts straight from message sources.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/locale_time.h"

// Parses the input once under each of three date orders and traps when an accepted text yields an
// impossible date or time; a rejected text passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (DateOrder order :
         {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay}) {
        CivilTime t;
        if (ParseDateTime(text, order, t)) {
            // 23:59:59 is the latest time let through, so a leap second of 60 traps.
            if (!IsValidDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 ||
                t.second > 59) {
                __builtin_trap();
            }
            (void)FormatCivilTime(t, "%m/%d/%Y %H:%M:%S");
        }
    }
    return 0;
}
