/*
 * Keeps a monitor message record in step with the controls of an event-log form and compares it on
 * Check. Each change by the user runs Rebuild, which validates the event ID and sets the record
 * again; OnCheck refuses incomplete input, compares, then saves the histories. `updating_` is
 * raised while code changes the controls, so that their signals do not rebuild. `texts_` and the
 * two position members hold what is put back at the next showing, apart from what the controls
 * show now.
 */
#include "gui/messages/event_log_message_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "platform/message_box.h"

namespace {

constexpr int kHelpContext = 8414;
constexpr int kMaxEventId = 65535;
// A list position, not a log kind: kLogKinds maps position 2 to kind 1.
constexpr int kSecurityLogPosition = 2;

constexpr const char* kSection = "QELT_MSETEVTLOG";
// This table and the two after it are indexed by TextField, so their order must follow that enum.
constexpr const char* kHistories[] = {"ATTRI_EVTID", "EVTLOG_SOURCE", "EVTLOG_CLSTYPE",
                                      "EVTLOG_EXPLAIN"};
constexpr const char* kIds[] = {"3051", "3054", "3055", "3053"};
constexpr int kLimits[] = {5, 253, 64, 1024};

// Positions of the log-type list → log kind (0 application, 1 security,
// 2 system), and of the type list → Windows event type.
constexpr int kLogKinds[] = {0, 2, 1};
constexpr int kEventTypes[] = {1, 2, 4, 8, 16, 0};

template <std::size_t N>
int ValueAt(const int (&values)[N], int position) {
    // A list without a selection counts as its first position.
    if (position < 0 || position >= static_cast<int>(N)) {
        position = 0;
    }
    return values[position];
}

// Positions 3 and 4 stand for 8 and 16 in kEventTypes, the success and failure audits of Windows;
// reordering that table means changing this test.
bool IsAudit(int typePosition) { return typePosition == 3 || typePosition == 4; }

}  // namespace

CEventLogMessageDlg::CEventLogMessageDlg(CheckSteps steps, WindowSettings& settings,
                                         MessageSink& sink, const TextContext& text)
    : CMessageSettingsWindow("134", kHelpContext, std::move(steps), settings, sink, text) {
    setWindowTitle(ResQString(134000));

    logType_ = new QComboBox;
    logType_->setObjectName("3050");
    logType_->addItems({ResQString(134020), ResQString(134021), ResQString(134022)});
    type_ = new QComboBox;
    type_->setObjectName("3052");
    type_->addItems({ResQString(134030), ResQString(134031), ResQString(134032), ResQString(134033),
                     ResQString(134034), ResQString(134035)});
    for (int i = 0; i < kTextCount; ++i) {
        boxes_[i] = new QComboBox;
        boxes_[i]->setObjectName(kIds[i]);
        boxes_[i]->setEditable(true);
        boxes_[i]->setInsertPolicy(QComboBox::NoInsert);
        boxes_[i]->lineEdit()->setMaxLength(kLimits[i]);
    }
    boxes_[kEventId]->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), boxes_[kEventId]));

    auto* specify = new QGroupBox(ResQString(134001));
    auto* grid = new QGridLayout(specify);
    auto addRow = [grid](int row, const QString& text, QComboBox* box) {
        auto* label = new QLabel(text);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    addRow(0, ResQString(134010), logType_);
    addRow(1, ResQString(134011), boxes_[kEventId]);
    addRow(2, ResQString(134012), boxes_[kSource]);
    addRow(3, ResQString(134013), type_);
    addRow(4, ResQString(134014), boxes_[kCategory]);
    addRow(5, ResQString(134015), boxes_[kDescription]);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(specify);
    layout->addLayout(MakeAttributeArea("3057", "3058", "3059"));

    for (int i = 0; i < kTextCount; ++i) {
        // A text edit sets just the text, label and error type again; the other attributes are not
        // in the mask.
        connect(boxes_[i], &QComboBox::editTextChanged, this, [this] {
            if (!updating_) {
                Rebuild(0);
            }
        });
    }
    // The monitored event type follows the log, the display mode the type.
    connect(logType_, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating_) {
            Rebuild(MSGSET_EVENTTYPE);
        }
    });
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating_) {
            Rebuild(MSGSET_DISPMODE);
        }
    });

    // The signals are already connected, so without the flag each loaded value would start a
    // Rebuild on half-filled controls.
    updating_ = true;
    for (int i = 0; i < kTextCount; ++i) {
        settings_.LoadHistory(kHistories[i], *boxes_[i]);
        texts_[i] = boxes_[i]->count() > 0 ? boxes_[i]->itemText(0) : QString();
    }
    logTypePosition_ = settings_.ReadInt(kSection, "logtype", 0);
    typePosition_ = settings_.ReadInt(kSection, "type", 0);
    // A stored position outside the list leaves it without a selection.
    logType_->setCurrentIndex(logTypePosition_ < logType_->count() ? logTypePosition_ : -1);
    type_->setCurrentIndex(typePosition_ < type_->count() ? typePosition_ : -1);
    updating_ = false;
    RefreshAttributes();
    settings_.RestorePosition("MsgSetWinLeft", "MsgSetWinTop", *this);
}

