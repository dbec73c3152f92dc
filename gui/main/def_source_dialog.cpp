/*
 * Lets the user choose the source of the definition table (the product's own, a directory or a CSV
 * file) and loads it. Run calls Open, which fills the controls from the session state and the
 * stored histories, and then waits in exec. On OK, accept checks the input, loads the table and
 * only then records the choice, the path and the histories. A refusal or a cancelled load returns
 * early and leaves the dialog open for another try. OK and Cancel both end in done, which stores
 * the window's position.
 */
#include "gui/main/def_source_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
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
#include <QVBoxLayout>

#include "gui/common/file_dialog_filter.h"
#include "gui/common/ui_text.h"
#include "gui/main/artwork.h"
#include "gui/main/file_chooser.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "session/resource_places.h"

namespace {

constexpr int kHelpContext = 8410;

QPushButton* MakeButton(QWidget* parent, int textId, const char* id) {
    auto* button = new QPushButton(ResQString(textId), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

// NoInsert keeps typed text out of the drop-down list, so pressing Enter does not alter the
// history. The size policy bases the width on 40 characters, so a long stored path cannot stretch
// the dialog.
QComboBox* MakeHistoryBox(QWidget* parent, const char* id, int limit) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(limit);
    box->setMinimumContentsLength(40);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

}  // namespace

// Entries are compared exactly and with case, and the first of equal ones stays: "/a", "/b", "/a"
// gives "/a", "/b". The first item then becomes the edit text; the text that was there before
// survives only when there are no entries.
void FillHistory(QComboBox* box, const std::vector<std::string>& entries) {
    const QString text = box->currentText();
    box->clear();
    for (const auto& entry : entries) {
        const QString item = ToQString(entry);
        if (box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            box->addItem(item);
        }
    }
    box->setEditText(text);
    if (box->count() > 0) {
        box->setCurrentIndex(0);
        box->setEditText(box->itemText(0));
    }
}

// Returns the drop-down items only, in the code page; text typed into the edit field is not among
// them, so accept passes it to SaveHistory separately.
std::vector<std::string> HistoryItems(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(ToCodePage(box->itemText(i)));
    }
    return items;
}

CDefSourceDlg::CDefSourceDlg(SessionState& state, SettingsStore& store, MessageSink& sink,
                             const TextContext& text, DefinitionReaders readers, QWidget* parent)
    : QDialog(parent),
      state_(state),
      store_(store),
      sink_(sink),
      text_(text),
      readers_(std::move(readers)) {
    setObjectName(QStringLiteral("130"));
    setWindowTitle(ResQString(130000));
    setWindowIcon(AppIcon());

    auto* group = new QGroupBox(ResQString(130001), this);
    auto* grid = new QGridLayout(group);
    auto* buttons = new QButtonGroup(this);
    const char* radioIds[3] = {"3200", "3201", "3202"};
    // The index i serves as button id, as the value Choice() returns and as the stored
    // definitionSource, so the order of the radios must agree with the defsource constants.
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(ResQString(130200 + i), group);
        radios_[i]->setObjectName(QString::fromLatin1(radioIds[i]));
        buttons->addButton(radios_[i], i);
        // `clicked` is not emitted by setChecked(), so code that checks a radio itself has to call
        // UpdateEnabling afterwards, as Open does.
        connect(radios_[i], &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    }
    directoryBox_ = MakeHistoryBox(group, "3203", 256);
    directoryBrowse_ = MakeButton(group, 130204, "3204");
    csvBox_ = MakeHistoryBox(group, "3205", 260);
    csvBrowse_ = MakeButton(group, 130206, "3206");
    auto* pexportNote = new QLabel(ResQString(130020), group);
    auto* tblcsvNote = new QLabel(ResQString(130021), group);
    grid->addWidget(radios_[0], 0, 0, 1, 2);
    grid->addWidget(radios_[1], 1, 0, 1, 2);
    grid->addWidget(pexportNote, 2, 0, 1, 2);
    grid->addWidget(directoryBox_, 3, 0);
    grid->addWidget(directoryBrowse_, 3, 1);
    grid->addWidget(radios_[2], 4, 0, 1, 2);
    grid->addWidget(tblcsvNote, 5, 0, 1, 2);
    grid->addWidget(csvBox_, 6, 0);
    grid->addWidget(csvBrowse_, 6, 1);
    grid->setColumnStretch(0, 1);

    auto* ok = MakeButton(this, 130010, "1");
    auto* cancel = MakeButton(this, 130011, "2");
    auto* help = MakeButton(this, 130012, "1200");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow);

