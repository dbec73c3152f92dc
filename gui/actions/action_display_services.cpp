#include "gui/actions/action_display_services.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/codepage.h"
#include "platform/string_table.h"

QString ActionText(std::string_view bytes) { return QString::fromStdString(ToUtf8(bytes)); }

QString ActionResText(int id) { return ActionText(LoadResString(id)); }

void RestoreWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                           const char* topKey, QWidget& window) {
    int x = -1;
    int y = -1;
    if (!services.restorePosition || !services.restorePosition(leftKey, topKey, x, y)) {
        return;
    }
    const QPoint point(x, y);
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr || !screen->availableGeometry().contains(point)) {
        return;
    }
    window.move(point);
}

void SaveWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                        const char* topKey, const QWidget& window) {
    if (!services.savePosition) {
        return;
    }
    const QPoint corner = window.frameGeometry().topLeft();
    services.savePosition(leftKey, corner.x(), topKey, corner.y());
}
