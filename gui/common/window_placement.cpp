#include "gui/common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::optional<QRect> PrimaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    const QRect area = screen->availableGeometry();
    return area.isValid() ? area : screen->geometry();
}

std::optional<WorkArea> DesktopWorkArea() {
    const std::optional<QRect> area = PrimaryWorkArea();
    if (!area) {
        return std::nullopt;
    }
    return WorkArea{area->x(), area->y(), area->x() + area->width(), area->y() + area->height()};
}

bool IsOnScreen(const QPoint& corner) {
    const QScreen* screen = QGuiApplication::screenAt(corner);
    return screen != nullptr && screen->availableGeometry().contains(corner);
}

bool MoveToSavedCorner(QWidget& window, const QPoint& corner) {
    if (!IsOnScreen(corner)) {
        return false;
    }
    window.move(corner);
    return true;
}

QPoint SavedCorner(const QWidget& window) { return window.frameGeometry().topLeft(); }

QRect MainWindowRect(const QRect& work, int left, int top, int width, int height) {
    constexpr int kDefaultWidth = 705;
    constexpr int kDefaultHeight = 480;
    const int workLeft = work.x();
    const int workTop = work.y();
    const int workRight = work.x() + work.width();
    const int workBottom = work.y() + work.height();
    const int w = width > 0 && width < work.width() ? width : kDefaultWidth;
    const int h = height > 0 && height < work.height() ? height : kDefaultHeight;
    if (left < workLeft || left > workRight || top < workTop || top > workBottom) {
        left = (workRight - workLeft) / 2 - w / 2;
        top = (workBottom - workTop) / 2 - h / 2;
    }
    return QRect(left, top, w, h);
}
