// The process environment as the system sees it: the program's own settings
// (VEXORIN_*) and the expansion of %NAME% references in Windows texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The setting `name` from the environment; nothing when unset or empty.
std::optional<std::string> PlatformSetting(std::string_view name);

// The environment variable whose name equals `name` without regard to case
// (an exact match first); nothing when there is none.
std::optional<std::string> FindEnvironmentVariable(std::string_view name);

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Replaces every %NAME% by the variable NAME; an unknown or empty name is left
// as written, and so is a "%" without a closing one.
std::string ExpandEnvironmentStrings(std::string_view text, const EnvironmentLookup& lookup);
std::string ExpandEnvironmentStrings(std::string_view text);
