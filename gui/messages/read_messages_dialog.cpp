/*
 * Lets the user choose where messages are read from, checks that choice and reads the messages
 * into a list. The eight choices share one index that links radio buttons, source names and the
 * saved setting. On OK, accept turns the controls into a MsgSourceRequest, has it checked, saves
 * the settings, opens a reader and runs it with progress. The dialog closes only with a non-empty
 * list in result_; after a refusal, a cancelled read or an error it stays open for another try.
 */
#include "gui/messages/read_messages_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <new>

#include "gui/common/file_dialog_filter.h"
#include "gui/common/message_window_services.h"
#include "gui/common/ok_cancel_help_row.h"
#include "gui/common/progress_work.h"
#include "gui/common/ui_text.h"
#include "gui/common/wait_cursor.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "sources/source_encoding.h"
#include "sources/source_kinds.h"
#include "sources/source_strings.h"

namespace {

constexpr int kHelpContext = 8416;
constexpr int kMaxLabelChars = 256;
constexpr int kMaxFileChars = 260;
constexpr int kLogKeyNames = 30200;  // 30200-30205, display texts 50 higher
constexpr int kLogDisplayOffset = 50;
// Must equal the number of name strings, 30200 to 30205. The log at position 2, for instance, has
// its name in 30202 and its display text in 30252.
constexpr int kKnownLogCount = 6;
constexpr int kFileFilter = 61534;
constexpr int kEvtxFileFilter = 138032;
constexpr int kCannotOpenEventLog = 32000;

constexpr const char* kSection = "QELT_BASESELECT";
constexpr const char* kEncodingKey = "encoding";
constexpr const char* kLabelHistory = "BASE_LABEL";
constexpr const char* kFileHistory = "BASE_FILE";
constexpr const char* kEventLogKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog";

// Upper-cases the ASCII letters of a name; both bytes of a double-byte
// character stay as they are.
std::string UpperName(const std::string& name, int codePage) {
    // The second byte of a double-byte character can fall in the range of a to z. In code page 932
    // the bytes 0x83 0x61 form one character, and turning 0x61 into 0x41 would make it a different
    // one. A lead byte at the very end has no partner and is left alone by the range test.
    std::string upper = name;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (IsDBCSLeadByteEx(codePage, byte) && i + 1 < upper.size()) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

// Unlike QString::trimmed, this leaves other Unicode spaces such as U+3000 in place. A text of
// blanks alone gives an empty string.
QString TrimmedBlanks(const QString& text) {
    // White space as the C library sees it: blanks, tabs and line breaks.
    int begin = 0;
    int end = static_cast<int>(text.size());
    auto blank = [](QChar c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// The notice that says how many records of an .evtx file were skipped: it
// goes to the status bar rather than into a box.
constexpr int kRecordsSkipped = 32401;

}  // namespace

// Walks up from the typed path to the nearest directory that exists. If only /var/log exists,
// /var/log/app/x.log is cut to /var/log/app and then to /var/log, which is returned. Each pass
// shortens the text, so the loop ends.
QString ReadMsgBrowseStart(const QString& text, const QString& fallback) {
    QString rest = text;
    while (!rest.isEmpty()) {
        const QFileInfo info(rest);
        // An existing regular file is not a start directory, so it loses its last part like a name
        // that does not exist.
        if (info.exists() && !info.isFile()) {
            return rest;
        }
        // A bare name such as x.log has no slash and leads to the fallback. A slash at position 0
        // means that just the root is left, which cutting would turn into an empty string.
        const int slash = static_cast<int>(rest.lastIndexOf('/'));
        if (slash < 0) {
            rest.clear();
        } else if (slash == 0) {
            return QStringLiteral("/");
        } else {
            rest = rest.left(slash);
        }
    }
    return fallback.isEmpty() ? QDir::currentPath() : fallback;
}

// The order at the end matters: the lists are filled first, because RestoreSettings checks saved
// positions against their counts, and ApplyEnabling comes last, because it reads the restored
// choice.
CReadMsgDlg::CReadMsgDlg(WindowSettings& settings, MessageSink& sink, const TextContext& text,
                         ReadMsgServices services, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      sink_(sink),
      text_(text),
      services_(std::move(services)) {
    setObjectName("138");
    setWindowTitle(ResQString(138000));

    choices_ = new QButtonGroup(this);
    QRadioButton* radios[kChoiceCount];
    // Indexed by Choice, like the access keys below and the source names in ChosenKind; a new
    // choice needs an entry at the same position in all of them.
    const int radioTexts[kChoiceCount] = {138002, 138004, 138006, 138007,
                                          138011, 138012, 138030, 138031};
    // An access key of each choice, in both languages.
    const char keys[kChoiceCount + 1] = "WCUMGVTJ";
    for (int i = 0; i < kChoiceCount; ++i) {
        radios[i] =
            new QRadioButton(WithAccessKey(ResQString(radioTexts[i]), QLatin1Char(keys[i])));
        // The object names run in two blocks: the choices before kEvtxFile count up from 3300,
        // while kEvtxFile gets 3340 and the next one 3341.
        radios[i]->setObjectName(QString::number(i < kEvtxFile ? 3300 + i : 3340 + i - kEvtxFile));
        choices_->addButton(radios[i], i);
    }

    // Object names are set on labels too, so that ApplyEnabling can grey them together with their
    // fields.
    auto labelFor = [](const char* id, int text, QWidget* buddy) {
        auto* label = new QLabel(ResQString(text));
        label->setObjectName(id);
        label->setBuddy(buddy);
        return label;
    };

    logs_ = new QComboBox;
    logs_->setObjectName("3307");
    csvLog_ = new QComboBox;
    csvLog_->setObjectName("3309");
    addLabel_ = new QCheckBox(ResQString(138008));
    addLabel_->setObjectName("3310");
    label_ = new QComboBox;
    label_->setObjectName("3312");
    label_->setEditable(true);
    label_->setInsertPolicy(QComboBox::NoInsert);
    label_->lineEdit()->setMaxLength(kMaxLabelChars);
    errorType_ = new QComboBox;
    errorType_->setObjectName("3314");
    // The text of the chosen item itself goes into the request as the error type, not its
    // position.
    for (int id = 138020; id <= 138027; ++id) {
        errorType_->addItem(ResQString(id));
    }
    file_ = new QComboBox;
    file_->setObjectName("3317");
    file_->setEditable(true);
    file_->setInsertPolicy(QComboBox::NoInsert);
    file_->lineEdit()->setMaxLength(kMaxFileChars);
    file_->setMinimumContentsLength(40);
    file_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    encoding_ = new QComboBox;
    encoding_->setObjectName("3342");
    // The items must stay in the order of the SourceEncoding values, since ChosenRequest casts the
    // position to that type.
    for (int id = 138034; id <= 138037; ++id) {
        encoding_->addItem(ResQString(id));
    }
    encoding_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FitComboToItems(*encoding_);
    auto* browse = new QPushButton(ResQString(138015));
    browse->setObjectName("3318");
    // Keeps Browse from becoming the default button when it has the focus, so Enter does not open
    // the file dialog.
    browse->setAutoDefault(false);

    auto* kindGroup = new QGroupBox(ResQString(138001));
    auto* grid = new QGridLayout(kindGroup);
    int row = 0;
    // Advances the shared row counter through a reference, so the order of the calls below is the
    // order on screen.
    auto indented = [grid, &row](QWidget* label, QWidget* box) {
        grid->addWidget(label, row, 1);
        grid->addWidget(box, row, 2);
        ++row;
    };
    grid->addWidget(radios[kEventLog], row++, 0, 1, 3);
    indented(labelFor("3306", 138003, logs_), logs_);
    grid->addWidget(radios[kEventCsv], row++, 0, 1, 3);
    indented(labelFor("3308", 138005, csvLog_), csvLog_);
    grid->addWidget(radios[kSyslog], row++, 0, 1, 3);
    grid->addWidget(radios[kMonitorLog], row++, 0, 1, 3);
    grid->addWidget(addLabel_, row++, 1, 1, 2);
    indented(labelFor("3311", 138009, label_), label_);
    indented(labelFor("3313", 138010, errorType_), errorType_);
    grid->addWidget(radios[kMsgSearch], row++, 0, 1, 3);
    grid->addWidget(radios[kEventHistory], row++, 0, 1, 3);
    grid->addWidget(radios[kEvtxFile], row++, 0, 1, 3);
    grid->addWidget(radios[kJournal], row++, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);

    auto* fileGroup = new QGroupBox(ResQString(138013));
    fileGroup->setObjectName("3315");
    auto* fileGrid = new QGridLayout(fileGroup);
    fileGrid->addWidget(labelFor("3316", 138014, file_), 0, 0);
    fileGrid->addWidget(file_, 0, 1);
    fileGrid->addWidget(browse, 0, 2);
    // The encoding of a text file: converted into the code page the
    // readers work in.
    fileGrid->addWidget(labelFor("3343", 138033, encoding_), 1, 0);
    fileGrid->addWidget(encoding_, 1, 1, Qt::AlignLeft);
    fileGrid->setColumnStretch(1, 1);

    const auto [buttons, ok, cancel, help] =
        MakeOkCancelHelpRow(ResQString(138016), ResQString(138017), ResQString(138018));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kindGroup);
    layout->addWidget(fileGroup);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CReadMsgDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CReadMsgDlg::reject);
    connect(help, &QPushButton::clicked, this, &CReadMsgDlg::ShowHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CReadMsgDlg::ShowHelp);
    connect(browse, &QPushButton::clicked, this, &CReadMsgDlg::Browse);
    // Sent for the user's clicks and not for setChecked, so the constructor and Preset call
    // ApplyEnabling themselves.
    connect(choices_, &QButtonGroup::idClicked, this, &CReadMsgDlg::ApplyEnabling);
    connect(addLabel_, &QCheckBox::clicked, this, &CReadMsgDlg::ApplyEnabling);

    // Initialisation.
    FillEventLogs();
    // Positions 0, 1 and 2 are read back in ChosenRequest as the application, security and system
    // log.
    for (int id = 30250; id <= 30252; ++id) {
        csvLog_->addItem(ResQString(id));
    }
    RestoreSettings();
    ApplyEnabling();
}

CReadMsgDlg::~CReadMsgDlg() = default;

// Puts the focus on the selected choice at each showing, so the keyboard starts there and not on
// the first control.
void CReadMsgDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QAbstractButton* checked = choices_->checkedButton()) {
        checked->setFocus(Qt::TabFocusReason);
    }
}

