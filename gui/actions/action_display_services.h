// What the action displays need from the program around them: the saved
// window positions of the settings file and the help.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

struct ActionDisplayServices {
    // A saved position; false when there is none usable.
    std::function<bool(const std::string& leftKey, const std::string& topKey, int& x, int& y)>
        restorePosition;
    std::function<void(const std::string& leftKey, int x, const std::string& topKey, int y)>
        savePosition;
    // Help for a context id.
    std::function<void(int context)> showHelp;
};

// Bytes in the active code page as widget text.
QString ActionText(std::string_view bytes);
// A string resource as widget text.
QString ActionResText(int id);

// Moves a top-level window to its saved position, when there is one and it
// lies inside the work area of a screen; the size stays.
void RestoreWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                           const char* topKey, QWidget& window);
// Saves the window's left and top screen position.
void SaveWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                        const char* topKey, const QWidget& window);
