/*
 * Edits a working copy of a message through five groups of radio buttons and hands it back only
 * when OK has passed its checks. Run copies the message in, Initialise turns its codes into radio
 * choices and control values, and ApplyEnabling lets the checked radios and the source kind decide
 * which controls can be used. accept goes the other way, from controls to codes, and done is
 * passed on both ways out. The list boxes work with positions and the message with codes, so two
 * tables translate between them. The controls keep their contents between runs, and Initialise
 * relies on that for values that are unknown.
 */
#include "gui/messages/set_event_attributes_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/message_window_services.h"
#include "gui/common/ui_text.h"
#include "platform/message_box.h"

namespace {

constexpr int kHelpContext = 8412;

// List position of 3610 → message type code, and of 3613 → display mode code.
constexpr int kMessageTypeCodes[] = {2, 3, 4};
constexpr int kDisplayModeCodes[] = {1, 2, 4, 3};

constexpr int kHostSpecified = -3;
constexpr int kHostUnknown = -2;
// Codes handed to m_eventType, not to be mixed up with the radio ids of EventTypeChoice: none is 0
// here but 1 there, and unknown is 1 here but 0 there.
constexpr int kEventTypeSpecified = -3;
constexpr int kEventTypeNone = 0;
constexpr int kEventTypeUnknown = 1;
// Stands for unknown in both the message type and the display mode. It is in neither table above,
// so no list position can yield it.
constexpr int kCodeUnknown = 5;

// Gives the list position of a code, or -1 when the table lacks it. With kDisplayModeCodes, code 4
// gives position 2 and code 3 gives position 3. As a combo box index, -1 means that nothing is
// selected.
template <std::size_t N>
int PositionOfCode(const int (&codes)[N], int code) {
    for (std::size_t i = 0; i < N; ++i) {
        if (codes[i] == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The reverse of PositionOfCode, except that it has no failing result: position 2 of
// kDisplayModeCodes gives 4, while -1 in kMessageTypeCodes gives the first code, 2.
template <std::size_t N>
int CodeOfPosition(const int (&codes)[N], int position) {
    // A list without a selection counts as its first position.
    if (position < 0 || position >= static_cast<int>(N)) {
        position = 0;
    }
    return codes[position];
}

// Makes a radio button without a parent; the layout it is added to gives it one, as the button
// group does not own its buttons. `choice` becomes the group id that checkedId returns, so it must
// not be -1, which Qt keeps for "no button".
QRadioButton* Radio(const char* id, const QString& text, QButtonGroup* group, int choice) {
    auto* button = new QRadioButton(text);
    button->setObjectName(id);
    group->addButton(button, choice);
    return button;
}

// Takes ASCII digits only, so digits of other scripts are refused. An empty text passes, which is
// why accept tests for emptiness separately.
bool AllDigits(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds the controls once; their values come from Initialise before each run. Widgets made
// without a parent come to belong to this dialog through the layouts and are deleted with it.
CSetEventAttributesDlg::CSetEventAttributesDlg(WindowSettings& settings, MessageSink& sink,
                                               const TextContext& text,
                                               std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      sink_(sink),
      text_(text),
      showHelp_(std::move(showHelp)) {
    setObjectName("141");
    // Modal to the window that opened it only: the main window stays usable,
    // and its commands may hide that window, which closes this dialog.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(ResQString(141000));

    // Each group makes its radios exclusive and is asked for the choice by checkedId. The groups
    // are no widgets, so no layout would adopt them, and they need the dialog as parent.
    hostGroup_ = new QButtonGroup(this);
    eventGroup_ = new QButtonGroup(this);
    messageTypeGroup_ = new QButtonGroup(this);
    displayModeGroup_ = new QButtonGroup(this);
    numberGroup_ = new QButtonGroup(this);

    host_ = new QComboBox;
    host_->setObjectName("3602");
    host_->setEditable(true);
    // The combo box has a line edit only once it is editable, so setEditable has to come first.
    host_->lineEdit()->setMaxLength(128);
    // Enter in the edit adds nothing to the list; its entries come from the saved history.
    host_->setInsertPolicy(QComboBox::NoInsert);
    localHost_ = new QCheckBox(ResQString(141023));
    localHost_->setObjectName("3603");

    eventType_ = new QComboBox;
    eventType_->setObjectName("3607");
    eventType_->setEditable(true);
    eventType_->lineEdit()->setMaxLength(16);
    eventType_->setInsertPolicy(QComboBox::NoInsert);
    // Room for an event type of the system's own ("System", "システム").
    eventType_->setMinimumContentsLength(12);

    messageType_ = new QComboBox;
    messageType_->setObjectName("3610");
    messageType_->addItems({ResQString(61523), ResQString(61524), ResQString(61525)});
    messageType_->setCurrentIndex(0);

    displayMode_ = new QComboBox;
    displayMode_->setObjectName("3613");
    // The order must match kDisplayModeCodes: the third entry, 61522, stands for code 4 and the
    // fourth, 61521, for code 3.
    displayMode_->addItems(
        {ResQString(61519), ResQString(61520), ResQString(61522), ResQString(61521)});
    displayMode_->setCurrentIndex(0);
    // Every choice shows whole, in either language.
    for (QComboBox* box : {eventType_, messageType_, displayMode_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        FitComboToItems(*box);
    }

    number_ = new QLineEdit("0");
    number_->setObjectName("3616");
    number_->setMaxLength(3);
    // The pattern also accepts an empty text, and a validator holds back typing but not setText,
    // so accept checks the number again.
    number_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), number_));
    numberSpin_ = new QSpinBox;
    numberSpin_->setObjectName("3617");
    numberSpin_->setRange(0, 999);
    numberSpin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only the arrows of the spin show, at the width the style gives them:
    // the number itself is in the edit beside it, which shows three digits.
    if (auto* spinEdit = numberSpin_->findChild<QLineEdit*>()) {
        spinEdit->hide();
    }
    {
        // Asks the current style where the up arrow begins, as this differs between styles. For a
        // spin 60 wide with arrows from 42 and a frame of 2, the fixed width becomes 60 - 42 + 2 =
        // 20.
        QStyleOptionSpinBox option;
        option.initFrom(numberSpin_);
        option.rect = QRect(QPoint(0, 0), numberSpin_->sizeHint());
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
        option.frame = true;
        const QRect up = numberSpin_->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                              QStyle::SC_SpinBoxUp, numberSpin_);
        const int frame =
            numberSpin_->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, numberSpin_);
        // From the left edge of the arrows, with a frame's width before
        // them, to the right edge of the spin.
        numberSpin_->setFixedWidth(option.rect.width() - up.left() + frame);
    }
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                             2 * number_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    // The spin only steps the number in the edit beside it.
    connect(numberSpin_, &QSpinBox::valueChanged, this,
            [this](int value) { number_->setText(QString::number(value)); });
    // Keeps the spin in step with typing, so that the arrows go on from the number shown. Without
    // the blocker the spin would write its value back into the edit while the user types: "007"
    // would turn into "7", and an edit just emptied into "0".
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        QSignalBlocker block(numberSpin_);
        numberSpin_->setValue(text.toInt());
    });

