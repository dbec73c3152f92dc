/*
 * Resolves the folders shipped with the program to real paths and decides when the examples'
 * folder is offered. FindExamplesDirectory and FindHelpFolder collect the running program's places
 * and an environment override, then leave the choice to FindShippedDirectory, which takes the
 * first candidate that fits. FirstStartDirectory and ExamplesBrowseStart receive the examples'
 * folder as an argument and only accept or refuse it. Nothing is cached, so each call looks again.
 */
#include "session/resource_places.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw for a missing or unreadable path; such a path counts as
// no directory.
bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The path made absolute and free of "." and ".." (and of symbolic links
// where the path exists), so that two spellings of one place compare equal.
fs::path Normal(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(path, ec);
    // A symbolic link loop, for one, makes the call above fail; the fallback tidies the spelling
    // but leaves links unresolved.
    if (ec) {
        result = fs::absolute(path, ec).lexically_normal();
    }
    std::string text = result.string();
    // "/a/b/" must compare equal to "/a/b"; the size test keeps the root "/" whole.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// True when `inner` is `outer` or lies below it.
bool Inside(const fs::path& inner, const fs::path& outer) {
    const std::string a = Normal(inner).string();
    const std::string b = Normal(outer).string();
    if (b.empty() || a.size() < b.size() || a.compare(0, b.size(), b) != 0) {
        return false;
    }
    // A shared prefix alone is not enough: with outer "/opt/app", "/opt/app2" has '2' at index 8,
    // where "/opt/app/x" has '/'. The root's own slash is already in the prefix, hence its
    // separate case.
    return a.size() == b.size() || a[b.size()] == '/' || b == "/";
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

ResourcePlaces RunningProgramPlaces() {
    ResourcePlaces places;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // On failure programDirectory stays empty, which rules out both the installed and the source
    // lookup.
    if (!ec) {
        places.programDirectory = self.parent_path().string();
    }
#ifdef VEXORIN_BUILD_DIR
    places.buildDirectory = VEXORIN_BUILD_DIR;
#endif
#ifdef VEXORIN_SOURCE_TREE_DIR
    places.sourceDirectory = VEXORIN_SOURCE_TREE_DIR;
#endif
    return places;
}

std::optional<std::string> FindShippedDirectory(const ResourcePlaces& places,
                                                const std::string& installedName,
                                                const std::string& sourcePath,
                                                const std::string& environmentOverride) {
    // The override is returned without a look at the disk, so it may name a folder that does not
    // exist.
    if (!environmentOverride.empty()) {
        return environmentOverride;
    }
    if (!places.programDirectory.empty()) {
        // The ".." is folded in the text: "/usr/bin" gives "/usr/share/vexorin/help" for "help".
        const fs::path installed =
            (fs::path(places.programDirectory) / ".." / "share" / "vexorin" / installedName)
                .lexically_normal();
        if (IsDirectory(installed)) {
            return installed.string();
        }
    }
    if (!places.buildDirectory.empty() && !places.sourceDirectory.empty() &&
        !places.programDirectory.empty() &&
        Inside(places.programDirectory, places.buildDirectory)) {
        const fs::path sources = fs::path(places.sourceDirectory) / sourcePath;
        if (IsDirectory(sources)) {
            return sources.lexically_normal().string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindExamplesDirectory() {
    return FindShippedDirectory(RunningProgramPlaces(), "examples", "examples",
                                Environment("VEXORIN_EXAMPLES_DIR"));
}

std::optional<std::string> FindHelpFolder() {
    return FindShippedDirectory(RunningProgramPlaces(), "help", "resources/help",
                                Environment("VEXORIN_HELP_DIR"));
}

std::optional<std::string> FirstStartDirectory(bool productDefinitionAvailable,
                                               const std::vector<std::string>& directoryHistory,
                                               const std::vector<std::string>& csvHistory,
                                               const std::optional<std::string>& examples) {
    // The test for a value must come before the dereference.
    if (productDefinitionAvailable || !directoryHistory.empty() || !csvHistory.empty() ||
        !examples || !IsDirectory(*examples)) {
        return std::nullopt;
    }
    return examples;
}

std::optional<std::string> ExamplesBrowseStart(const std::string& definitionPath,
                                               const std::optional<std::string>& examples) {
    if (!examples || definitionPath.empty() || !IsDirectory(*examples)) {
        return std::nullopt;
    }
    if (Inside(definitionPath, *examples)) {
        return examples;
    }
    return std::nullopt;
}
