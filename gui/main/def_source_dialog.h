// The Specify Definition File dialog: where the monitored event table comes
// from (the installed product definition, a directory holding "abevtact", or
// a CSV definition file). Confirming loads the table.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "gui/main/definition_loader.h"
#include "session/settings_store.h"

class MessageSink;
struct TextContext;
class QComboBox;
class QPushButton;
class QRadioButton;

class CDefSourceDlg : public QDialog {
    Q_OBJECT
public:
    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the dialog.
    CDefSourceDlg(SessionState& state, SettingsStore& store, MessageSink& sink,
                  const TextContext& text, DefinitionReaders readers, QWidget* parent = nullptr);

    // Runs the dialog modally; Accepted after a successful load.
    int Run();
    // Sets the dialog up for one opening (what Run does before it shows it).
    void Open();

    // Called after a successful load (the Search window is told that the
    // results changed), after the title should change, and for help.
    std::function<void()> onResultsChanged;
    std::function<void()> onUpdateTitle;
    std::function<void(int)> onHelp;
    // The examples' folder offered to a first start; nothing for none.
    std::optional<std::string> examplesDirectory;

    void accept() override;
    void done(int result) override;

private:
    void UpdateEnabling();
    void BrowseDirectory();
    void BrowseCsv();
    int Choice() const;
    void Refuse(QWidget* focus, int messageId, const std::string& details = std::string(),
                const std::string& where = std::string());

    SessionState& state_;
    SettingsStore& store_;
    MessageSink& sink_;
    const TextContext& text_;
    DefinitionReaders readers_;

    // Kept between openings.
    int choice_ = -1;
    QString directory_;
    QString csvFile_;

    QRadioButton* radios_[3] = {};
    QComboBox* directoryBox_ = nullptr;
    QPushButton* directoryBrowse_ = nullptr;
    QComboBox* csvBox_ = nullptr;
    QPushButton* csvBrowse_ = nullptr;
};

// Fills an editable combo box with a history: the list is replaced, the edit
// text stays until the first (newest) entry is selected.
void FillHistory(QComboBox* box, const std::vector<std::string>& entries);
// The items of a combo box's list, in the active code page.
std::vector<std::string> HistoryItems(const QComboBox* box);
