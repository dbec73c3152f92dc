// The computer name: the host name up to its first ".", upper-cased, at most
// 15 bytes.
#pragma once

#include <string>
#include <string_view>

std::string ComputerNameFromHostName(std::string_view hostName);
// This machine's computer name; empty when the host name cannot be read.
std::string GetComputerName();
