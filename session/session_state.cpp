/*
 * Sets the default widths of the action columns and numbers the shown ones after the fixed
 * columns.
 */
#include "session/session_state.h"

namespace {
constexpr std::array<int, kActionColumns> kDefaultActionWidths{88, 88, 60, 60, 60,
                                                               60, 60, 60, 60, 60};
}  // namespace

SessionState::SessionState() {
    for (int i = 0; i < kActionColumns; ++i) {
        actionColumns[static_cast<std::size_t>(i)].width =
            kDefaultActionWidths[static_cast<std::size_t>(i)];
    }
}

void SessionState::NumberActionColumns() {
    int next = kFixedColumns;
    for (auto& entry : actionColumns) {
        // With only entries 0 and 2 shown, they get 9 and 10, and entry 1 gets -1.
        entry.columnIndex = entry.shown != 0 ? next++ : -1;
    }
}
