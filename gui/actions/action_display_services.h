// What the action displays need from the program around them: the saved
// window positions (the program's window settings) and the help.
#pragma once

#include <QString>
#include <functional>

#include "gui/common/message_window_services.h"

class QWidget;

struct ActionDisplayServices {
    // The saved window positions; none: the windows open where Qt puts them
    // and nothing is saved.
    WindowSettings* settings = nullptr;
    // Help for a context id.
    std::function<void(int context)> showHelp;
};

// Moves a top-level window to its saved position, when there is one and it
// lies inside the work area of a screen; the size stays.
void RestoreWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                           const char* topKey, QWidget& window);
// Saves the window's left and top screen position.
void SaveWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                        const char* topKey, const QWidget& window);
