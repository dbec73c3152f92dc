/*
 * Builds a computer name from the system's host name, so "build-7.lan" gives "BUILD-7".
 */
#include "platform/computer_name.h"

#include <unistd.h>

#include <climits>

std::string ComputerNameFromHostName(std::string_view hostName) {
    std::string name(hostName.substr(0, hostName.find('.')));
    if (name.size() > 15) name.resize(15);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string GetComputerName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    // The last byte stays out of the call, so the zeroed buffer always ends in a NUL.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return std::string();
    return ComputerNameFromHostName(buffer);
}
