// The program's own pictures, painted in code: the toolbar icons (16 x 16,
// one per command), the application icon and the logo of the status bar.
#pragma once

#include <QIcon>
#include <QPixmap>

// The toolbar picture of a command (1201, 32771, 32777, 32778, 32780, 32781,
// 32782, 32791, 32776); a null icon for any other.
QIcon ToolbarIcon(int command);
// The application icon (main window and dialogs).
QIcon AppIcon();
// The logo painted at the right end of the status bar: 125 x 20 pixels,
// transparent where it has no colour.
QPixmap LogoPixmap();

constexpr int kLogoWidth = 125;
constexpr int kLogoHeight = 20;