// Lists the known event logs found in the registry, in the order the registry gives them. If the
// key cannot be opened the list stays empty, and RestoreSettings then disables that choice.
void CReadMsgDlg::FillEventLogs() {
    RegKey key;
    if (!OpenLocalMachineKey(kEventLogKey, UiText().codePage, key)) {
        return;
    }
    std::string name;
    // The index counts all subkeys, including those passed over, because EnumSubkey is asked by
    // position.
    for (std::size_t index = 0; key.EnumSubkey(index, name); ++index) {
        if (name.size() >= 256) {
            continue;  // longer than the name buffer: never one of the known logs
        }
        // Registry names may differ in case, so they are compared in capitals; the strings from
        // 30200 on must be in capitals as well to match.
        const std::string upper = UpperName(name, text_.codePage);
        for (int known = 0; known < kKnownLogCount; ++known) {
            if (upper == text_.Text(kLogKeyNames + known)) {
                // Must come before addItem: the count is at this moment the position the new item
                // will get. accept uses that position to find the log's name.
                logMap_[logs_->count()] = upper;
                logs_->addItem(ResQString(kLogKeyNames + kLogDisplayOffset + known));
                break;
            }
        }
    }
}

// Reads everything first and then applies it, since a saved choice may have to give way to what
// this machine offers.
void CReadMsgDlg::RestoreSettings() {
    int choice = settings_.ReadInt(kSection, "radio", 0);
    const int logPosition = settings_.ReadInt(kSection, "logtype1", 0);
    const int csvPosition = settings_.ReadInt(kSection, "logtype2", 0);
    const int errorPosition = settings_.ReadInt(kSection, "monlog_error", 0);
    const bool addLabel = settings_.ReadInt(kSection, "monlog_chk", 0) != 0;
    const int encoding = settings_.ReadInt(kSection, kEncodingKey, 0);
    settings_.LoadHistory(kLabelHistory, *label_);
    settings_.LoadHistory(kFileHistory, *file_);

    // With no log to read, the choice is greyed, and a saved choice of it moves to the event log
    // CSV file.
    if (logs_->count() == 0) {
        choices_->button(kEventLog)->setEnabled(false);
        if (choice == kEventLog) {
            choice = kEventCsv;
        }
    }
    // A saved number outside the lists selects nothing there.
    if (choice < 0 || choice >= kChoiceCount) {
        // The radio buttons are the exception: one of them must be checked, so an unusable number
        // falls back to this choice.
        choice = kEventCsv;
    }
    choices_->button(choice)->setChecked(true);
    // With three logs listed, a saved position of 4 becomes -1, no selection, and accept then asks
    // for a log instead of reading a different one.
    logs_->setCurrentIndex(logPosition < logs_->count() ? logPosition : -1);
    csvLog_->setCurrentIndex(csvPosition < csvLog_->count() ? csvPosition : -1);
    errorType_->setCurrentIndex(errorPosition < errorType_->count() ? errorPosition : -1);
    addLabel_->setChecked(addLabel);
    // Here a bad number falls back to the first item, so an encoding is always selected.
    encoding_->setCurrentIndex(encoding >= 0 && encoding < encoding_->count() ? encoding : 0);
    if (label_->count() > 0) {
        label_->setCurrentIndex(0);
    }
    if (file_->count() > 0) {
        file_->setCurrentIndex(0);
    }
}

