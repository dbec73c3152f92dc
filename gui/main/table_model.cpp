/*
 * Presents the current definition table to Qt as a flat grid: fixed columns, then the shown action
 * columns, then the Caught column while there is one. A row is an index into the table's
 * definitions; fixed cells are worded on demand, while action texts are worked out beforehand by
 * FillActionTexts. A load goes ClearRows, then FillRows; after BuildActionColumns, FillActionTexts
 * must run, since the action cells are blank until then. The definitions, results and column
 * choices live in the shared SessionState, so lookups check their indexes against it.
 */
#include "gui/main/table_model.h"

#include <new>

#include "gui/common/ui_text.h"
#include "report/table_texts.h"

namespace {

constexpr int kCaughtHeader = 166050;
constexpr int kCaughtTip = 166051;

}  // namespace

CDefinitionTableModel::CDefinitionTableModel(SessionState& state, const TextContext& text,
                                             QObject* parent)
    : QAbstractTableModel(parent), state_(state), text_(text) {}

int CDefinitionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// With nine fixed columns and three action columns the count is 12, or 13 with the Caught column,
// which then has index 12.
int CDefinitionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid()
               ? 0
               : kFixedColumns + static_cast<int>(columnEntries_.size()) + (hasCaught_ ? 1 : 0);
}

int CDefinitionTableModel::CaughtColumn() const {
    return hasCaught_ ? kFixedColumns + static_cast<int>(columnEntries_.size()) : -1;
}

// The pointer leads into caught_ and holds until the next SetCaught or ClearCaught.
const LineCoverage* CDefinitionTableModel::CaughtOf(int row) const {
    if (!hasCaught_ || row < 0 || static_cast<std::size_t>(row) >= caught_.size()) {
        return nullptr;
    }
    return &caught_[static_cast<std::size_t>(row)];
}

QString CDefinitionTableModel::CaughtTooltip(int row) const {
    const LineCoverage* line = CaughtOf(row);
    if (line == nullptr) {
        return QString();
    }
    return ResFormat(kCaughtTip, {QString::number(line->defnum), QString::number(line->catches),
                                  QString::number(caughtMessages_), QString::number(line->matched),
                                  QString::number(line->undecided)});
}

void CDefinitionTableModel::SetCaught(std::vector<LineCoverage> lines, uint64_t messages) {
    ClearCaught();
    // Cuts or pads the list to one entry per row, so that each row has a count to show.
    lines.resize(rows_.size());
    const int column = kFixedColumns + static_cast<int>(columnEntries_.size());
    beginInsertColumns(QModelIndex(), column, column);
    caught_ = std::move(lines);
    caughtMessages_ = messages;
    hasCaught_ = true;
    endInsertColumns();
}

void CDefinitionTableModel::ClearCaught() {
    if (!hasCaught_) {
        return;
    }
    // Taken while hasCaught_ is still true; afterwards CaughtColumn gives -1.
    const int column = CaughtColumn();
    beginRemoveColumns(QModelIndex(), column, column);
    hasCaught_ = false;
    caught_.clear();
    caughtMessages_ = 0;
    endRemoveColumns();
}

QVariant CDefinitionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return ToQString(CellText(index.row(), index.column()));
    }
    if (role == Qt::TextAlignmentRole) {
        const bool centred = index.column() == 0 || index.column() >= kFixedColumns;
        return QVariant::fromValue(
            Qt::Alignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant CDefinitionTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || section < 0) {
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        // Fixed columns are left-aligned, action columns centred.
        return QVariant::fromValue(Qt::Alignment(
            (section < kFixedColumns ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
    }
    // The tooltip is the whole name, for a header too narrow to show it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return QVariant();
    }
    if (section < kFixedColumns) {
        return ResQString(61500 + section);
    }
    if (section == CaughtColumn()) {
        return ResQString(kCaughtHeader);
    }
    // A section past the last column has no entry and gets an empty header.
    const int entry = EntryOfColumn(section);
    return entry < 0 ? QVariant() : QVariant(ToQString(state_.actionColumns[entry].name));
}

// Rows keep indexes, not pointers, so a table that was replaced by a shorter one gives null here
// instead of a read past its end.
const EvntActDef* CDefinitionTableModel::RowDefinition(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !state_.table ||
        rows_[row] >= state_.table->definitions.size()) {
        return nullptr;
    }
    return &state_.table->definitions[rows_[row]];
}

std::string CDefinitionTableModel::CellText(int row, int column) const {
    const EvntActDef* def = RowDefinition(row);
    if (def == nullptr || column < 0 || column >= columnCount()) {
        return std::string();
    }
    if (column < kFixedColumns) {
        return FixedCellText(text_, *def, column);
    }
    if (column == CaughtColumn()) {
        const LineCoverage* line = CaughtOf(row);
        return line == nullptr ? std::string() : std::to_string(line->catches);
    }
    // Texts lie row after row: with three action columns and nine fixed ones, row 2, column 10 is
    // at 2 * 3 + 1 = 7. The bounds check below gives a blank cell while the texts have not been
    // filled.
    const std::size_t columns = columnEntries_.size();
    const std::size_t at =
        static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column - kFixedColumns);
    return at < actionTexts_.size() ? actionTexts_[at] : std::string();
}

