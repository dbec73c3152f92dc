/*
 * Lets the user type or pick a monitor message and keeps the record in step with the edit text.
 * Each change of the text goes to OnMessageEdited, which splits it into record_ and refreshes the
 * attribute list; Check then compares the record as it stands and stores the text in the history.
 * While code changes the combo box itself, reloading_ is set so that the resulting signals are
 * ignored. Showing the window by command resets the record and starts from the first history
 * entry.
 */
#include "gui/messages/monitor_message_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "platform/string_table.h"

namespace {

constexpr int kHelpContext = 8415;
constexpr int kMaxMessageChars = 2048;
constexpr const char* kHistory = "EVTLOG_SYSLOGMSG";

}  // namespace

CMonitorMessageDlg::CMonitorMessageDlg(CheckSteps steps, WindowSettings& settings,
                                       MessageSink& sink, const TextContext& text)
    : CMessageSettingsWindow("133", kHelpContext, std::move(steps), settings, sink, text) {
    setWindowTitle(ResQString(133000));

    message_ = new QComboBox;
    message_->setObjectName("3001");
    message_->setEditable(true);
    message_->setInsertPolicy(QComboBox::NoInsert);
    message_->lineEdit()->setMaxLength(kMaxMessageChars);
    message_->setMinimumContentsLength(40);
    message_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* label = new QLabel(ResQString(133002));
    label->setBuddy(message_);

    auto* specify = new QGroupBox(ResQString(133001));
    auto* row = new QHBoxLayout(specify);
    row->addWidget(label);
    row->addWidget(message_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(specify);
    layout->addLayout(MakeAttributeArea("3003", "3004", "2"));

    // Every keystroke and every choice from the list changes the edit text.
    connect(message_, &QComboBox::editTextChanged, this, [this] {
        // Reloading the list can change the edit text several times; parsing those passing values
        // would overwrite the record and its display mode.
        if (!reloading_) {
            OnMessageEdited();
        }
    });

    ReloadHistory();
    // Needs the attribute list, which MakeAttributeArea has created above.
    RefreshAttributes();
    settings_.RestorePosition("MsgSetMonLeft", "MsgSetMonTop", *this);
}

// The position is saved on destruction, not on Cancel, which merely hides the window.
CMonitorMessageDlg::~CMonitorMessageDlg() {
    settings_.SavePosition("MsgSetMonLeft", "MsgSetMonTop", *this);
}

// Puts the text from before the reload back into the edit field, whatever loading the list did to
// it.
void CMonitorMessageDlg::ReloadHistory() {
    reloading_ = true;
    const QString text = message_->currentText();
    settings_.LoadHistory(kHistory, *message_);
    message_->setEditText(text);
    reloading_ = false;
}

void CMonitorMessageDlg::showEvent(QShowEvent* event) {
    CMessageSettingsWindow::showEvent(event);
    if (event->spontaneous()) {
        return;  // the window manager showing it again, not the command
    }
    reloading_ = true;
    if (message_->count() > 0) {
        message_->setCurrentIndex(0);
    }
    reloading_ = false;
    std::string empty;
    // Resets the parts that OnMessageEdited leaves alone, so values chosen with Set... do not
    // carry over to the next opening. Text, label and error type follow below from the edit text.
    record_.SetMonitorMessage(
        text_, empty, nullptr, std::string(), 0,
        MSGSET_HOST | MSGSET_EVENTTYPE | MSGSET_MSGTYPE | MSGSET_DISPMODE | MSGSET_NUMBER);
    // Has to follow the call above, whose mask covers the event type too.
    record_.m_eventType.Set(-3, text_.Text(31000));
    // Called by hand because reloading_ held back the signal of the index change.
    OnMessageEdited();
    MakeCheckDefault();
    message_->setFocus();
}

// The mask limits the update to text, label and error type, so host, event type, message type and
// number set in the dialog survive typing.
void CMonitorMessageDlg::OnMessageEdited() {
    std::string text = ToCodePage(message_->currentText());
    // Read before the update, which may replace the error type, so that the two kinds can be
    // compared.
    const int previousKind = record_.m_errorType.Kind();
    record_.SetMonitorMessage(text_, text, nullptr, std::string(), 0,
                              MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    if (record_.m_errorType.Kind() != previousKind) {
        // The display mode follows a change of the error type only, so that a
        // mode set with Set... survives edits that keep the error type.
        record_.DeriveDisplayMode();
    }
    RefreshAttributes();
}

// Every edit has already been carried into record_, so the comparison needs no parsing here. An
// empty text is compared as well but not stored in the history.
void CMonitorMessageDlg::OnCheck() {
    const QString text = message_->currentText();
    CompareRecord();
    if (!text.isEmpty()) {
        settings_.SaveHistory(kHistory, *message_);
        // The signals stay blocked while the list is reloaded, so the record just compared keeps
        // its attributes. Should the history come back empty, the checked text is put back by
        // hand.
        reloading_ = true;
        settings_.LoadHistory(kHistory, *message_);
        if (message_->count() > 0) {
            message_->setCurrentIndex(0);
        } else {
            message_->setEditText(text);
        }
        reloading_ = false;
    }
}
