/*
 * Plugs the Replay command into the view's hooks and keeps one replay window per view, made at the
 * first use that finds messages. The window's services fetch the table and the messages at each
 * call, so they follow a newly read list. In the other direction, listMessages narrows Select
 * Message to the given messages and brings it up.
 */
#include "gui/main/replay_command.h"
#include "gui/common/ui_text.h"

#include <QFileDialog>
#include <QPointer>

#include "gui/common/combo_history_settings.h"
#include "gui/main/file_chooser.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_window_manager.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/select_message_dialog.h"
#include "gui/replay/replay_window.h"
#include "platform/message_box.h"
#include "session/session_state.h"

namespace {

constexpr int kNoMessagesRead = 172027;

// What one view owns of this: the settings adapter and the window.
class ReplayCommand : public QObject {
public:
    ReplayCommand(CVexorinView& view, ViewHooks& hooks)
        : QObject(&view), view_(view), hooks_(hooks), settings_(view.Store(), view.State()) {
        hooks.replay = [this] { Show(); };
        auto previous = std::move(hooks.destroyWindows);
        hooks.destroyWindows = [this, previous] {
            delete window_.data();
            if (previous) {
                previous();
            }
        };
    }
    // The window's parent is the view's top-level window, not this object, so it must be deleted
    // here: its services capture this object and must not be called after it is gone.
    ~ReplayCommand() override { delete window_.data(); }

private:
    // Looked up at each call because another extension fills the slot. The cast gives null for an
    // empty slot or a window of another class.
    CSelectMsgDlg* Select() const {
        return qobject_cast<CSelectMsgDlg*>(hooks_.messageWindows[SELECT_MESSAGE_WINDOW].data());
    }

    void Show() {
        CSelectMsgDlg* select = Select();
        if (select == nullptr || select->List() == nullptr || select->List()->items.empty()) {
            ShowMessage(view_.Sink(), view_.Text().Strings(), kNoMessagesRead,
                        MsgIcon::Information);
            return;
        }
        if (window_ == nullptr) {
            window_ = new CReplayWindow(Services(), settings_, view_.Sink(), view_.Text(),
                                        view_.window());
            // With this flag the child widget opens as a window of its own. It is set before show
            // because changing the flags hides a visible widget.
            window_->setWindowFlag(Qt::Window);
        }
        // Needed on each command, since a kept window may date from an earlier list.
        window_->Update();
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    ReplayWindowServices Services() {
        ReplayWindowServices s;
        SessionState& state = view_.State();
        s.table = [&state] { return state.table.get(); };
        s.messages = [this] {
            std::vector<const CCheckMessage*> messages;
            if (CSelectMsgDlg* select = Select(); select != nullptr && select->List() != nullptr) {
                // The pointers do not own the messages and are good only while the list keeps its
                // items.
                for (const auto& item : select->List()->items) messages.push_back(item.get());
            }
            return messages;
        };
        s.listMessages = [this](const std::vector<const CCheckMessage*>& messages) {
            CSelectMsgDlg* select = Select();
            if (select == nullptr) {
                return;
            }
            select->ShowOnly(messages);
            // ShowReadList hides the other message windows and does not run Read Messages again,
            // as the Select Message command would. A view outside a CMainFrame just shows the
            // window.
            if (auto* frame = qobject_cast<CMainFrame*>(view_.window())) {
                frame->MessageWindows().ShowReadList();
            } else {
                select->show();
            }
        };
        s.chooseCalendar = [](QWidget* parent, const QString& start, const QString& filter) {
            return DefaultFileChooser().ChooseFile(parent, FileBrowseStart(start), filter, true);
        };
        s.chooseExport = [](QWidget* parent, const QString& filter) {
            return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
        };
        s.showHelp = [this](int context) {
            if (hooks_.help) {
                hooks_.help(context);
            }
        };
        return s;
    }

    CVexorinView& view_;
    ViewHooks& hooks_;
    StoreWindowSettings settings_;
    QPointer<CReplayWindow> window_;
};

}  // namespace

ViewExtension ReplayExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) { new ReplayCommand(view, hooks); };
}
