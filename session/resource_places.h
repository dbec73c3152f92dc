// Where the program finds the files it ships beside itself (help, examples):
// in share/vexorin/ of the installation it runs from, or in the source tree
// when it runs from its build tree. And what a first start offers: with no
// product installed and no table chosen before, the examples' folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The places the program may look in, given rather than asked so that tests
// can build any layout.
struct ResourcePlaces {
    std::string programDirectory;  // the directory of the running program
    std::string buildDirectory;    // the build tree it was built in ("" for none)
    std::string sourceDirectory;   // the source tree of that build ("" for none)
};

// The places of the running program: its directory from /proc/self/exe and
// the build and source trees compiled in.
ResourcePlaces RunningProgramPlaces();

// The directory of a shipped folder: the setting `environmentOverride` when
// it is not empty; else <program>/../share/vexorin/<installedName> when it is
// a directory; else, only when the program lies inside its build tree,
// <source>/<sourcePath> when that is a directory. Nothing when none exists.
std::optional<std::string> FindShippedDirectory(const ResourcePlaces& places,
                                                const std::string& installedName,
                                                const std::string& sourcePath,
                                                const std::string& environmentOverride = {});

// The examples' folder of the running program (VEXORIN_EXAMPLES_DIR overrides).
std::optional<std::string> FindExamplesDirectory();
// The help folder (holding en/ and ja/) of the running program
// (VEXORIN_HELP_DIR overrides).
std::optional<std::string> FindHelpFolder();

// The directory the definition dialog offers at start-up when the user has
// never chosen a table: the examples' folder, when the product's definition
// is not available and both definition histories are empty. Nothing else
// changes the dialog.
std::optional<std::string> FirstStartDirectory(bool productDefinitionAvailable,
                                               const std::vector<std::string>& directoryHistory,
                                               const std::vector<std::string>& csvHistory,
                                               const std::optional<std::string>& examples);

// Where a file browser starts when its box names no existing place: the
// examples' folder while the loaded table is the one in it (a directory
// equal to the examples' folder, or a CSV file inside it); else nothing, and
// the caller keeps its own start.
std::optional<std::string> ExamplesBrowseStart(const std::string& definitionPath,
                                               const std::optional<std::string>& examples);
