// What the main window keeps of its view when the program ends: the column
// widths into the state, then the bar flags and the main window's geometry
// into the settings; then the view's windows go (and save their own places).
#pragma once

class CVexorinView;
class QMainWindow;
class SettingsStore;
struct SessionState;

class CViewStateSaver {
public:
    CViewStateSaver(CVexorinView& view, QMainWindow& frame, SessionState& state,
                    SettingsStore& store);

    // The widths of the fixed and the shown action columns; once.
    void SaveColumnWidths();
    // The bar flags and, unless the main window is minimised or maximised,
    // its geometry; then destroys the view's windows.
    void SaveWindowState();

private:
    CVexorinView& view_;
    QMainWindow& frame_;
    SessionState& state_;
    SettingsStore& store_;
    bool widthsSaved_ = false;
};
