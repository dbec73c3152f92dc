/*
 * Switches between the message windows held in the view's hooks, hiding the others before one is
 * shown. Show brings an already visible window forward; otherwise it hides the rest, runs the read
 * step for the Select Message slot, places the window and shows it. ShowReadList makes the same
 * switch to that slot without reading again.
 */
#include "gui/main/message_window_manager.h"

#include <QDialog>
#include <QMainWindow>

#include "gui/common/window_placement.h"
#include "gui/main/vexorin_view.h"

CMessageWindowManager::CMessageWindowManager(CVexorinView& view, QMainWindow& frame)
    : view_(view), frame_(frame) {}

void CMessageWindowManager::Show(int slot) {
    ViewHooks& hooks = view_.Hooks();
    QWidget* wanted = slot >= 0 && slot < 3 ? hooks.messageWindows[slot].data() : nullptr;
    if (wanted != nullptr && wanted->isVisible()) {
        QWidget* target = wanted;
        for (QDialog* sub : wanted->findChildren<QDialog*>()) {
            if (sub->isVisible()) {
                target = sub;
                break;
            }
        }
        target->raise();
        target->activateWindow();
        return;
    }
    // The Select Message slot goes on even when null, because its window is looked up again after
    // the read step.
    if (wanted == nullptr && slot != SELECT_MESSAGE_WINDOW) {
        view_.ShowNotAvailable();
        return;
    }
    for (auto& window : hooks.messageWindows) {
        if (window != nullptr && window != wanted && window->isVisible()) {
            window->hide();
        }
    }
    if (slot == SELECT_MESSAGE_WINDOW) {
        if (!hooks.readMessages) {
            view_.ShowNotAvailable();
            return;
        }
        if (!hooks.readMessages(&view_)) {
            return;
        }
        // Fetched again because the read step runs a modal dialog, and the window may be destroyed
        // meanwhile.
        wanted = hooks.messageWindows[SELECT_MESSAGE_WINDOW].data();
        if (wanted == nullptr) {
            return;
        }
    }
    PlaceFirstShow(*wanted);
    wanted->show();
    wanted->raise();
    wanted->activateWindow();
}

void CMessageWindowManager::ShowReadList() {
    ViewHooks& hooks = view_.Hooks();
    QWidget* wanted = hooks.messageWindows[SELECT_MESSAGE_WINDOW].data();
    if (wanted == nullptr) {
        return;
    }
    for (auto& window : hooks.messageWindows) {
        if (window != nullptr && window != wanted && window->isVisible()) {
            window->hide();
        }
    }
    PlaceFirstShow(*wanted);
    wanted->show();
    wanted->raise();
    wanted->activateWindow();
}

void CMessageWindowManager::PlaceFirstShow(QWidget& window) const {
    WatchFirstShow(window);
    if (WasShown(window) || HasSavedPlace(window)) {
        return;
    }
    const std::optional<QRect> work = PrimaryWorkArea();
    if (!work || !frame_.isVisible()) {
        return;
    }
    // The size the window takes at its first showing.
    window.ensurePolished();
    // Before the first showing, size() counts only if the window was resized explicitly. Otherwise
    // a hint of 300 by 200 with a minimum of 400 by 100 gives 400 by 200.
    const QSize size = window.testAttribute(Qt::WA_Resized)
                           ? window.size()
                           : window.sizeHint().expandedTo(window.minimumSize());
    // The rows are mapped to screen coordinates, the ones frameGeometry and move use for top-level
    // windows.
    const QWidget* rows = view_.viewport();
    const QRect rowsRect(rows->mapToGlobal(QPoint(0, 0)), rows->size());
    window.move(BesideMainWindow(*work, frame_.frameGeometry(), rowsRect, size));
}
