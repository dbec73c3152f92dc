/*
 * Shows the result log's settings and gives them back only once they have passed the checks. The
 * constructor copies the caller's values, fills the controls from that copy and from the stored
 * file history, and then enables or disables the advanced part to match the check box. Browse
 * changes nothing but the text of the file field. The copy is written in accept(), after both path
 * checks, so a cancelled dialog still reports the values it was opened with. The window position
 * is restored at construction and saved at destruction, whichever way the dialog was left.
 */
#include "gui/main/log_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/common/file_dialog_filter.h"
#include "gui/common/message_window_services.h"
#include "gui/common/ok_cancel_help_row.h"
#include "gui/common/ui_text.h"
#include "gui/main/file_chooser.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

namespace {

constexpr int kHelpContext = 8413;
constexpr int kTypedLimit = 259;
constexpr std::size_t kAcceptedBytes = 260;

}  // namespace

CLogSettingsDlg::CLogSettingsDlg(const LogSettings& values, WindowSettings& settings,
                                 MessageSink& sink, const TextContext& text,
                                 std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent),
      values_(values),
      settings_(settings),
      sink_(sink),
      text_(text),
      showHelp_(std::move(showHelp)) {
    setObjectName("136");
    setWindowTitle(ResQString(136000));

    output_ = new QCheckBox(ResQString(136001));
    output_->setObjectName("1090");
    auto* advanced = new QGroupBox(ResQString(136002));
    advanced->setObjectName("1099");
    auto* fileGroup = new QGroupBox(ResQString(136003));
    fileGroup->setObjectName("1091");
    auto* fileLabel = new QLabel(ResQString(136004));
    fileLabel->setObjectName("1092");
    file_ = new QComboBox;
    file_->setObjectName("1093");
    file_->setEditable(true);
    // Enter in the field must not add the typed text to the list; the history is saved only when
    // accept() succeeds.
    file_->setInsertPolicy(QComboBox::NoInsert);
    file_->setMinimumContentsLength(40);
    fileLabel->setBuddy(file_);
    auto* browse = new QPushButton(ResQString(136005));
    browse->setObjectName("1094");
    // Push buttons in a QDialog are auto-default, so without this Enter could trigger Browse.
    browse->setAutoDefault(false);
    auto* outputGroup = new QGroupBox(ResQString(136006));
    outputGroup->setObjectName("1095");
    mode_ = new QButtonGroup(this);
    const char* radioIds[] = {"1096", "1097", "1098"};
    const QString radioTexts[] = {ResQString(136007), ResQString(136008), ResQString(136009)};
    auto* outputLayout = new QVBoxLayout(outputGroup);
    QList<QWidget*> radios;
    // The loop index becomes the button's id in the group, and that id is the stored mode: the
    // second radio button stands for mode 1.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(radioTexts[i]);
        radio->setObjectName(radioIds[i]);
        mode_->addButton(radio, i);
        outputLayout->addWidget(radio);
        radios << radio;
    }

    auto* fileLayout = new QHBoxLayout(fileGroup);
    fileLayout->addWidget(fileLabel);
    fileLayout->addWidget(file_, 1);
    fileLayout->addWidget(browse);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(fileGroup);
    advancedLayout->addWidget(outputGroup);
    advanced_ = {advanced, fileGroup, fileLabel, file_, browse, outputGroup};
    advanced_ << radios;

    const auto [buttons, ok, cancel, help] =
        MakeOkCancelHelpRow(ResQString(136010), ResQString(136011), ResQString(136012));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output_);
    layout->addWidget(advanced);
    layout->addLayout(buttons);

    auto openHelp = [this] {
        if (showHelp_) {
            showHelp_(kHelpContext);
        }
    };
    connect(ok, &QPushButton::clicked, this, &CLogSettingsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLogSettingsDlg::reject);
    connect(help, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    connect(browse, &QPushButton::clicked, this, &CLogSettingsDlg::Browse);
    connect(output_, &QCheckBox::clicked, this, &CLogSettingsDlg::ApplyEnabling);

    output_->setChecked(values_.output != 0);
    // The history is loaded before the path is set, so whatever loading leaves in the edit field
    // is replaced by the path from the settings.
    settings_.LoadHistory("LOG_LOGFILE", *file_);
    file_->setEditText(ToQString(values_.path));
    file_->lineEdit()->setMaxLength(kTypedLimit);
    // button() returns null for a mode outside 0 to 2. No radio button is then checked, and
    // accept() turns the resulting id of -1 into mode 0.
    if (QAbstractButton* radio = mode_->button(values_.mode)) {
        radio->setChecked(true);
    }
    // setChecked() does not emit clicked(), so the first enabling has to be done by hand.
    ApplyEnabling();
    settings_.RestorePosition("LogDefLeft", "LogDefTop", *this);
}

CLogSettingsDlg::~CLogSettingsDlg() { settings_.SavePosition("LogDefLeft", "LogDefTop", *this); }

void CLogSettingsDlg::ApplyEnabling() {
    const bool on = output_->isChecked();
    for (QWidget* control : advanced_) {
        control->setEnabled(on);
    }
}

void CLogSettingsDlg::Browse() {
    // The dialog opens in the folder of the text (a plain file or a name
    // that does not exist yet is cut back to its folder); the file need not
    // exist.
    const QString picked = DefaultFileChooser().ChooseFile(
        this, FileBrowseStart(file_->currentText()), FileDialogFilter(ResQString(61533)), false);
    if (!picked.isEmpty()) {
        file_->setEditText(picked);
    }
}

// The field limits characters, but the check here counts bytes in the code page. With two bytes
// per character, 200 characters fit the field yet make 400 bytes and are refused. An empty path is
// refused only while the output is switched on. Either refusal returns before values_ is touched
// and leaves the dialog open with the focus in the file field.
void CLogSettingsDlg::accept() {
    const std::string path = ToCodePage(file_->currentText());
    if (path.size() > kAcceptedBytes) {
        file_->setFocus();
        ShowMessage(sink_, text_.Strings(), 61715, MsgIcon::Warning);
        return;
    }
    if (output_->isChecked() && path.empty()) {
        file_->setFocus();
        ShowMessage(sink_, text_.Strings(), 61462, MsgIcon::Warning);
        return;
    }
    values_.output = output_->isChecked() ? 1 : 0;
    values_.path = path;
    values_.mode = mode_->checkedId() < 0 ? 0 : mode_->checkedId();
    settings_.SaveHistory("LOG_LOGFILE", *file_);
    QDialog::accept();
}
