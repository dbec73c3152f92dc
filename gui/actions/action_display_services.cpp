/*
 * Passes a window and its pair of position keys on to the window settings, and does nothing when
 * the services carry no settings.
 */
#include "gui/actions/action_display_services.h"

#include <QWidget>

void RestoreWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                           const char* topKey, QWidget& window) {
    if (services.settings != nullptr) {
        services.settings->RestorePosition(leftKey, topKey, window);
    }
}

void SaveWindowPosition(const ActionDisplayServices& services, const char* leftKey,
                        const char* topKey, const QWidget& window) {
    if (services.settings != nullptr) {
        services.settings->SavePosition(leftKey, topKey, window);
    }
}
