// The rule of the three message windows (Monitor Message, Windows Event Log,
// Select Message): at most one is visible, the command of a visible one
// brings it (or its open dialog) to the front, and a window shown for the
// first time without a saved place opens beside the main window, not over
// its rows.
#pragma once

class CVexorinView;
class QMainWindow;
class QWidget;

class CMessageWindowManager {
public:
    // The windows are the view's hooks; `frame` is the main window.
    CMessageWindowManager(CVexorinView& view, QMainWindow& frame);

    // The command of a window (a MessageWindowSlot). Select Message runs
    // Read Messages first and is shown only when that was confirmed.
    void Show(int slot);

private:
    // Puts a window that was never shown and has no saved place beside the
    // main window.
    void PlaceFirstShow(QWidget& window) const;

    CVexorinView& view_;
    QMainWindow& frame_;
};
