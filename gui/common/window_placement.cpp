/*
 * Decides where windows open and whether a saved corner can still be used, going by the screens Qt
 * reports. What is known about a window, that it was shown or was put at a saved place, is kept as
 * dynamic properties on the window itself and goes away with it. WatchFirstShow has to be called
 * before a window hides again, or WasShown forgets the showing. The rectangle functions only
 * calculate from their arguments, while MoveToSavedCorner and KeepOnScreen move the window.
 */
#include "gui/common/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr const char* kShownProperty = "vexorinWasShown";
constexpr const char* kPlacedProperty = "vexorinSavedPlace";
constexpr const char* kWatcherName = "vexorinFirstShowWatcher";

// Sets the property on its window at the first show event, then goes.
class FirstShowWatcher final : public QObject {
public:
    // The window is the parent, so a watcher whose window is never shown is deleted with it.
    explicit FirstShowWatcher(QWidget& window) : QObject(&window) {
        setObjectName(QString::fromLatin1(kWatcherName));
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->setProperty(kShownProperty, true);
            watched->removeEventFilter(this);
            // Deletion waits for the event loop because this object is still running its own event
            // filter.
            deleteLater();
        }
        // The show event is passed on, so the window handles it as usual.
        return false;
    }
};

}  // namespace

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
    // QRect::right() is x + width - 1, so the exclusive edges are added up here: x 0 and width
    // 1920 give 1920, not 1919.
    return WorkArea{area->x(), area->y(), area->x() + area->width(), area->y() + area->height()};
}

bool IsOnScreen(const QPoint& corner) {
    const QScreen* screen = QGuiApplication::screenAt(corner);
    // screenAt goes by the whole screen, so the second test turns down a corner under a taskbar or
    // panel.
    return screen != nullptr && screen->availableGeometry().contains(corner);
}

bool MoveToSavedCorner(QWidget& window, const QPoint& corner) {
    if (!IsOnScreen(corner)) {
        return false;
    }
    window.move(corner);
    window.setProperty(kPlacedProperty, true);
    return true;
}

QPoint SavedCorner(const QWidget& window) { return window.frameGeometry().topLeft(); }

void WatchFirstShow(QWidget& window) {
    if (window.isVisible()) {
        window.setProperty(kShownProperty, true);
        return;
    }
    // The lookup by name keeps a second call from adding another watcher while one is still
    // waiting.
    if (window.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new FirstShowWatcher(window);
    }
}

bool WasShown(const QWidget& window) {
    // A property that was never set reads as an invalid QVariant, which toBool() turns into false.
    return window.isVisible() || window.property(kShownProperty).toBool();
}

bool HasSavedPlace(const QWidget& window) { return window.property(kPlacedProperty).toBool(); }

QPoint BesideMainWindow(const QRect& work, const QRect& frame, const QRect& rows,
                        const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    // A coordinate moved into [low, high]; low wins when the window is
    // larger than the room.
    auto clamp = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    const int top = clamp(rows.top(), work.top(), work.bottom() + 1 - h);
    const int left = clamp(frame.left(), work.left(), work.right() + 1 - w);
    const bool fitsHigh = h <= work.height();
    const bool fitsWide = w <= work.width();
    // The window would cover frame.right() + 1 to frame.right() + w. With the frame's right at
    // 804, w 400 and the work area's right at 1919, it ends at 1204 and opens at 805.
    if (fitsHigh && frame.right() + w <= work.right()) {
        return QPoint(frame.right() + 1, top);
    }
    if (fitsHigh && frame.left() - w >= work.left()) {
        return QPoint(frame.left() - w, top);
    }
    if (fitsWide && frame.bottom() + h <= work.bottom()) {
        return QPoint(left, frame.bottom() + 1);
    }
    if (fitsWide && frame.top() - h >= work.top()) {
        return QPoint(left, frame.top() - h);
    }
    // For a window larger than the work area, max keeps its top left corner inside, so it
    // overflows to the right and below.
    return QPoint(std::max(work.left(), work.right() + 1 - w),
                  std::max(work.top(), work.bottom() + 1 - h));
}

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

QRect FirstMainWindowRect(const QRect& work) {
    constexpr int kLeastWidth = 705;
    constexpr int kLeastHeight = 480;
    // The outer min wins over the least size: a work area 1920 wide gives 1440, 800 gives 705, and
    // 640 gives 640.
    const int w = std::min(work.width(), std::max(kLeastWidth, work.width() * 3 / 4));
    const int h = std::min(work.height(), std::max(kLeastHeight, work.height() * 3 / 4));
    return QRect(work.x() + (work.width() - w) / 2, work.y() + (work.height() - h) / 2, w, h);
}

void KeepOnScreen(QWidget& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect work = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    if (work.isEmpty() || work.contains(frame)) {
        return;
    }
    // What the frame adds around the client area.
    const QSize decoration = frame.size() - window.size();
    if (frame.height() > work.height() || frame.width() > work.width()) {
        window.resize(std::min(window.width(), work.width() - decoration.width()),
                      std::min(window.height(), work.height() - decoration.height()));
        // The resize changes the frame, and the corner limits below depend on its new size.
        frame = window.frameGeometry();
    }
    QPoint corner = frame.topLeft();
    // std::clamp needs its low bound not above its high one; the max guarantees this when the
    // frame is still wider than the work area, for instance because of the window's minimum size.
    corner.setX(std::clamp(corner.x(), work.left(),
                           std::max(work.left(), work.right() + 1 - frame.width())));
    corner.setY(std::clamp(corner.y(), work.top(),
                           std::max(work.top(), work.bottom() + 1 - frame.height())));
    // QWidget::move places the frame's corner, not the client area's, so the frame's top left can
    // be passed as it is.
    window.move(corner);
}
