#include "platform/placeholders.h"

std::string FormatInserts(std::string_view format, std::span<const std::string> inserts) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < inserts.size()) {
            out += inserts[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string FormatInserts(std::string_view format, std::initializer_list<std::string> inserts) {
    return FormatInserts(format, std::span<const std::string>(inserts.begin(), inserts.size()));
}
