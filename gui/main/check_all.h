// Check All: every message read (the Select Message window's list) checked
// against the loaded table at once, on the worker pool, counted as
// `vexorin-check coverage` counts a corpus: the view gains a Caught column
// and a window lists the messages that no line catches.
#pragma once

#include <QDialog>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "gui/main/view_hooks.h"
#include "platform/message_box.h"
#include "platform/text_context.h"
#include "tabletools/coverage.h"

struct DefinitionTable;
struct ReadMsgList;
class QListWidget;

// What checking a corpus gives: its coverage, the positions in the list of
// the messages that no line catches, and the notices of the checks (each
// distinct one once), to be shown afterwards.
struct CorpusCheck {
    std::unique_ptr<Coverage> coverage;
    std::vector<std::size_t> uncaught;
    std::vector<MessageRequest> notices;
    bool stopped = false;  // `proceed` said no: the figures are partial
};

// Checks every message of `list` against `table` with the table tools'
// checker (as the coverage command does) in the text context `text` on
// `jobs` workers (0: one per core). `proceed` is asked with the number
// checked so far after each batch; false stops the check. Runs on the
// calling thread, which must not be the one that shows windows: notices are
// collected, not shown.
CorpusCheck CheckCorpus(const DefinitionTable* table, const ReadMsgList& list,
                        const TextContext& text, unsigned jobs,
                        const std::function<bool(std::size_t)>& proceed);

// The window of the messages that no line catches; opening one shows it in
// Select Message.
class CUncaughtDlg : public QDialog {
    Q_OBJECT
public:
    // `open` shows the message at a position of the list read.
    CUncaughtDlg(const ReadMsgList& list, std::vector<std::size_t> uncaught,
                 std::function<void(std::size_t)> open, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    // Opens the selected message.
    void OpenSelected();

private:
    std::vector<std::size_t> uncaught_;
    std::function<void(std::size_t)> open_;
    QListWidget* list_ = nullptr;
};

// The view extension that fills the checkAll hook. Comes after the Read
// Messages extension (it checks that window's list).
ViewExtension CheckAllExtension();