    auto* advanced = new QGroupBox(ResQString(141001));
    auto* explanation = new QLabel(ResQString(141002));
    explanation->setWordWrap(true);

    auto group = [](const QString& title) {
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        return std::make_pair(box, grid);
    };

    auto [hostBox, hostGrid] = group(ResQString(141010));
    hostGrid->addWidget(Radio("3600", ResQString(141020), hostGroup_, kHostUnknown), 0, 0);
    hostGrid->addWidget(Radio("3601", ResQString(141021), hostGroup_, kHostSpecify), 0, 1);
    hostGrid->addWidget(host_, 0, 2);
    hostGrid->addWidget(localHost_, 1, 2);

    auto [eventBox, eventGrid] = group(ResQString(141011));
    eventGrid->addWidget(Radio("3604", ResQString(141020), eventGroup_, kEventUnknown), 0, 0);
    eventGrid->addWidget(Radio("3605", ResQString(141022), eventGroup_, kEventNone), 0, 1);
    eventGrid->addWidget(Radio("3606", ResQString(141021), eventGroup_, kEventSpecify), 0, 2);
    eventGrid->addWidget(eventType_, 0, 3);

    auto [typeBox, typeGrid] = group(ResQString(141012));
    typeGrid->addWidget(Radio("3608", ResQString(141020), messageTypeGroup_, kUnknown), 0, 0);
    typeGrid->addWidget(Radio("3609", ResQString(141021), messageTypeGroup_, kSpecify), 0, 1);
    typeGrid->addWidget(messageType_, 0, 2);

    auto [modeBox, modeGrid] = group(ResQString(141013));
    modeGrid->addWidget(Radio("3611", ResQString(141020), displayModeGroup_, kUnknown), 0, 0);
    modeGrid->addWidget(Radio("3612", ResQString(141021), displayModeGroup_, kSpecify), 0, 1);
    modeGrid->addWidget(displayMode_, 0, 2);