// Derives the enabled state of the dependent controls from the checked radio button and the label
// box. It must run after any change of either made by code.
void CReadMsgDlg::ApplyEnabling() {
    const int choice = choices_->checkedId();
    // Label and error type need both the monitor log choice and the ticked box; the box keeps its
    // tick while another choice greys it.
    const bool labelled = choice == kMonitorLog && addLabel_->isChecked();
    auto enable = [this](const char* id, bool on) {
        // The result of findChild is used directly, so each id must be an object name given in the
        // constructor.
        findChild<QWidget*>(QString::fromLatin1(id))->setEnabled(on);
    };
    enable("3306", choice == kEventLog);
    enable("3307", choice == kEventLog);
    enable("3308", choice == kEventCsv);
    enable("3309", choice == kEventCsv);
    enable("3310", choice == kMonitorLog);
    for (const char* id : {"3311", "3312", "3313", "3314"}) {
        enable(id, labelled);
    }
    for (const char* id : {"3315", "3316", "3317", "3318"}) {
        enable(id, choice != kEventLog);
    }
    // The event log, .evtx files and the journal carry their own encoding.
    const bool textFile = choice >= kEventCsv && choice <= kEventHistory;
    // The test above relies on the text file choices standing next to each other in Choice, from
    // kEventCsv to kEventHistory.
    enable("3342", textFile);
    enable("3343", textFile);
}

