/*
 * Builds the steps a checked message goes through in one view and creates the two windows that use
 * them. The steps hold references to the view, its state and its hooks, so they are valid only
 * while these live. The windows are destroyed through a chained hook or, at the latest, by their
 * owner's destructor.
 */
#include "gui/main/message_windows.h"

#include <QPointer>

#include "gui/common/ui_text.h"
#include "gui/main/log_settings_dialog.h"
#include "gui/main/result_tooltip.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/event_log_message_dialog.h"
#include "gui/messages/monitor_message_dialog.h"
#include "session/session_state.h"

CheckSteps ViewCheckSteps(CVexorinView& view, ViewHooks& hooks) {
    SessionState& state = view.State();
    CheckSteps steps;
    SetCompareAndLogSteps(
        steps, [&state] { return state.table.get(); }, state.results, state.log, view.Sink(),
        view.Text());
    // The message checked last explains the result cells' tooltips.
    QPointer<CResultTooltips> tips = ResultTooltipsOf(view);
    // Wraps the compare step set above, which is moved into the lambda before the assignment
    // replaces it. The message is remembered after the comparison, and not at all once the
    // tooltips object is gone.
    steps.compare = [compare = std::move(steps.compare), tips](const CCheckMessage& message) {
        compare(message);
        if (tips != nullptr) {
            tips->Remember(message);
        }
    };
    steps.redrawMainWindow = [&view] {
        view.RepaintResults();
        view.window()->repaint();
    };
    steps.verdict = [&view] { return view.VerdictText(); };
    // The hook is looked up at each call, so a handler plugged in after these steps were built is
    // still reached.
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
        SessionState& state = view.State();
        CheckSteps steps = ViewCheckSteps(view, hooks);
        help_ = steps.showHelp;
        monitor_ = new CMonitorMessageDlg(steps, settings_, view.Sink(), view.Text());
        eventLog_ = new CEventLogMessageDlg(steps, settings_, view.Sink(), view.Text());
        hooks.messageWindows[MONITOR_MESSAGE_WINDOW] = monitor_.data();
        hooks.messageWindows[EVENT_LOG_WINDOW] = eventLog_.data();

        hooks.logSettings = [this, &view, &state] {
            CLogSettingsDlg dialog(state.log, settings_, view.Sink(), view.Text(), help_, &view);
            if (dialog.exec() == QDialog::Accepted) {
                state.log = dialog.Values();
            }
        };
        // Chains onto the handler set before. If A was plugged in first and this one second, the
        // hook destroys these windows and then runs A.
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
        // Deleting a window clears its QPointer and deleting null does nothing, so both the hook
        // and the destructor may call this.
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

// The new object is not leaked: its constructor makes the view its parent, which deletes it.
ViewExtension MessageWindowsExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) { new MessageWindows(view, hooks); };
}
