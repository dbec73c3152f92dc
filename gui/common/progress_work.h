// Long work with a progress dialog: the dialog comes up only when the work
// takes longer than half a second, offers Cancel, and the window system is
// served while the work runs, so the program stays responsive.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

#include "sources/msg_reader.h"

class QWidget;

// How long work runs before the progress dialog shows.
inline constexpr int kProgressDelayMs = 500;
// The object name of the progress dialog (tests find it by this).
inline constexpr const char* kProgressDialogName = "progress";

// Runs `work` on a worker thread while the caller's thread serves events; a
// busy dialog with Cancel shows once it takes long. True when the work
// finished; false when the user cancelled: the work then finishes on its
// own, and whatever it produces must be owned by `work` itself (it is
// dropped with it), never written to the caller's state.
bool RunWithBusyDialog(QWidget* parent, const QString& label, std::function<void()> work);

// Runs `work` on a worker thread while the caller's thread serves events;
// the work calls `proceed(done)` now and then with how many of `total` items
// it has done, and stops when it answers false. A dialog with a bar that
// counts "done of total" and Cancel shows at once, modal for the whole
// application (the work reads what the windows hold). Cancel asks the work
// to stop and waits for it. True when it finished without a cancel.
bool RunCountedWork(
    QWidget* parent, const QString& label, std::size_t total,
    const std::function<void(const std::function<bool(std::size_t)>& proceed)>& work);

// Reads the whole source of `reader` as MsgReader::Read does, a slice of
// messages at a time from the caller's thread, serving events between
// slices and showing how many messages were read. `cancelled` is set when
// the user stopped it: the result is then empty (no list, no notices).
SourceRead ReadWithProgress(MsgReader& reader, QWidget* parent, bool& cancelled);

// For tests: runs after each slice of a read and inside each wait for
// worker-thread work, to make quick work take long. Empty by default.
void SetProgressTestDelay(std::function<void()> delay);