    // Tab order as the controls are listed.
    setTabOrder(radios_[0], radios_[1]);
    setTabOrder(radios_[1], radios_[2]);
    setTabOrder(radios_[2], directoryBox_);
    setTabOrder(directoryBox_, directoryBrowse_);
    setTabOrder(directoryBrowse_, csvBox_);
    setTabOrder(csvBox_, csvBrowse_);
    setTabOrder(csvBrowse_, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, help);

    connect(ok, &QPushButton::clicked, this, &CDefSourceDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CDefSourceDlg::reject);
    // onHelp is looked up when help is asked for, so it may be set after construction; while it is
    // empty, the button and F1 do nothing.
    auto showHelp = [this] {
        if (onHelp) {
            onHelp(kHelpContext);
        }
    };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, showHelp);
    connect(directoryBrowse_, &QPushButton::clicked, this, &CDefSourceDlg::BrowseDirectory);
    connect(csvBrowse_, &QPushButton::clicked, this, &CDefSourceDlg::BrowseCsv);
}

int CDefSourceDlg::Run() {
    Open();
    return exec();
}

void CDefSourceDlg::Open() {
    choice_ = state_.definitionSource;
    // A stored value outside 0 to 2, such as -1, would index past radios_, so it falls back to the
    // directory source.
    if (choice_ < 0 || choice_ > 2) {
        choice_ = defsource::kDirectory;
    }
    radios_[choice_]->setChecked(true);
    // These come before FillHistory on purpose: the text of the last accepted run is kept for a
    // box whose history is empty, and otherwise gives way to the first history entry.
    directoryBox_->setEditText(directory_);
    csvBox_->setEditText(csvFile_);
    const std::vector<std::string> directories =
        store_.LoadHistory("DEF_DIRPATH", state_.historyLength);
    const std::vector<std::string> csvFiles =
        store_.LoadHistory("DEF_CSVFILE", state_.historyLength);
    FillHistory(directoryBox_, directories);
    FillHistory(csvBox_, csvFiles);
    // A user who has never chosen a table, on a machine without the product,
    // is offered the examples that come with the program.
    if (directoryBox_->currentText().isEmpty()) {
        if (std::optional<std::string> offer = FirstStartDirectory(
                state_.productDefinitionAvailable, directories, csvFiles, examplesDirectory)) {
            choice_ = defsource::kDirectory;
            radios_[choice_]->setChecked(true);
            // The offer is decoded as a file name, unlike the history entries, which FillHistory
            // converts with ToQString.
            directoryBox_->setEditText(QFile::decodeName(QByteArray::fromStdString(*offer)));
        }
    }
    // Has to follow the last setChecked above, since it reads the checked radio and not choice_.
    UpdateEnabling();
    int x = 0;
    int y = 0;
    if (store_.RestorePosition("DefSetLeft", "DefSetTop", x, y)) {
        move(x, y);
    }
    radios_[choice_]->setFocus();
}