// Does nothing if no file chooser was supplied. An empty answer counts as no choice and leaves the
// typed name as it is.
void CReadMsgDlg::Browse() {
    if (!services_.chooseFile) {
        return;
    }
    const QString start = ReadMsgBrowseStart(
        file_->currentText(), services_.browseFallback ? services_.browseFallback() : QString());
    const int filter = choices_->checkedId() == kEvtxFile ? kEvtxFileFilter : kFileFilter;
    const QString chosen = services_.chooseFile(this, start, FileDialogFilter(ResQString(filter)));
    if (!chosen.isEmpty()) {
        file_->setEditText(chosen);
    }
}

void CReadMsgDlg::ShowHelp() {
    if (services_.showHelp) {
        services_.showHelp(kHelpContext);
    }
}

// Stores list positions, not texts; a position of -1 is stored too and comes back as no selection.
void CReadMsgDlg::SaveSettings() {
    settings_.WriteInt(kSection, "radio", choices_->checkedId());
    settings_.WriteInt(kSection, "logtype1", logs_->currentIndex());
    settings_.WriteInt(kSection, "logtype2", csvLog_->currentIndex());
    settings_.WriteInt(kSection, "monlog_error", errorType_->currentIndex());
    settings_.WriteInt(kSection, "monlog_chk", addLabel_->isChecked() ? 1 : 0);
    settings_.WriteInt(kSection, kEncodingKey, encoding_->currentIndex());
    settings_.SaveHistory(kLabelHistory, *label_);
    settings_.SaveHistory(kFileHistory, *file_);
}

