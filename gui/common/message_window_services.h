// What the message windows ask of the program around them: the steps of a
// Check that belong to other windows, help, and the settings file. The main
// window fills these in; tests put their own in.
#pragma once

#include <QString>
#include <functional>

class CCheckMessage;
struct DefinitionTable;
class QComboBox;
class QWidget;

struct CheckSteps {
    // Compares the message with the loaded table and stores the line results.
    std::function<void(const CCheckMessage&)> compare;
    // Repaints the main window so that the view shows the new results.
    std::function<void()> redrawMainWindow;
    // Tells the Search window that the results changed; does nothing while
    // that window does not exist.
    std::function<void()> resetSearch;
    // Appends a block to the result log when the log is on.
    std::function<void(const CCheckMessage&)> writeResultLog;
    // The verdict of the check just made in words (which line catches the
    // message, how many matched or stayed undecided); empty when unknown.
    std::function<QString()> verdict;
    // Opens the help topic of a context id.
    std::function<void(int)> showHelp;
    // The loaded table (null while there is none), for the lines Select
    // Message proposes.
    std::function<const DefinitionTable*()> table;
};

// Histories, positions and small choices kept in the settings file.
class WindowSettings {
public:
    virtual ~WindowSettings() = default;
    // Replaces the list of `box` by the history of `section` (its text stays).
    virtual void LoadHistory(const char* section, QComboBox& box) = 0;
    // Writes the text of `box` and then its list to the history of `section`.
    virtual void SaveHistory(const char* section, QComboBox& box) = 0;
    // Moves `window` to its saved position when that lies inside the desktop
    // work area; otherwise leaves it where it is.
    virtual void RestorePosition(const char* leftKey, const char* topKey, QWidget& window) = 0;
    // Saves the top left of the window's frame; a window never shown since
    // RestorePosition keeps the saved position.
    virtual void SavePosition(const char* leftKey, const char* topKey, const QWidget& window) = 0;
    virtual int ReadInt(const char* section, const char* key, int defaultValue) = 0;
    virtual void WriteInt(const char* section, const char* key, int value) = 0;
};
