// Log Settings: switches the result log on or off, names its file and chooses
// how many lines each block holds.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class WindowSettings;

// The three log settings the dialog edits (kept in the application state).
struct LogSettingsValues {
    int output = 0;    // 1 = a block is appended after every check
    std::string path;  // log file, active code page
    int mode = 0;      // 0 all lines, 1 up to the first matched line, 2 matched only
};

// The folder the Browse button starts in: the text is cut at its last "/"
// while it does not name an existing item or names a plain file; empty
// means the current directory.
QString LogBrowseStartDirectory(const QString& text);

class CLogSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a file in a folder with a filter; returns "" when cancelled.
    using FilePicker =
        std::function<QString(QWidget* parent, const QString& directory, const QString& filter)>;

    CLogSettingsDlg(const LogSettingsValues& values, WindowSettings& settings,
                    std::function<void(int)> showHelp, QWidget* parent = nullptr);
    ~CLogSettingsDlg() override;

    // The settings as confirmed with OK (unchanged after Cancel).
    const LogSettingsValues& Values() const { return values_; }
    void SetFilePicker(FilePicker picker) { picker_ = std::move(picker); }

public slots:
    void accept() override;

private:
    void ApplyEnabling();
    void Browse();

    LogSettingsValues values_;
    WindowSettings& settings_;
    std::function<void(int)> showHelp_;
    FilePicker picker_;

    QCheckBox* output_;
    QComboBox* file_;
    QButtonGroup* mode_;
    QList<QWidget*> advanced_;
};