// Collects the controls into a request without checking them. For the event log, accept afterwards
// replaces the file with the log's name and adds a display name.
MsgSourceRequest CReadMsgDlg::ChosenRequest() const {
    MsgSourceRequest request;
    // The reader opens this name, so it is in the file system's encoding; texts meant for display
    // go through ToCodePage instead.
    request.file = QFile::encodeName(file_->currentText()).toStdString();
    const int csvLog = csvLog_->currentIndex();
    request.logKind = csvLog == 0   ? LOGKIND_APPLICATION
                      : csvLog == 1 ? LOGKIND_SECURITY
                                    : LOGKIND_SYSTEM;
    if (choices_->checkedId() == kEvtxFile) {
        request.logKind.reset();  // each event's channel tells
    }
    request.addLabel = addLabel_->isChecked();
    // With the box unticked both fields stay at their defaults, so greyed texts do not reach the
    // reader.
    if (request.addLabel) {
        request.label = ToCodePage(label_->currentText());
        request.errorType = ToCodePage(errorType_->currentText());
    }
    const int position = encoding_->currentIndex();
    // Position 2, for example, becomes the encoding with value 2, while -1, no selection, becomes
    // Automatic.
    request.encoding = position >= 0 && position <= 3 ? static_cast<SourceEncoding>(position)
                                                      : SourceEncoding::Automatic;
    // The program's code page, in the language the dialog was given.
    request.context = MakeTextContext(
        services_.languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English, text_.codePage);
    return request;
}

// The position in kNames is the button's id. With no button checked the id is -1 and the result is
// null, on which accept returns without a message.
const SourceKind* CReadMsgDlg::ChosenKind() const {
    static constexpr std::string_view kNames[kChoiceCount] = {
        "evtlog", "evtcsv", "syslog", "monlog", "msgfind", "evhistcsv", "evtx", "journal"};
    const int choice = choices_->checkedId();
    return choice >= 0 && choice < kChoiceCount ? FindSourceKind(kNames[choice]) : nullptr;
}

// Sets a choice and a file name from code. The file combo's history and the other controls stay as
// they were restored.
void CReadMsgDlg::Preset(Choice choice, const QString& file) {
    if (QAbstractButton* button = choices_->button(choice)) {
        button->setChecked(true);
    }
    file_->setEditText(file);
    ApplyEnabling();
}

