// The SyslogReader takes any file content; and the date of every line is read
// straight from its fields exactly as the locale's parser reads the text
// made of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_source_support.h"
#include "sources/syslog_reader.h"

namespace {

void CheckDates(std::string_view text, int languageMode) {
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
        const std::optional<SyslogLineFields> fields = SplitSyslogLine(line);
        if (!fields) continue;
        COccurredTime straight;
        COccurredTime parsed;
        TextContext context = MakeTextContext(
            languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English, ActiveCodePage());
        context.dateOrder = DateOrder::MonthDayYear;
        const bool a = ParseSyslogTime(*fields, context, straight);
        const bool b = parsed.Parse(SyslogDateText(*fields, languageMode), 0, context) != 0;
        if (a != b || (a && straight.Text() != parsed.Text())) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source = OpenFuzzSource(data, size);
    if (source.file == nullptr) {
        return 0;
    }
    SyslogReader reader(source.context, "fuzz.log");
    CheckFuzzRead(reader, source, data, size);
    std::fclose(source.file);
    CheckDates(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
               source.languageMode);
    return 0;
}
