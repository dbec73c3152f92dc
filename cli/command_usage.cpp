/*
 * Maps a command name to its fixed help text, a string literal the caller must not free. The entry
 * point asks for it before it runs a command and prints it when the sole argument is --help or -h.
 * The names are compared exactly, so a new command that wants its help printed this way needs a
 * branch here.
 */
#include <string>

#include "cli/commands.h"

const char* CommandUsage(const std::string& command) {
    if (command == "dump")
        return "usage: vexorin-check dump TABLE\n"
               "Prints the definition table as one JSON document.\n"
               "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";
    if (command == "stats")
        return "usage: vexorin-check stats TABLE\n"
               "Prints counts of the table's definitions as key: value lines.\n"
               "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";
    if (command == "match")
        return "usage: vexorin-check match PATTERN [TEXT...]\n"
               "Runs the pattern matcher over each TEXT (stdin lines without\n"
               "TEXT): 1 or 0 a line. Exit 0 when one matched, 1 when none,\n"
               "2 when the pattern does not compile.\n";
    if (command == "read")
        return "usage: vexorin-check read --source KIND FILE [source options] [--json]\n"
               "Prints the messages a source reader reads, one JSON object a line\n"
               "(--json is the default and only form).\n"
               "KIND: evtcsv [--log-kind application|security|system] | syslog\n"
               "    | monlog [--label L --error-type E] | msgfind | evhistcsv\n"
               "    | evtlog LOGNAME | evtx FILE|FOLDER [--log-kind KIND]\n"
               "    | journal [PATH] [--since T] [--until T]\n"
               "    | jsonl FILE|- (the lines read prints)\n"
               "--encoding auto|shift-jis|utf-8|windows-1252: the encoding of a text\n"
               "    file (evtcsv to evhistcsv); auto takes UTF-8 when its first 64 KiB\n"
               "    are valid UTF-8. The file is converted into the active code page.\n";
    if (command == "info")
        return "usage: vexorin-check info\n"
               "Prints where the program looks for everything, as key: value lines.\n";
    // Reached by check, test, explain, lint, coverage and diff, and by names that are no command.
    // The caller then goes on to its dispatch, so --help stays in the arguments of the first six,
    // and an unknown name ends as a usage error.
    return nullptr;
}
