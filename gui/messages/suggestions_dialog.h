// Lines proposed for the read messages that no line of the table catches,
// offered from Select Message: each proposal with the count it catches, its
// conditions and its example messages, and its text definition section to
// copy into the table.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "tabletools/suggest.h"

class CCheckMessage;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct DefinitionTable;
struct TextContext;

class CSuggestionsDlg : public QDialog {
    Q_OBJECT
public:
    // Proposes in `text`, the creator's text context.
    explicit CSuggestionsDlg(const TextContext& text, QWidget* parent = nullptr);

    // Proposes lines for `messages` against `table` (null: nothing is
    // proposed) and lists them, the first one selected.
    void Propose(const DefinitionTable* table,
                 const std::vector<std::unique_ptr<CCheckMessage>>& messages);

    const SuggestResult& Result() const { return result_; }
    // The text definition section of the selected proposal, as Copy puts it
    // on the clipboard (UTF-8 of the table's bytes).
    QString SelectedSection() const;

private:
    void ShowSelected();
    void CopySelected();

    const TextContext& text_;
    SuggestResult result_;
    QLabel* summary_;
    QListWidget* proposals_;
    QPlainTextEdit* details_;
    QPushButton* copy_;
};
