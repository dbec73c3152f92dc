#include "gui/main/read_messages.h"

#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include "gui/common/ui_text.h"
#include "gui/main/file_chooser.h"
#include "gui/main/message_windows.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/read_messages_dialog.h"
#include "gui/messages/select_message_dialog.h"
#include "session/resource_places.h"
#include "session/session_state.h"

namespace {

// What one view owns of this: the settings adapter and the window. A child
// of the view, so it goes with it at the latest.
class ReadMessagesCommand : public QObject {
public:
    ReadMessagesCommand(CVexorinView& view, ViewHooks& hooks)
        : QObject(&view),
          settings_(view.Store(), view.State()),
          sink_(view.Sink()),
          text_(view.Text()) {
        SessionState& state = view.State();
        CheckSteps steps = ViewCheckSteps(view, hooks);
        select_ = new CSelectMsgDlg(steps, settings_, view.Sink(), view.Text());
        hooks.messageWindows[SELECT_MESSAGE_WINDOW] = select_.data();

        ReadMsgServices services;
        services.languageMode = state.languageMode;
        services.showHelp = steps.showHelp;
        services.chooseFile = [](QWidget* parent, const QString& start, const QString& filter) {
            return DefaultFileChooser().ChooseFile(parent, start, filter, true);
        };
        // While the examples' table is loaded, Browse opens among the examples.
        services.browseFallback = [&state] {
            std::optional<std::string> start =
                ExamplesBrowseStart(FileSystemPath(state.definitionPath), FindExamplesDirectory());
            return start ? QFile::decodeName(QByteArray::fromStdString(*start)) : QString();
        };
        hooks.readMessages = [this, services, &state](QWidget* parent) {
            return Read(services, state, parent, QString(), -1);
        };
        hooks.readFile = [this, services, &state](QWidget* parent, const QString& file,
                                                  int choice) {
            return Read(services, state, parent, file, choice);
        };
        auto previous = std::move(hooks.destroyWindows);
        hooks.destroyWindows = [this, previous] {
            Destroy();
            if (previous) {
                previous();
            }
        };
    }
    ~ReadMessagesCommand() override { Destroy(); }

    // Runs Read Messages; with a file, filled in (and read at once when its
    // kind is known).
    bool Read(const ReadMsgServices& services, SessionState& state, QWidget* parent,
              const QString& file, int choice) {
        ReadMsgServices now = services;
        now.languageMode = state.languageMode;
        CReadMsgDlg dialog(settings_, sink_, text_, now, parent);
        bool accepted = false;
        if (!file.isEmpty()) {
            dialog.Preset(
                choice < 0 ? CReadMsgDlg::kSyslog : static_cast<CReadMsgDlg::Choice>(choice), file);
            // Read at once unless the kind needs options the user sets (the
            // event-viewer CSV's log, the monitoring log's label).
            if (choice >= 0 && choice != CReadMsgDlg::kEventCsv &&
                choice != CReadMsgDlg::kMonitorLog) {
                dialog.accept();
                accepted = dialog.result() == QDialog::Accepted;
            }
        }
        if (!accepted && dialog.exec() != QDialog::Accepted) {
            return false;
        }
        if (select_ == nullptr) {
            return false;
        }
        std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
        if (!list) {
            return false;
        }
        // Records of an .evtx file that could not be read: said in the
        // status bar of the main window.
        if (!dialog.SkippedText().isEmpty() && parent != nullptr) {
            if (auto* frame = qobject_cast<QMainWindow*>(parent->window())) {
                frame->statusBar()->showMessage(dialog.SkippedText());
            }
        }
        select_->ShowList(std::move(list));
        return true;
    }

    // Destroying the window saves its position and frees any list it holds.
    void Destroy() { delete select_.data(); }

private:
    StoreWindowSettings settings_;
    MessageSink& sink_;
    const TextContext& text_;
    QPointer<CSelectMsgDlg> select_;
};

}  // namespace

ViewExtension ReadMessagesExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) { new ReadMessagesCommand(view, hooks); };
}
