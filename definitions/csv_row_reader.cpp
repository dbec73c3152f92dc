/*
 * Turns raw items into values for the row loops and column readers. There is one item buffer, so
 * the text of an item holds good until the next read. Each failed read or refused value adds a
 * detail text, while the structured fault record keeps just the first of them. The action
 * functions keep a definition's list and its counter in step and reuse one roomy list from
 * definition to definition.
 */
#include "definitions/csv_row_reader.h"

#include <cstdio>
#include <iterator>

namespace {

std::string Format(const char* format, int a, int b) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// The position plus one has to agree with the CsvVersion values: "V2.50" stands at index 3 and
// gives 4, CSV_V250. The match is exact, so a trailing blank already gives 0.
int CsvVersionCode(std::string_view line) {
    static constexpr std::string_view kNames[] = {"V1.00", "V1.50", "V2.00", "V2.50", "V3.00"};
    for (int i = 0; i < 5; ++i) {
        if (line == kNames[i]) {
            return i + 1;
        }
    }
    return 0;
}

int CsvRowReader::ReadFromInput(int col) {
    int capacity = col == 2 ? kCsvKindCapacity : kCsvItemCapacity;
    int n = ReadItem(in_, item_, capacity);
    // A failed read and an item too long for the buffer end alike in -3. The item is emptied so
    // that no half-read text is taken for a value.
    if (n < 0) {
        length_ = 0;
        quoted_ = false;
        details_.push_back(Format("ERROR: Failed in reading the item. Line:%d Row:%d", line_, col));
        NoteFault(FaultKind::CsvItemRead, col);
        return -3;
    }
    length_ = n;
    quoted_ = in_.lastItemQuoted();
    return 0;
}

int CsvRowReader::ReadUnquoted(int col) {
    int code = Read(col);
    if (code == 0) {
        Unquote();
    }
    return code;
}

int CsvRowReader::Invalid(int col) {
    details_.push_back(
        Format("ERROR: The specified item is not correct. Line:%d Row:%d", line_, col));
    NoteFault(FaultKind::CsvItemInvalid, col);
    return -5;
}

void CsvRowReader::NoteFault(FaultKind kind, int col) {
    // Later failures are mostly consequences of the first, so a fault already noted is not
    // overwritten. A null fault_ means that the caller wants detail texts only.
    if (fault_ == nullptr || fault_->kind != FaultKind::None) {
        return;
    }
    fault_->kind = kind;
    fault_->row = line_;
    fault_->column = col;
    fault_->version = version_;
    fault_->offset = in_.offset();
    if (kind == FaultKind::CsvItemInvalid) {
        fault_->found = str();
    }
}

void CsvRowReader::WarnUnsupportedCondition() {
    details_.push_back(Format(
        "WARNING: In the specified version,NT Event Log and Application LogFile are invalied. "
        "Line:%d",
        line_, 0));
}

long CsvRowReader::Digits(long limit) const {
    // This test also refuses an empty item, for which DigitValue would return 0.
    if (IsAllDigits(item_, length_) == 0) {
        return -1;
    }
    return DigitValue(text(), limit);
}

int CsvRowReader::Keyword(std::initializer_list<std::string_view> words) const {
    int i = 0;
    for (std::string_view word : words) {
        if (text() == word) {
            return i;
        }
        ++i;
    }
    return -1;
}

int item_skip(CsvRowReader& reader, int first, int last) {
    for (int col = first; col <= last; ++col) {
        int code = reader.Read(col);
        if (code != 0) {
            return code;
        }
    }
    return 0;
}

void AppendAction(EvntActDef& def, ActDef&& action) {
    // One such action marks the whole definition, and appending others does not take the mark
    // back.
    if (action.PRACMETH == 2) {
        def.ALLTIMEFLG = 1;
    }
    def.actions.push_back(std::move(action));
    ++def.ACTNUM;
}

void CsvRowReader::LendActionRoom(EvntActDef& def) {
    if (actionRoom_.capacity() < kMaxActionsPerDefinition) {
        actionRoom_.reserve(kMaxActionsPerDefinition);
    }
    // Expects a definition without actions: whatever it held would move into actionRoom_ and be
    // missing from the row's list.
    def.actions.swap(actionRoom_);
}

void CsvRowReader::FitActions(EvntActDef& def) {
    // Not shrink_to_fit: that one may swallow a failed allocation.
    std::vector<ActDef> exact;
    // The one step here that can run out of memory comes first, while the definition still holds
    // its actions.
    exact.reserve(def.actions.size());
    std::move(def.actions.begin(), def.actions.end(), std::back_inserter(exact));
    // Emptied before the swap so that the room goes back without moved-from actions but with its
    // capacity; the second swap then gives the definition its exact list.
    def.actions.clear();
    def.actions.swap(actionRoom_);
    def.actions.swap(exact);
}
