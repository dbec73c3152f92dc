#include "gui/actions/action_display_services.h"

#include <QWidget>

#include "gui/common/window_placement.h"

void RestoreWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                           const char* topKey, QWidget& window) {
    int x = -1;
    int y = -1;
    if (!services.restorePosition || !services.restorePosition(leftKey, topKey, x, y)) {
        return;
    }
    (void)MoveToSavedCorner(window, QPoint(x, y));
}

void SaveWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                        const char* topKey, const QWidget& window) {
    if (!services.savePosition) {
        return;
    }
    const QPoint corner = SavedCorner(window);
    services.savePosition(leftKey, corner.x(), topKey, corner.y());
}
