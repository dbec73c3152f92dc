// The rows and columns of the main view over the current definition table:
// one row per monitor-message definition, nine fixed columns, then the shown
// action columns.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_context.h"
#include "session/session_state.h"
#include "tabletools/coverage.h"

class CDefinitionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The cells are worded in `text`, the view's text context.
    CDefinitionTableModel(SessionState& state, const TextContext& text, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Deletes every row.
    void ClearRows();
    // Lists the monitor-message definitions of the current table (the list is
    // expected to be empty) and gives them a new all-zero result table.
    // False when the result table could not be allocated.
    bool FillRows();
    // Removes the action columns and inserts the shown entries' columns.
    void BuildActionColumns();
    // Sets the texts of the action columns of every row.
    void FillActionTexts();

    // The cell text in the active code page.
    std::string CellText(int row, int column) const;
    // The definition a row is drawn from: the first one whose number is at
    // least the number shown in column 0; null when there is none.
    const EvntActDef* ColourDefinition(int row) const;
    // The action column table entry of a column, or -1 for a fixed column.
    int EntryOfColumn(int column) const;
    // The definition a row lists; null for a row out of range.
    const EvntActDef* RowDefinition(int row) const;

    // The Caught column after Check All: how many of `messages` messages
    // each line catches (one entry per row, as the coverage of the corpus
    // counts them). It goes with the next load or Clear.
    void SetCaught(std::vector<LineCoverage> lines, uint64_t messages);
    void ClearCaught();
    // The Caught column's index, -1 while there is none.
    int CaughtColumn() const;
    // A row's coverage; null without a Caught column.
    const LineCoverage* CaughtOf(int row) const;
    // The tooltip of a row's Caught cell: matched and undecided in words.
    QString CaughtTooltip(int row) const;

private:

    SessionState& state_;
    const TextContext& text_;
    std::vector<uint32_t> rows_;      // index into the table of each row's definition
    std::vector<int> columnEntries_;  // entry of each action column
    // Texts of the action columns: row-major, one per action column.
    std::vector<std::string> actionTexts_;
    mutable std::vector<int32_t> colourCache_;  // -2 not looked up, -1 none
    std::vector<LineCoverage> caught_;          // one per row, empty: no Caught column
    bool hasCaught_ = false;
    uint64_t caughtMessages_ = 0;
};
