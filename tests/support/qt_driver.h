// Driving real widgets from a QtTest: finding controls by their id (object
// name), the control that has the focus, and acting on a modal dialog as
// soon as it is up.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <type_traits>

// The id (object name) of the control that has the focus in `window`, or in
// the application when `window` is null: the focus widget or the nearest of
// its parents with a numeric object name (a combo box's line edit answers
// for its combo box).
inline QString FocusedControlId(QWidget* window = nullptr) {
    QWidget* focus = window != nullptr ? window->focusWidget() : QApplication::focusWidget();
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        bool number = false;
        w->objectName().toInt(&number);
        if (number) {
            return w->objectName();
        }
    }
    return QString();
}

// The control `id` below `root`; the test stops when there is none.
template <typename T>
T* Control(const QWidget* root, const char* id) {
    T* control = root->findChild<T*>(QString::fromLatin1(id));
    if (control == nullptr) {
        qFatal("control %s not found", id);
    }
    return control;
}
template <typename T>
T* Control(const QWidget& root, const char* id) {
    return Control<T>(&root, id);
}

// Runs `action` on the modal dialog that the next call opens, once it is the
// active window (keys reach its shortcuts only then). `action` takes the
// dialog as QWidget* or QWidget&; the test stops when no dialog opens.
template <typename Action>
void WhenModalOpens(Action action) {
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            qFatal("no modal dialog opened");
        }
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal) ||
            !QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; })) {
            qWarning("the modal dialog did not become active");
        }
        if constexpr (std::is_invocable_v<Action, QWidget&>) {
            action(*modal);
        } else {
            action(modal);
        }
    });
}

// Runs `action` on the modal dialog of type `Dialog` that the next call
// opens; nothing happens when another kind of window (or none) comes up.
template <typename Dialog, typename Action>
void WhenDialogOpens(Action action) {
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            qWarning("the expected dialog did not open");
            return;
        }
        action(*dialog);
    });
}
