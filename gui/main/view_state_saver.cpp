/*
 * Copies the column widths and the frame's geometry from the live widgets into the session state,
 * hands that state to the store, and only then destroys the view's windows.
 */
#include "gui/main/view_state_saver.h"

#include <QMainWindow>

#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "session/settings_store.h"

CViewStateSaver::CViewStateSaver(CVexorinView& view, QMainWindow& frame, SessionState& state,
                                 SettingsStore& store)
    : view_(view), frame_(frame), state_(state), store_(store) {}

void CViewStateSaver::SaveColumnWidths() {
    if (widthsSaved_) {
        return;
    }
    widthsSaved_ = true;
    const int columns = view_.TableModel()->columnCount();
    if (columns < kFixedColumns) {
        return;
    }
    for (int c = 0; c < kFixedColumns; ++c) {
        state_.fixedColumnWidths[c] = view_.columnWidth(c);
    }
    for (auto& entry : state_.actionColumns) {
        if (!entry.shown) {
            continue;
        }
        // The first shown entry beyond the model's columns ends the loop; it and the entries after
        // it keep their widths.
        if (entry.columnIndex >= columns) {
            break;
        }
        entry.width = view_.columnWidth(entry.columnIndex);
    }
}

void CViewStateSaver::SaveWindowState() {
    bool geometry = false;
    // Minimised or maximised bounds would replace the normal ones, so they are skipped. The
    // position includes the window frame, the size excludes it.
    if (!frame_.isMinimized() && !frame_.isMaximized()) {
        const QRect frameRect = frame_.frameGeometry();
        state_.mainLeft = frameRect.x();
        state_.mainTop = frameRect.y();
        state_.mainWidth = frame_.width();
        state_.mainHeight = frame_.height();
        geometry = true;
    }
    store_.SaveWindowState(state_, geometry);
    ViewHooks& hooks = view_.Hooks();
    if (hooks.destroyWindows) {
        hooks.destroyWindows();
    }
}
