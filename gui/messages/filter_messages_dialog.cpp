/*
 * Narrows a list of read messages by up to three conditions, a time range, a host and a text, and
 * runs the modal dialog in which the user sets them. Run keeps the caller's list, result vector
 * and saved values as pointers for the length of one exec(), and Initialise fills the controls
 * from them. OK leads to accept, which turns the controls into a MessageFilter, refuses bad input
 * with the dialog still open, or else filters the list and writes the results back through those
 * pointers. PassesFilter and FilterMessages use no dialog state, so they can be called without
 * one.
 */
#include "gui/messages/filter_messages_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <new>
#include <tuple>

#include "message/check_message.h"
#include "gui/common/message_window_services.h"
#include "gui/common/ok_cancel_help_row.h"
#include "gui/common/ui_text.h"
#include "gui/common/wait_cursor.h"
#include "platform/message_box.h"
#include "sources/read_msg_list.h"

namespace {

constexpr int kHelpContext = 8418;
// Counted in QString characters as typed; after ToCodePage a text can take more bytes than this in
// a double-byte code page.
constexpr int kMaxChars = 128;
constexpr const char* kHostHistory = "FOCUS_HOST";
constexpr const char* kTextHistory = "FOCUS_STR";
// The year the pickers hold when the messages carry none: the readers put
// the same year into such times.
constexpr int kYearlessYear = 2000;

// A tuple compares its fields from left to right, so 1 March 09:00:00 sorts before 1 March
// 17:00:00 of the same year on the hour alone.
auto Key(const CivilTime& t) {
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The pickers work in UTC so that no local-time gap or overlap shifts a value.
QDateTime ToQDateTime(const CivilTime& t) {
    // Out-of-range fields would give an invalid QDateTime, so Initialise passes only times that
    // IsValidCivil accepted or that it built itself.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

// The inverse of ToQDateTime: it reads the fields as shown, with no zone conversion, and drops the
// milliseconds.
std::optional<CivilTime> ToCivil(const QDateTime& value) {
    if (!value.isValid()) {
        return std::nullopt;
    }
    const QDate d = value.date();
    const QTime t = value.time();
    return CivilTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// An empty optional counts as invalid, and the leading test keeps the later ones from reading it.
// A second of 60 is refused.
bool IsValidCivil(const std::optional<CivilTime>& t) {
    return t && IsValidDate(t->year, t->month, t->day) && t->hour >= 0 && t->hour < 24 &&
           t->minute >= 0 && t->minute < 60 && t->second >= 0 && t->second < 60;
}

}  // namespace

// The conditions are joined by "and": the first one that fails ends the test, and with none
// switched on every message passes.
bool PassesFilter(const CCheckMessage& message, const MessageFilter& filter) {
    if (filter.byTime) {
        // A message without a valid time cannot be placed in the range, so it drops out whenever
        // the time condition is on.
        if (!message.m_occurred.IsValid()) {
            return false;
        }
        const auto when = Key(message.m_occurred.Value());
        // Comparing with < on both sides keeps the bounds inside: with 09:00:00 to 17:00:00, a
        // message at 17:00:00 stays and one at 17:00:01 goes.
        if (when < Key(filter.start) || Key(filter.end) < when) {
            return false;
        }
    }
    if (filter.byHost) {
        // The conditional yields a temporary string; binding it to a const reference keeps it
        // alive to the end of this block.
        const std::string& name =
            message.m_host.IsUnknown() ? std::string() : message.m_host.Name();
        if (name.find(filter.host) == std::string::npos) {
            return false;
        }
    }
    if (filter.byText && message.m_message.find(filter.text) == std::string::npos) {
        return false;
    }
    return true;
}

// The returned pointers are borrowed from the items of `list`, which keep ownership, so the vector
// must not be used after the list is gone.
std::vector<CCheckMessage*> FilterMessages(const ReadMsgList& list, const MessageFilter& filter) {
    std::vector<CCheckMessage*> kept;
    for (const auto& item : list.items) {
        if (PassesFilter(*item, filter)) {
            kept.push_back(item.get());
        }
    }
    return kept;
}

// Builds the controls once; nothing here depends on a message list, which arrives with each Run.
// The numeric object names matter, because ApplyEnabling finds labels and groups by them.
CFilterMsgDlg::CFilterMsgDlg(WindowSettings& settings, MessageSink& sink, const TextContext& text,
                             std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      sink_(sink),
      context_(text),
      showHelp_(std::move(showHelp)) {
    setObjectName("154");
    setWindowTitle(ResQString(154000));

    // The UTC setting has to match ToQDateTime and ToCivil, or a value could shift on its way in
    // or out.
    auto picker = [](const char* id) {
        auto* edit = new QDateTimeEdit;
        edit->setObjectName(id);
        edit->setTimeSpec(Qt::UTC);
        edit->setDateTimeRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0), Qt::UTC),
                               QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
        return edit;
    };
    // NoInsert stops Enter from adding the typed text to the list; entries come from the saved
    // history alone.
    auto combo = [](const char* id) {
        auto* box = new QComboBox;
        box->setObjectName(id);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(kMaxChars);
        box->setMinimumContentsLength(30);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return box;
    };
    auto group = [](const char* id, int text) {
        auto* box = new QGroupBox(ResQString(text));
        box->setObjectName(id);
        return box;
    };
    auto check = [](const char* id, int text) {
        auto* box = new QCheckBox(ResQString(text));
        box->setObjectName(id);
        return box;
    };

    byTime_ = check("3500", 154001);
    start_ = picker("3503");
    end_ = picker("3505");
    auto* timeGroup = group("3501", 154002);
    auto* timeGrid = new QGridLayout(timeGroup);
    auto* startLabel = new QLabel(ResQString(154003));
    startLabel->setObjectName("3502");
    startLabel->setBuddy(start_);
    auto* endLabel = new QLabel(ResQString(154004));
    endLabel->setObjectName("3504");
    endLabel->setBuddy(end_);
    timeGrid->addWidget(startLabel, 0, 0);
    timeGrid->addWidget(start_, 0, 1);
    timeGrid->addWidget(endLabel, 1, 0);
    timeGrid->addWidget(end_, 1, 1);

    byHost_ = check("3506", 154005);
    host_ = combo("3508");
    auto* hostGroup = group("3507", 154006);
    (new QHBoxLayout(hostGroup))->addWidget(host_);

    byText_ = check("3509", 154007);
    text_ = combo("3511");
    auto* textGroup = group("3510", 154008);
    (new QHBoxLayout(textGroup))->addWidget(text_);

    const auto [buttons, ok, cancel, help] =
        MakeOkCancelHelpRow(ResQString(154010), ResQString(154011), ResQString(154012));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(byTime_);
    layout->addWidget(timeGroup);
    layout->addWidget(byHost_);
    layout->addWidget(hostGroup);
    layout->addWidget(byText_);
    layout->addWidget(textGroup);
    layout->addLayout(buttons);

    // The clicked signal fires for the user's clicks but not for setChecked, which is why
    // Initialise calls ApplyEnabling itself.
    for (QCheckBox* box : {byTime_, byHost_, byText_}) {
        connect(box, &QCheckBox::clicked, this, &CFilterMsgDlg::ApplyEnabling);
    }
    connect(ok, &QPushButton::clicked, this, &CFilterMsgDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFilterMsgDlg::reject);
    connect(help, &QPushButton::clicked, this, &CFilterMsgDlg::ShowHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CFilterMsgDlg::ShowHelp);
}

// The three arguments must live until exec() returns. The pointers to them are cleared afterwards,
// and accept does nothing while list_ is null.
bool CFilterMsgDlg::Run(const ReadMsgList& list, std::vector<CCheckMessage*>& shown,
                        MessageFilterSettings& values) {
    list_ = &list;
    shown_ = &shown;
    values_ = &values;
    Initialise();
    const bool accepted = exec() == QDialog::Accepted;
    list_ = nullptr;
    shown_ = nullptr;
    values_ = nullptr;
    return accepted;
}

void CFilterMsgDlg::Initialise() {
    const bool yearless = list_->timePrecision == MSGTIME_MONTH_DAY;
    start_->setDisplayFormat(ResQString(yearless ? 31131 : 31130));
    end_->setDisplayFormat(ResQString(yearless ? 31131 : 31130));
    byTime_->setEnabled(list_->timePrecision != MSGTIME_NONE);
    // Disabling a box does not untick it, and accept reads the tick, so the time condition is also
    // switched off here.
    if (list_->timePrecision == MSGTIME_NONE) {
        byTime_->setChecked(false);
    }
    std::optional<CivilTime> start = values_->start;
    std::optional<CivilTime> end = values_->end;
    // One bad or absent bound replaces both. On 5 March 2024 the pickers then hold 2024-03-05
    // 09:00:00 and 17:00:00, or the same times in 2000 for a yearless list. As 2000 is a leap
    // year, 29 February remains a valid date there.
    if (!IsValidCivil(start) || !IsValidCivil(end)) {
        byTime_->setChecked(false);
        const QDate today = QDate::currentDate();
        const int year = yearless ? kYearlessYear : today.year();
        start = CivilTime{year, today.month(), today.day(), 9, 0, 0};
        end = CivilTime{year, today.month(), today.day(), 17, 0, 0};
    }
    start_->setDateTime(ToQDateTime(*start));
    end_->setDateTime(ToQDateTime(*end));

    byHost_->setEnabled(list_->kind != MSGSOURCE_MONITORLOG);
    // There is no separate saved flag: a non-empty saved host means that the condition was in use.
    // Monitor logs cannot be filtered by host, so for them the box stays unticked as well as
    // disabled.
    byHost_->setChecked(!values_->host.empty() && list_->kind != MSGSOURCE_MONITORLOG);
    byText_->setChecked(!values_->text.empty());
    host_->setEditText(ToQString(values_->host));
    text_->setEditText(ToQString(values_->text));
    settings_.LoadHistory(kHostHistory, *host_);
    settings_.LoadHistory(kTextHistory, *text_);
    // A condition that is not in use offers the first history entry, while one in use keeps its
    // saved text.
    if (!byHost_->isChecked() && host_->count() > 0) {
        host_->setCurrentIndex(0);
    }
    if (!byText_->isChecked() && text_->count() > 0) {
        text_->setCurrentIndex(0);
    }
    ApplyEnabling();
}

// findChild results are used without a null test, so the ids here must stay equal to the object
// names given in the constructor.
void CFilterMsgDlg::ApplyEnabling() {
    const bool byTime = byTime_->isChecked();
    for (const char* id : {"3501", "3502", "3503", "3504", "3505"}) {
        findChild<QWidget*>(id)->setEnabled(byTime);
    }
    findChild<QWidget*>("3507")->setEnabled(byHost_->isChecked());
    host_->setEnabled(byHost_->isChecked());
    findChild<QWidget*>("3510")->setEnabled(byText_->isChecked());
    text_->setEnabled(byText_->isChecked());
}

void CFilterMsgDlg::ShowHelp() {
    if (showHelp_) {
        showHelp_(kHelpContext);
    }
}

// Checks time, then host, then text, and stops at the first failure with the dialog open. The
// caller's values and the histories are written only after filtering has succeeded.
void CFilterMsgDlg::accept() {
    if (list_ == nullptr) {
        return;
    }
    MessageSink& sink = sink_;
    MessageFilter filter;
    filter.byTime = byTime_->isChecked();
    filter.byHost = byHost_->isChecked();
    filter.byText = byText_->isChecked();
    const std::optional<CivilTime> start = ToCivil(start_->dateTime());
    const std::optional<CivilTime> end = ToCivil(end_->dateTime());
    filter.host = ToCodePage(host_->currentText());
    filter.text = ToCodePage(text_->currentText());
    // Shows the message and moves the focus but does not leave accept, so each use is followed by
    // a return.
    auto refuse = [&sink, &strings = context_.Strings()](QWidget* control, int id) {
        control->setFocus();
        ShowMessage(sink, strings, id, MsgIcon::Information);
    };
    if (filter.byTime) {
        if (!IsValidCivil(start)) {
            refuse(start_, 32011);
            return;
        }
        if (!IsValidCivil(end)) {
            refuse(end_, 32012);
            return;
        }
        // The start must be strictly earlier: two equal times are refused, although PassesFilter
        // would treat them as a range of one second.
        if (!(Key(*start) < Key(*end))) {
            refuse(start_, 32013);
            return;
        }
        filter.start = *start;
        filter.end = *end;
    }
    // Emptiness is tested on the code page text, the form that is compared with the messages.
    if (filter.byHost && filter.host.empty()) {
        refuse(host_, 32014);
        return;
    }
    if (filter.byText && filter.text.empty()) {
        refuse(text_, 32014);
        return;
    }

    try {
        const WaitCursor wait;
        // The result is built in a local vector and swapped in at the end. Running out of memory
        // while building therefore cannot leave a half-filled list, and the swap itself does not
        // allocate.
        std::vector<CCheckMessage*> kept = FilterMessages(*list_, filter);
        shown_->swap(kept);
    } catch (const std::bad_alloc&) {
        // The shown list stays as it was.
        ShowMessage(sink, context_.Strings(), 32002);
        return;
    }
    // The times are kept even when their box is unticked, so the next Run can offer them again.
    // Host and text are kept only when used, since Initialise ticks their boxes from non-empty
    // values.
    values_->start = start;
    values_->end = end;
    values_->host = filter.byHost ? filter.host : std::string();
    values_->text = filter.byText ? filter.text : std::string();
    if (filter.byHost) {
        settings_.SaveHistory(kHostHistory, *host_);
    }
    if (filter.byText) {
        settings_.SaveHistory(kTextHistory, *text_);
    }
    QDialog::accept();
}