    auto [numberBox, numberGrid] = group(ResQString(141014));
    numberGrid->addWidget(Radio("3614", ResQString(141020), numberGroup_, kUnknown), 0, 0);
    numberGrid->addWidget(Radio("3615", ResQString(141021), numberGroup_, kSpecify), 0, 1);
    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(0);
    numberRow->addWidget(number_);
    numberRow->addWidget(numberSpin_);
    numberGrid->addLayout(numberRow, 0, 2);

    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(explanation);
    for (QGroupBox* box : {hostBox, eventBox, typeBox, modeBox, numberBox}) {
        advancedLayout->addWidget(box);
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(ResQString(141050), QDialogButtonBox::AcceptRole);
    ok->setObjectName("1");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ResQString(141051), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    QPushButton* help = buttons->addButton(ResQString(141052), QDialogButtonBox::HelpRole);
    help->setObjectName("1200");
    // Keeps Help from becoming the default button when it has the focus, so that Enter still means
    // OK.
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &CSetEventAttributesDlg::ShowHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CSetEventAttributesDlg::ShowHelp);

    for (QButtonGroup* radios :
         {hostGroup_, eventGroup_, messageTypeGroup_, displayModeGroup_, numberGroup_}) {
        // idClicked comes from the user's clicks only, not from setChecked, so Initialise calls
        // ApplyEnabling itself.
        connect(radios, &QButtonGroup::idClicked, this, [this] { ApplyEnabling(); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(advanced);
    layout->addWidget(buttons);

    // The wrapped explanation never makes the dialog too short for the
    // groups below it: it is at least as wide as the widest group, and the
    // dialog at least as tall as the explanation needs at that width.
    int groupWidth = 0;
    for (QGroupBox* box : {hostBox, eventBox, typeBox, modeBox, numberBox}) {
        groupWidth = std::max(groupWidth, box->sizeHint().width());
    }
    explanation->setMinimumWidth(groupWidth);
    explanation->setMinimumHeight(explanation->heightForWidth(groupWidth));
}

// Runs a nested event loop while holding a reference to the caller's message. After any result but
// Accepted the message is not touched again, so a caller whose message went while the dialog was
// open gets false and no write. `sourceKind` must be set before Initialise, which uses it through
// ApplyEnabling.
bool CSetEventAttributesDlg::Run(CCheckMessage& message, int sourceKind) {
    sourceKind_ = sourceKind;
    working_ = message;
    Initialise();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    message = working_;
    return true;
}

// Loads the controls from the working copy. The radio of each group is set on every run, because
// the dialog still shows the choices of its previous use.
void CSetEventAttributesDlg::Initialise() {
    const CCheckMessage& m = working_;
    if (m.m_host.IsSpecified()) {
        hostGroup_->button(kHostSpecify)->setChecked(true);
        host_->setEditText(ToQString(m.m_host.Name()));
        localHost_->setChecked(m.m_host.IsLocalHost());
    } else {
        hostGroup_->button(kHostUnknown)->setChecked(true);
        localHost_->setChecked(false);
    }

    if (m.m_eventType.IsSpecified()) {
        eventGroup_->button(kEventSpecify)->setChecked(true);
        eventType_->setEditText(ToQString(m.m_eventType.Text()));
    } else if (m.m_eventType.IsNone()) {
        eventGroup_->button(kEventNone)->setChecked(true);
    } else {
        eventGroup_->button(kEventUnknown)->setChecked(true);
    }

    // A list whose value is unknown keeps the position of its previous use.
    if (m.m_messageType.Code() == kCodeUnknown) {
        messageTypeGroup_->button(kUnknown)->setChecked(true);
    } else {
        messageTypeGroup_->button(kSpecify)->setChecked(true);
        // A code that is not in the table leaves the list without a selection, and CodeOfPosition
        // later reads that as the first entry.
        messageType_->setCurrentIndex(PositionOfCode(kMessageTypeCodes, m.m_messageType.Code()));
    }
    if (m.m_displayMode.Code() == kCodeUnknown) {
        displayModeGroup_->button(kUnknown)->setChecked(true);
    } else {
        displayModeGroup_->button(kSpecify)->setChecked(true);
        displayMode_->setCurrentIndex(PositionOfCode(kDisplayModeCodes, m.m_displayMode.Code()));
    }

    // Here -1 is the unknown number. The edit then shows "0" rather than the number of the message
    // edited before.
    if (m.m_messageNumber.Code() != -1) {
        numberGroup_->button(kSpecify)->setChecked(true);
        number_->setText(QString::number(m.m_messageNumber.Code()));
    } else {
        numberGroup_->button(kUnknown)->setChecked(true);
        number_->setText("0");
    }

    ApplyEnabling();

    // Loading a history can change the text of an editable combo box, so the texts set above are
    // kept aside and put back afterwards.
    const QString hostText = host_->currentText();
    const QString eventText = eventType_->currentText();
    settings_.LoadHistory("ATTRI_HOST", *host_);
    settings_.LoadHistory("ATTRI_EVT", *eventType_);
    host_->setEditText(hostText);
    eventType_->setEditText(eventText);
    // An attribute that is not specified is offered the first history entry, ready for when the
    // user chooses Specify. Without a history the text put back above stays.
    if (!m.m_host.IsSpecified() && host_->count() > 0) {
        host_->setCurrentIndex(0);
    }
    if (!m.m_eventType.IsSpecified() && eventType_->count() > 0) {
        eventType_->setCurrentIndex(0);
    }
    settings_.RestorePosition("AttriLeft", "AttriTop", *this);
}

// Sets every dependent control from the checked radios, so it can be called at any time and in any
// order. Disabling a control leaves its contents alone, and accept still reads them.
void CSetEventAttributesDlg::ApplyEnabling() {
    const bool hostSpecified = hostGroup_->checkedId() == kHostSpecify;
    // For source kinds 5 and 6 the host name cannot be edited, though the local host box still
    // can; kind 6 locks the message type as well.
    host_->setEnabled(hostSpecified && sourceKind_ != 5 && sourceKind_ != 6);
    localHost_->setEnabled(hostSpecified);
    eventType_->setEnabled(eventGroup_->checkedId() == kEventSpecify);
    messageType_->setEnabled(messageTypeGroup_->checkedId() == kSpecify && sourceKind_ != 6);
    displayMode_->setEnabled(displayModeGroup_->checkedId() == kSpecify);
    const bool numberSpecified = numberGroup_->checkedId() == kSpecify;
    number_->setEnabled(numberSpecified);
    numberSpin_->setEnabled(numberSpecified);
}

// Does all checks before the first write to the working copy, so a refusal leaves it as it was and
// the dialog open, with the focus on the control at fault. Only the last line, QDialog::accept,
// closes the dialog and makes Run return true.
void CSetEventAttributesDlg::accept() {
    const QString eventText = eventType_->currentText();
    const QString numberText = number_->text();
    const bool eventSpecified = eventGroup_->checkedId() == kEventSpecify;
    const bool numberSpecified = numberGroup_->checkedId() == kSpecify;

    auto refuse = [this](QWidget* control, int id) {
        control->setFocus();
        ShowMessage(sink_, text_.Strings(), id, MsgIcon::Information);
    };
    if (eventSpecified && eventText.isEmpty()) {
        return refuse(eventType_, 61464);
    }
    // Has to come before the digit check, which an empty text would pass.
    if (numberSpecified && numberText.isEmpty()) {
        return refuse(number_, 61467);
    }
    // Checked even when the number is unknown. A negative code other than -1, put there by
    // setText, would be stopped here by its sign.
    if (!AllDigits(numberText)) {
        return refuse(number_, 61471);
    }

    if (hostGroup_->checkedId() == kHostSpecify) {
        working_.m_host.Set(kHostSpecified, ToCodePage(host_->currentText()),
                            localHost_->isChecked() ? 1 : 0);
    } else {
        working_.m_host.Set(kHostUnknown, std::string(), 0);
    }

    switch (eventGroup_->checkedId()) {
        case kEventSpecify:
            working_.m_eventType.Set(kEventTypeSpecified, ToCodePage(eventText));
            break;
        case kEventNone:
            working_.m_eventType.Set(kEventTypeNone, std::string());
            break;
        default:
            working_.m_eventType.Set(kEventTypeUnknown, std::string());
            break;
    }

    // The radio decides first: under Unknown the list position is ignored, and otherwise it is
    // turned into a code, position 1 giving 3.
    working_.m_messageType.SetMessageType(
        messageTypeGroup_->checkedId() == kSpecify
            ? CodeOfPosition(kMessageTypeCodes, messageType_->currentIndex())
            : kCodeUnknown);
    working_.m_displayMode.SetDisplayMode(
        displayModeGroup_->checkedId() == kSpecify
            ? CodeOfPosition(kDisplayModeCodes, displayMode_->currentIndex())
            : kCodeUnknown);
    if (numberSpecified) {
        // Leading zeros are dropped, so "007" is stored as 7; three digits at most keep the value
        // within 0 to 999.
        working_.m_messageNumber.SetMessageNumber(numberText.toInt());
    } else {
        working_.m_messageNumber.SetNumberUnknown();
    }

    // Both texts go to the histories whichever radios are checked, but only after OK has been
    // accepted; Cancel leaves the histories alone.
    settings_.SaveHistory("ATTRI_HOST", *host_);
    settings_.SaveHistory("ATTRI_EVT", *eventType_);
    QDialog::accept();
}

// QDialog's accept and reject both end here, so the position is saved after Cancel too.
void CSetEventAttributesDlg::done(int result) {
    settings_.SavePosition("AttriLeft", "AttriTop", *this);
    QDialog::done(result);
}

void CSetEventAttributesDlg::ShowHelp() {
    if (showHelp_) {
        showHelp_(kHelpContext);
    }
}