// Reads the radios themselves, so it reflects clicks not yet accepted, while choice_ changes only
// in Open and after a successful load. With none checked it returns -1, and accept then does
// nothing.
int CDefSourceDlg::Choice() const {
    for (int i = 0; i < 3; ++i) {
        if (radios_[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

void CDefSourceDlg::UpdateEnabling() {
    radios_[0]->setEnabled(state_.productDefinitionAvailable);
    const int choice = Choice();
    directoryBox_->setEnabled(choice == defsource::kDirectory);
    directoryBrowse_->setEnabled(choice == defsource::kDirectory);
    csvBox_->setEnabled(choice == defsource::kCsv);
    csvBrowse_->setEnabled(choice == defsource::kCsv);
}

void CDefSourceDlg::BrowseDirectory() {
    const QString start = DirectoryBrowseStart(directoryBox_->currentText());
    const QString picked = DefaultFileChooser().ChooseDirectory(this, ResQString(31200), start);
    // An empty result means that nothing was picked, and the field keeps its text. cleanPath
    // tidies the rest: "/data//tables/" becomes "/data/tables".
    if (!picked.isEmpty()) {
        directoryBox_->setEditText(QDir::cleanPath(picked));
    }
}

void CDefSourceDlg::BrowseCsv() {
    const QString start = FileBrowseStart(csvBox_->currentText());
    const QString picked =
        DefaultFileChooser().ChooseFile(this, start, FileDialogFilter(ResQString(61532)), true);
    if (!picked.isEmpty()) {
        csvBox_->setEditText(picked);
    }
}

// Moves the focus before showing the message, so the user returns to the control at fault.
// `where`, if given, is added to the text after a blank line, while `details` travels in its own
// field. It never closes the dialog.
void CDefSourceDlg::Refuse(QWidget* focus, int messageId, const std::string& details,
                           const std::string& where) {
    focus->setFocus();
    MessageRequest request;
    request.text = text_.Text(messageId);
    if (!where.empty()) {
        request.text += "\n\n" + where;
    }
    request.icon = MsgIcon::Warning;
    request.buttons = MsgButtons::Ok;
    request.details = details;
    request.stringId = messageId;
    sink_.Show(request);
}

void CDefSourceDlg::accept() {
    const int choice = Choice();
    const QString directory = directoryBox_->currentText();
    const QString csvFile = csvBox_->currentText();
    if (choice < 0) {
        return;
    }
    // The tests run from general to specific, so each message fits its case: no text, not a
    // directory, a directory without "abevtact". The empty test must come first, because Qt would
    // resolve an empty directory name against the current one.
    if (choice == defsource::kDirectory) {
        if (directory.isEmpty()) {
            return Refuse(directoryBox_, 61447);
        }
        if (!QFileInfo(directory).isDir()) {
            return Refuse(directoryBox_, 32008);
        }
        if (!QFileInfo::exists(QDir(directory).filePath(QStringLiteral("abevtact")))) {
            return Refuse(directoryBox_, 32009);
        }
    } else if (choice == defsource::kCsv) {
        if (csvFile.isEmpty()) {
            return Refuse(csvBox_, 61447);
        }
        if (!QFileInfo::exists(csvFile)) {
            return Refuse(csvBox_, 32007);
        }
    }
    // The product source has no path of its own and passes an empty one; for the same reason
    // definitionPath is left alone for it further down.
    const QString path = choice == defsource::kDirectory ? directory
                         : choice == defsource::kCsv     ? csvFile
                                                         : QString();
    const LoadOutcome outcome =
        LoadDefinition(state_, store_, readers_, text_, choice, FileSystemPath(ToCodePage(path)));
    if (outcome.cancelled) {
        return;  // the table loaded before stays
    }
    if (!outcome.ok) {
        // Message 61449 puts the focus on the CSV box, every other failure on the first radio. The
        // cast gives both arms of the conditional a common pointer type.
        return Refuse(outcome.messageId == 61449 ? static_cast<QWidget*>(csvBox_) : radios_[0],
                      outcome.messageId, outcome.details, outcome.where);
    }
    // Called before definitionSource and definitionPath are updated, so a handler still finds the
    // old values there; onUpdateTitle comes after them and sees the new ones.
    if (onResultsChanged) {
        onResultsChanged();
    }
    choice_ = choice;
    directory_ = directory;
    csvFile_ = csvFile;
    state_.definitionSource = choice;
    if (choice != defsource::kProduct) {
        state_.definitionPath = ToCodePage(path);
    }
    // Both boxes are saved whichever source was chosen, so a path entered for the other one is
    // passed on too.
    store_.SaveHistory("DEF_DIRPATH", ToCodePage(directory), HistoryItems(directoryBox_),
                       state_.historyLength);
    store_.SaveHistory("DEF_CSVFILE", ToCodePage(csvFile), HistoryItems(csvBox_),
                       state_.historyLength);
    if (onUpdateTitle) {
        onUpdateTitle();
    }
    // The base class goes on to call done(), which is virtual, so the position is stored on this
    // path as well.
    QDialog::accept();
}

void CDefSourceDlg::done(int result) {
    // The frame's corner is stored because move() in Open places the frame too. With the corner of
    // the inner area, the dialog would creep by the height of its title bar at each opening.
    const QPoint corner = frameGeometry().topLeft();
    store_.SavePosition("DefSetLeft", corner.x(), "DefSetTop", corner.y());
    QDialog::done(result);
}
