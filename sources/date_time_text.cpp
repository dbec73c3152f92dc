/*
 * Builds the joined text in one reserved buffer; two empty fields give a single space.
 */
#include "sources/date_time_text.h"

std::string JoinDateTime(std::string_view date, std::string_view time) {
    std::string text;
    text.reserve(date.size() + time.size() + 1);
    text.append(date).append(" ").append(time);
    return text;
}
