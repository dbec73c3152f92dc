// Log Settings: switches the result log on or off, names its file and chooses
// how many lines each block holds.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "report/result_log.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class MessageSink;
struct TextContext;
class WindowSettings;

class CLogSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a file in a folder with a filter; returns "" when cancelled.
    using FilePicker =
        std::function<QString(QWidget* parent, const QString& directory, const QString& filter)>;

    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the dialog.
    CLogSettingsDlg(const LogSettings& values, WindowSettings& settings, MessageSink& sink,
                    const TextContext& text, std::function<void(int)> showHelp,
                    QWidget* parent = nullptr);
    ~CLogSettingsDlg() override;

    // The settings as confirmed with OK (unchanged after Cancel).
    const LogSettings& Values() const { return values_; }

public slots:
    void accept() override;

private:
    void ApplyEnabling();
    void Browse();

    LogSettings values_;
    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    std::function<void(int)> showHelp_;

    QCheckBox* output_;
    QComboBox* file_;
    QButtonGroup* mode_;
    QList<QWidget*> advanced_;
};