CEventLogMessageDlg::~CEventLogMessageDlg() {
    // These positions change on a completed Check, not on each selection, so a choice that was
    // never checked is not saved.
    settings_.WriteInt(kSection, "logtype", logTypePosition_);
    settings_.WriteInt(kSection, "type", typePosition_);
    settings_.SavePosition("MsgSetWinLeft", "MsgSetWinTop", *this);
}

// Called at the start of a Check, so even texts that are then refused come back at the next
// showing.
void CEventLogMessageDlg::TakeTexts() {
    for (int i = 0; i < kTextCount; ++i) {
        texts_[i] = boxes_[i]->currentText();
    }
}

// Leaves `updating_` false on return; a caller with more controls to set must raise it again, as
// showEvent does.
void CEventLogMessageDlg::PutTexts() {
    updating_ = true;
    for (int i = 0; i < kTextCount; ++i) {
        boxes_[i]->setEditText(texts_[i]);
    }
    updating_ = false;
}

void CEventLogMessageDlg::showEvent(QShowEvent* event) {
    CMessageSettingsWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; returning here keeps edits not yet checked.
    if (event->spontaneous()) {
        return;
    }
    PutTexts();
    updating_ = true;
    logType_->setCurrentIndex(logTypePosition_ < logType_->count() ? logTypePosition_ : -1);
    type_->setCurrentIndex(typePosition_ < type_->count() ? typePosition_ : -1);
    updating_ = false;
    // The controls were set with their signals ignored, so one rebuild with the wide mask now
    // brings the record in line with them.
    Rebuild(MSGSET_HOST | MSGSET_EVENTTYPE | MSGSET_MSGTYPE | MSGSET_DISPMODE | MSGSET_NUMBER);
    MakeCheckDefault();
    logType_->setFocus();
}

// Checks the text itself instead of relying on the validator, which does not apply to text set by
// code. Empty text passes as 0, so both callers test for it first. `*eventId` is written just on
// success.
bool CEventLogMessageDlg::EventIdAccepted(int* eventId) {
    QComboBox* box = boxes_[kEventId];
    const QString text = box->currentText();
    bool digits = true;
    for (QChar c : text) {
        digits = digits && c >= u'0' && c <= u'9';
    }
    // At most five digits, so the value cannot overflow.
    const int value = digits ? text.left(5).toInt() : 0;
    if (!digits || text.size() > 5 || value > kMaxEventId) {
        box->setFocus();
        ShowMessage(sink_, text_.Strings(), 61470, MsgIcon::Warning);
        // A number out of range, such as 70000, empties the box, while text with other characters,
        // such as 12a, stays for correction. The flag stops the clearing from re-entering Rebuild
        // through editTextChanged.
        if (digits) {
            updating_ = true;
            box->setEditText(QString());
            updating_ = false;
        }
        return false;
    }
    *eventId = value;
    return true;
}

bool CEventLogMessageDlg::Rebuild(int extraMask) {
    // An empty box is allowed here, since the user may still be typing, and goes into the record
    // as -1. A refused ID returns before the record is touched, so it keeps its earlier contents.
    int eventId = -1;
    if (!boxes_[kEventId]->currentText().isEmpty() && !EventIdAccepted(&eventId)) {
        return false;
    }
    const int logKind = ValueAt(kLogKinds, logType_->currentIndex());
    const int eventType = ValueAt(kEventTypes, type_->currentIndex());
    record_.SetEventLogMessage(text_, ToCodePage(boxes_[kSource]->currentText()),
                               ToCodePage(boxes_[kCategory]->currentText()),
                               ToCodePage(boxes_[kDescription]->currentText()), std::string(),
                               nullptr, eventId, eventType, logKind, 0,
                               extraMask | MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    RefreshAttributes();
    return true;
}

void CEventLogMessageDlg::OnCheck() {
    TakeTexts();
    auto refuse = [this](QWidget* control, int id) {
        control->setFocus();
        ShowMessage(sink_, text_.Strings(), id, MsgIcon::Warning);
    };
    if (texts_[kEventId].isEmpty()) {
        return refuse(boxes_[kEventId], 61460);
    }
    int eventId = -1;
    if (!EventIdAccepted(&eventId)) {
        // The refusal may have emptied the box, so the text taken above is replaced by what the
        // box holds now.
        texts_[kEventId] = boxes_[kEventId]->currentText();
        return;
    }
    if (texts_[kSource].isEmpty()) {
        return refuse(boxes_[kSource], 61461);
    }
    const int logPosition = logType_->currentIndex() < 0 ? 0 : logType_->currentIndex();
    const int typePosition = type_->currentIndex() < 0 ? 0 : type_->currentIndex();
    // Audit types go with the security log alone: log position 0 with type position 3 is refused.
    // A list without a selection counts as position 0, as in ValueAt.
    if (logPosition != kSecurityLogPosition && IsAudit(typePosition)) {
        return refuse(logType_, 61469);
    }

    CompareRecord();

    // Saving and then loading each history brings the drop-down lists up to date. PutTexts
    // afterwards restores the checked texts, whatever the reload left in the edit fields.
    updating_ = true;
    for (int i = 0; i < kTextCount; ++i) {
        settings_.SaveHistory(kHistories[i], *boxes_[i]);
        settings_.LoadHistory(kHistories[i], *boxes_[i]);
    }
    updating_ = false;
    PutTexts();
    // Reached after a completed compare, so a refused Check leaves the remembered positions as
    // they were.
    logTypePosition_ = logType_->currentIndex();
    typePosition_ = type_->currentIndex();
}
