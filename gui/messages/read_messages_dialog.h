// Read Messages: the modal dialog in which the user chooses a source of
// messages (the event log of this machine, one of six kinds of file, or the
// systemd journal) and
// its options. OK reads the whole source into a read-message list, which the
// caller takes over.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sources/read_msg_list.h"
#include "sources/source_kinds.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class MessageSink;
struct TextContext;
class WindowSettings;

// What the dialog asks of the program around it.
struct ReadMsgServices {
    int languageMode = 0;  // 1 with the Japanese resources
    std::function<void(int)> showHelp;
    // The file-open dialog: the full path of an existing file picked, or an
    // empty text when the user cancelled.
    std::function<QString(QWidget* parent, const QString& startDirectory, const QString& filter)>
        chooseFile;
    // Where Browse starts when the file box names no existing place; an
    // empty text (or no function) for the process's current directory.
    std::function<QString()> browseFallback;
};

class CReadMsgDlg : public QDialog {
    Q_OBJECT
public:
    // The source choices: positions of the radio buttons 3300 to 3305, then
    // the .evtx file (3340) and the systemd journal (3341).
    enum Choice {
        kEventLog,
        kEventCsv,
        kSyslog,
        kMonitorLog,
        kMsgSearch,
        kEventHistory,
        kEvtxFile,
        kJournal,
        kChoiceCount
    };

    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the dialog.
    CReadMsgDlg(WindowSettings& settings, MessageSink& sink, const TextContext& text,
                ReadMsgServices services, QWidget* parent = nullptr);
    ~CReadMsgDlg() override;

    // The list read by the last successful OK; the caller owns it.
    std::unique_ptr<ReadMsgList> TakeResult() { return std::move(result_); }

    // What the last successful OK says of records it skipped as unreadable
    // (an .evtx file or log): for the status bar; empty when none were.
    const QString& SkippedText() const { return skippedText_; }

    // Chooses a source kind and names its file, as the user would (a file
    // dropped on the main window).
    void Preset(Choice choice, const QString& file);

    // The key names of the listed event logs, by position in list 3307.
    const std::map<int, std::string>& LogMap() const { return logMap_; }

public slots:
    void accept() override;

protected:
    // The focus starts on the checked choice.
    void showEvent(QShowEvent* event) override;

private:
    void FillEventLogs();
    void RestoreSettings();
    void SaveSettings();
    void ApplyEnabling();
    void Browse();
    void ShowHelp();
    // Builds the reader of the current choice for the file `path`,
    // with the encoding chosen.
    // The source kind of the chosen button, and the request the boxes make.
    const SourceKind* ChosenKind() const;
    MsgSourceRequest ChosenRequest() const;

    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    ReadMsgServices services_;
    std::map<int, std::string> logMap_;
    std::unique_ptr<ReadMsgList> result_;
    QString skippedText_;

    QButtonGroup* choices_;
    QComboBox* logs_;       // 3307
    QComboBox* csvLog_;     // 3309
    QCheckBox* addLabel_;   // 3310
    QComboBox* label_;      // 3312
    QComboBox* errorType_;  // 3314
    QComboBox* file_;       // 3317
    QComboBox* encoding_;   // 3342: the positions of SourceEncoding
};

// Where the file-open dialog starts for the text of the file box: the text
// cut back at its last "/" while it names nothing that exists or names a
// plain file; the current directory when nothing is left.
QString ReadMsgBrowseStart(const QString& text, const QString& fallback = QString());