// Looks a row's colouring definition up on first request and remembers it, so that repainting does
// not search the table again. The cache holds -2 for not looked up, -1 for none, else an index
// into the definitions.
const EvntActDef* CDefinitionTableModel::ColourDefinition(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !state_.table) {
        return nullptr;
    }
    if (colourCache_.size() != rows_.size()) {
        colourCache_.assign(rows_.size(), -2);
    }
    int32_t& cached = colourCache_[row];
    if (cached == -2) {
        // The row's number (column 0 shows its DEFNUM) leads to the definition
        // that colours it, without a round trip through the cell's text.
        const EvntActDef* own = RowDefinition(row);
        const EvntActDef* found =
            own == nullptr ? nullptr : FindDefinitionByLineNumber(state_.table.get(), own->DEFNUM);
        // The difference from the start of the definitions is the index; it relies on the
        // definition found being an element of that same table.
        cached =
            found == nullptr ? -1 : static_cast<int32_t>(found - state_.table->definitions.data());
    }
    if (cached < 0 || static_cast<std::size_t>(cached) >= state_.table->definitions.size()) {
        return nullptr;
    }
    return &state_.table->definitions[static_cast<std::size_t>(cached)];
}

// With entries 0 and 4 shown after nine fixed columns, column 9 gives 0, column 10 gives 4, and
// column 11, even if it is the Caught column, gives -1.
int CDefinitionTableModel::EntryOfColumn(int column) const {
    const int at = column - kFixedColumns;
    if (at < 0 || at >= static_cast<int>(columnEntries_.size())) {
        return -1;
    }
    return columnEntries_[at];
}

void CDefinitionTableModel::ClearRows() {
    // The counts were of the lines going now.
    ClearCaught();
    // With no rows the range to remove would end at -1, which Qt does not accept, so the lists are
    // emptied without a notice.
    if (rows_.empty()) {
        rows_.clear();
        actionTexts_.clear();
        colourCache_.clear();
        return;
    }
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(rows_.size()) - 1);
    rows_.clear();
    actionTexts_.clear();
    colourCache_.clear();
    endRemoveRows();
}

// Rows are gathered in a local list first because beginInsertRows needs their number before the
// model changes. The insertion is announced from row 0 and replaces rows_, which is why ClearRows
// has to come before.
bool CDefinitionTableModel::FillRows() {
    std::vector<uint32_t> rows;
    if (state_.table) {
        const auto& defs = state_.table->definitions;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].EVNTTYPE == 1) {
                rows.push_back(static_cast<uint32_t>(i));
            }
        }
    }
    if (!rows.empty()) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
        rows_ = std::move(rows);
        colourCache_.assign(rows_.size(), -2);
        endInsertRows();
    }
    // The old results are released before the new ones are allocated, so the two need not fit in
    // memory together. If the allocation fails, the rows stay listed but hasResults is false.
    state_.results.clear();
    state_.results.shrink_to_fit();
    state_.hasResults = false;
    try {
        state_.results.assign(rows_.size(), LineResult{});
        state_.hasResults = true;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CDefinitionTableModel::BuildActionColumns() {
    // The Caught column stays last: it goes before the action columns
    // change and comes back after them.
    const bool hadCaught = hasCaught_;
    // Copied because ClearCaught empties the member. If the action columns go from three to five,
    // the Caught column leaves index 12 and returns at 14 with the same counts.
    std::vector<LineCoverage> caught = caught_;
    const uint64_t messages = caughtMessages_;
    ClearCaught();
    if (!columnEntries_.empty()) {
        beginRemoveColumns(QModelIndex(), kFixedColumns,
                           kFixedColumns + static_cast<int>(columnEntries_.size()) - 1);
        columnEntries_.clear();
        actionTexts_.clear();
        endRemoveColumns();
    }
    std::vector<int> entries;
    // Entries are collected in ascending order, so the columns keep the order of the action column
    // table whatever order they were switched on in.
    for (int i = 0; i < kActionColumns; ++i) {
        if (state_.actionColumns[i].shown) {
            entries.push_back(i);
        }
    }
    if (!entries.empty()) {
        beginInsertColumns(QModelIndex(), kFixedColumns,
                           kFixedColumns + static_cast<int>(entries.size()) - 1);
        columnEntries_ = std::move(entries);
        endInsertColumns();
    }
    if (hadCaught) {
        SetCaught(std::move(caught), messages);
    }
}

void CDefinitionTableModel::FillActionTexts() {
    const std::size_t columns = columnEntries_.size();
    // Starts every cell blank, so a row without an action of some kind shows nothing and no
    // earlier text survives.
    actionTexts_.assign(rows_.size() * columns, std::string());
    if (columns == 0) {
        return;
    }
    // The column of every entry, -1 where it is not shown.
    int columnOf[kActionColumns];
    for (int& c : columnOf) {
        c = -1;
    }
    // Inverts columnEntries_: with entries 0 and 4 shown, columnOf[0] is 0 and columnOf[4] is 1.
    for (std::size_t c = 0; c < columns; ++c) {
        columnOf[columnEntries_[c]] = static_cast<int>(c);
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const EvntActDef* def = RowDefinition(static_cast<int>(row));
        if (def == nullptr) {
            continue;
        }
        // The start of this row's stretch of the list, indexed below by action column without the
        // fixed ones.
        std::string* texts = &actionTexts_[row * columns];
        if (columnOf[0] >= 0) {
            texts[columnOf[0]] = ScheduleText(text_, def->actCond, state_.languageMode);
        }
        for (const ActDef& action : def->actions) {
            const int kind = action.kind();
            // The range test comes first because kind indexes columnOf, whose entry 0 belongs to
            // the schedule. If a definition has two actions of one kind, the later text replaces
            // the earlier.
            if (kind >= 1 && kind <= 9 && columnOf[kind] >= 0) {
                texts[columnOf[kind]] = ActionText(text_, action);
            }
        }
    }
    // Without rows the corner indexes would be invalid, so nothing is announced.
    if (!rows_.empty()) {
        emit dataChanged(index(0, kFixedColumns),
                         index(static_cast<int>(rows_.size()) - 1, columnCount() - 1));
    }
}
