// Where windows go on the screens: the one place that decides whether a saved
// position is still on a screen, and where the main window opens.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

#include "session/settings.h"

class QWidget;

// The work area of the primary screen (its whole geometry when the work area
// is not valid); none without a screen.
std::optional<QRect> PrimaryWorkArea();
// The same as the settings file's position check sees it (right and bottom
// exclusive).
std::optional<WorkArea> DesktopWorkArea();

// Whether a saved top-left corner lies inside the work area of some screen.
bool IsOnScreen(const QPoint& corner);
// Moves `window` to a saved corner when it lies on a screen; otherwise the
// window stays where it is. The size never changes.
bool MoveToSavedCorner(QWidget& window, const QPoint& corner);
// The corner that is saved for a window: the top left of its frame.
QPoint SavedCorner(const QWidget& window);

// From now on notes when `window` is first shown. A window that was never
// shown in a run has no place of its own (its frame sits at 0,0), so its
// saved position must stay as it was.
void WatchFirstShow(QWidget& window);
// Whether `window` was shown since WatchFirstShow (or is visible now).
bool WasShown(const QWidget& window);
// Whether MoveToSavedCorner put `window` at a saved place.
bool HasSavedPlace(const QWidget& window);

// Where a window of `size` opens that must not hide the rows of the main
// window: beside the main window's frame (right, then left, each level with
// the rows' top), else below or above it, all inside the work area; where
// none fits, in the work area's bottom right corner, away from the first
// rows and columns. Gives the top left of the window's frame.
QPoint BesideMainWindow(const QRect& work, const QRect& frame, const QRect& rows,
                        const QSize& size);

// The main window's geometry from the saved one: a width or height that is
// not positive or does not fit the work area gives 705 by 480, and a corner
// outside the work area (edges included) centres the window on it.
QRect MainWindowRect(const QRect& work, int left, int top, int width, int height);

// The main window's geometry at a first start (no size saved): three
// quarters of the work area each way, at least 705 by 480 and at most the
// work area, centred on it.
QRect FirstMainWindowRect(const QRect& work);

// Moves (and if need be shrinks) `window` so that its frame lies inside the
// work area of the screen it is on; a window wholly inside stays.
void KeepOnScreen(QWidget& window);
