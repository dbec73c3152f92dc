#include "gui/main/message_windows.h"

#include <QPointer>

#include "gui/main/log_settings_dialog.h"
#include "gui/main/shell_state.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/event_log_message_dialog.h"
#include "gui/messages/monitor_message_dialog.h"

int StoreWindowSettings::ReadInt(const char* section, const char* key, int defaultValue) {
    return store_.ReadInt(section, key, defaultValue);
}

void StoreWindowSettings::WriteInt(const char* section, const char* key, int value) {
    store_.WriteInt(section, key, value);
}

std::vector<std::string> StoreWindowSettings::LoadEntries(const std::string& section) {
    return store_.LoadHistory(section, state_.historyLength);
}

void StoreWindowSettings::SaveEntries(const std::string& section, const std::string& text,
                                      const std::vector<std::string>& list) {
    store_.SaveHistory(section, text, list, state_.historyLength);
}

bool StoreWindowSettings::ReadPosition(const std::string& leftKey, const std::string& topKey,
                                       int& x, int& y) {
    return store_.RestorePosition(leftKey, topKey, x, y);
}

void StoreWindowSettings::WritePosition(const std::string& leftKey, int x,
                                        const std::string& topKey, int y) {
    store_.SavePosition(leftKey, x, topKey, y);
}

CheckSteps ViewCheckSteps(CVexorinView& view, ViewHooks& hooks) {
    ShellState& state = view.State();
    CheckSteps steps;
    SetCompareAndLogSteps(
        steps, [&state] { return state.table.get(); }, state.results, state.log);
    steps.redrawMainWindow = [&view] {
        view.RepaintResults();
        view.window()->repaint();
    };
    steps.resetSearch = [&hooks] {
        if (hooks.resultsChanged) {
            hooks.resultsChanged();
        }
    };
    steps.showHelp = [&hooks](int context) {
        if (hooks.help) {
            hooks.help(context);
        }
    };
    return steps;
}

namespace {

// What one view owns of this: the settings adapter and the two windows.
// A child of the view, so it goes with it at the latest.
class MessageWindows : public QObject {
public:
    MessageWindows(CVexorinView& view, ViewHooks& hooks)
        : QObject(&view), settings_(view.Store(), view.State()) {
        ShellState& state = view.State();
        CheckSteps steps = ViewCheckSteps(view, hooks);
        help_ = steps.showHelp;
        monitor_ = new CMonitorMessageDlg(steps, settings_);
        eventLog_ = new CEventLogMessageDlg(steps, settings_);
        hooks.messageWindows[MONITOR_MESSAGE_WINDOW] = monitor_.data();
        hooks.messageWindows[EVENT_LOG_WINDOW] = eventLog_.data();

        hooks.logSettings = [this, &view, &state] {
            CLogSettingsDlg dialog(state.log, settings_, help_, &view);
            if (dialog.exec() == QDialog::Accepted) {
                state.log = dialog.Values();
            }
        };
        auto previous = std::move(hooks.destroyWindows);
        hooks.destroyWindows = [this, previous] {
            Destroy();
            if (previous) {
                previous();
            }
        };
    }
    ~MessageWindows() override { Destroy(); }

    // Destroying a window saves its position and choices.
    void Destroy() {
        delete monitor_.data();
        delete eventLog_.data();
    }

private:
    StoreWindowSettings settings_;
    std::function<void(int)> help_;
    QPointer<CMonitorMessageDlg> monitor_;
    QPointer<CEventLogMessageDlg> eventLog_;
};

}  // namespace

void RegisterMessageWindows() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterViewExtension(
        [](CVexorinView& view, ViewHooks& hooks) { new MessageWindows(view, hooks); });
}
