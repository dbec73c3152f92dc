// Windows paths (from the registry or from Windows data) on this machine.
//
// "X:\rest" lives under the directory named by the setting VEXORIN_DRIVE_X
// (for example VEXORIN_DRIVE_C=/mnt/win); without it the path does not exist.
// Backslashes become slashes, and a component whose exact name is missing is
// looked up without regard to case. "." and ".." are resolved within the
// drive: ".." never leaves it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path on this machine for a Windows path; nothing when its drive is not
// mapped or the path is a network path ("\\server\share"). A path that
// already starts with "/" is a path of this machine and stays as it is; a
// relative path is mapped below the current directory. Names compare
// without regard to case as texts of `codePage`.
std::optional<std::string> MapWindowsPath(std::string_view windowsPath, int codePage);

// Joins a directory and a name with "/" (the separator of paths the program
// builds itself).
std::string JoinPath(std::string_view directory, std::string_view name);
