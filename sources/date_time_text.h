// The date-and-time text the file readers hand to the date-time parser.
#pragma once

#include <string>
#include <string_view>

// "DATE TIME": the date and time fields of a record joined by one space.
std::string JoinDateTime(std::string_view date, std::string_view time);