// Works in stages: build the request, check it, save the settings, read, report, keep the result.
// Each early return leaves the dialog open and result_ as it was.
void CReadMsgDlg::accept() {
    const int choice = choices_->checkedId();
    MessageSink& sink = sink_;
    const SourceKind* kind = ChosenKind();
    if (kind == nullptr) {
        return;
    }
    MsgSourceRequest request = ChosenRequest();
    if (choice == kEventLog) {
        // Without a log chosen in the list there is no log to open: the list
        // gets the focus, as a box left empty would.
        auto entry = logMap_.find(logs_->currentIndex());
        if (entry == logMap_.end()) {
            logs_->setFocus();
            ShowMessage(sink, text_.Strings(), kCannotOpenEventLog, MsgIcon::Information);
            return;
        }
        // The capital-letter name from the registry identifies the log to the reader, while the
        // display name is the text from the list. Whatever the file box holds is ignored for this
        // choice.
        request.file = entry->second;
        request.displayName = ToCodePage(logs_->currentText());
    }
    // Runs after the event log's name has been filled in, so it judges the final request. The
    // focus goes to the field at fault before the message appears.
    if (std::optional<SourceRefusal> refusal = CheckSourceRequest(*kind, request)) {
        if (refusal->field == SourceRefusal::Field::Label) {
            label_->setFocus();
        } else {
            file_->setFocus();
        }
        ShowMessage(sink, text_.Strings(), refusal->stringId, MsgIcon::Information);
        return;
    }
    // The name for messages and for the list, not for opening the file. For the event log it stays
    // empty, which leaves file names out of both.
    const QString fileName = choice == kEventLog ? QString() : TrimmedBlanks(file_->currentText());

    // Done once the request is accepted but before reading, so the choices are remembered even if
    // the read fails or is cancelled.
    SaveSettings();
    const WaitCursor wait;
    std::unique_ptr<ReadMsgList> list;
    QString skipped;
    try {
        std::unique_ptr<MsgReader> reader = kind->open(request);
        if (!reader) {
            // A missing reader is reported as lack of memory, through the same handler as a real
            // allocation failure.
            throw std::bad_alloc();
        }
        bool cancelled = false;
        SourceRead read = ReadWithProgress(*reader, this, cancelled);
        // Tested before the notices are looked at, so a cancelled read shows none of them.
        if (cancelled) {
            return;  // the list shown before stays
        }
        ReadNotices shown;
        for (const ReadNotice& notice : read.notices) {
            // This notice goes into a string instead of a box; if it occurs more than once, the
            // last text is kept.
            if (notice.stringId == kRecordsSkipped) {
                skipped = QString::fromStdString(
                    ToUtf8(NoticeText(text_.Strings(), notice), text_.codePage));
            } else {
                shown.Add(notice.stringId, notice.Insert());
            }
        }
        // Each notice names the file it is about.
        for (const ReadNotice& notice : shown) {
            // Hides the outer request, the source request, inside this loop.
            MessageRequest request;
            request.text = NoticeText(text_.Strings(), notice);
            if (!fileName.isEmpty()) {
                // The name follows after an empty line, below the text of the notice.
                request.text += "\n\n" + ToCodePage(fileName);
            }
            request.icon = MsgIcon::Warning;
            request.buttons = MsgButtons::Ok;
            request.stringId = notice.stringId;
            sink.Show(request);
        }
        // Taken over after the notices have been shown, so the user sees them even when the list
        // turns out null or empty.
        list = std::move(read.list);
    } catch (const std::bad_alloc&) {
        // Covers opening, reading and showing the notices alike; `list` is still a local, so
        // nothing half-read is kept.
        ShowMessage(sink, text_.Strings(), IDS_OUT_OF_MEMORY);
        return;
    }
    if (!list) {
        return;  // the reader has told the user why
    }
    // A source without messages does not close the dialog, so the user can pick another one at
    // once.
    if (list->empty()) {
        ShowMessage(sink, text_.Strings(), IDS_NO_MESSAGE, MsgIcon::Information);
        return;
    }
    if (choice != kEventLog && !fileName.isEmpty()) {
        // The name as the interface shows it, not as the file system spells it.
        try {
            list->name = FileNameOfPath(ToCodePage(fileName));
        } catch (const std::bad_alloc&) {
            // keep the reader's name
        }
    }
    // Reached only after all checks above have passed, so an earlier result is replaced by a
    // complete, non-empty list and by nothing else.
    result_ = std::move(list);
    skippedText_ = skipped;
    QDialog::accept();
}
