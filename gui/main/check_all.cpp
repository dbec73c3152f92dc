/*
 * Checks the whole list of read messages against the loaded table and shows the result in the main
 * view. The command's Run takes the list and the table, has CheckCorpus do the work behind a
 * progress display, and then updates the view itself. Inside CheckCorpus a stream hands out copies
 * of the messages, a visitor adds each result to the coverage, and a sink holds back the notices
 * until the work is over. Uncaught messages travel as positions in the list, so the list must keep
 * its order and contents while a check runs.
 */
#include "gui/main/check_all.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "gui/common/progress_work.h"
#include "gui/common/ui_text.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/select_message_dialog.h"
#include "platform/codepage.h"
#include "session/session_state.h"
#include "sources/message_stream.h"
#include "tabletools/table_checker.h"

namespace {

constexpr int kNoList = 166057;
constexpr int kSummary = 166052;
constexpr int kUncaughtTitle = 166053;
constexpr int kUncaughtText = 166054;
constexpr int kOpenText = 166055;
constexpr int kProgressLabel = 166056;
constexpr int kCloseText = 166024;
// The largest batch copied at once, and so the most messages handed out between two questions to
// `proceed`.
constexpr std::size_t kSlice = 512;

// Notices of the checks, kept for the window thread to show.
class CollectingSink final : public MessageSink {
public:
    // Answers at once without showing anything: No to a Yes/No question, Ok to every other kind.
    // The lock lets several workers report at the same time.
    MsgAnswer Show(const MessageRequest& request) override {
        const std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(request);
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    // Moves the notices out, so it is meant to be called once, after the checks have ended.
    std::vector<MessageRequest> Take() {
        const std::lock_guard<std::mutex> hold(lock_);
        return std::move(requests_);
    }

private:
    std::mutex lock_;
    std::vector<MessageRequest> requests_;
};

// The list's messages, copied out a batch at a time (the window keeps its
// list), asking `proceed` between batches.
class CopyingStream final : public MessageStream {
public:
    CopyingStream(const ReadMsgList& list, const std::function<bool(std::size_t)>& proceed)
        : list_(list), proceed_(proceed) {}

    // Returns false both at the end of the list and on a cancel; only Stopped() tells the two
    // apart. `proceed` is asked before the batch is filled, also on the call that would find the
    // list used up, so a "no" at that point still marks the check as stopped. With 1200 messages
    // and a large `max`, the batches hold 512, 512 and 176, and the next call returns false.
    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override {
        batch.clear();
        if (stopped_ || (proceed_ && !proceed_(count_))) {
            stopped_ = true;
            return false;
        }
        // Small slices, so that the count moves and a cancel is soon seen.
        max = std::min(max, kSlice);
        while (next_ < list_.items.size() && batch.size() < max) {
            batch.push_back(std::make_unique<CCheckMessage>(*list_.items[next_++]));
            ++count_;
        }
        return !batch.empty();
    }
    bool Stopped() const { return stopped_; }

private:
    const ReadMsgList& list_;
    const std::function<bool(std::size_t)>& proceed_;
    std::size_t next_ = 0;
    bool stopped_ = false;
};

// Adds each message to the coverage as the coverage command does, noting
// the position of each one that the coverage counts as caught by no line.
class CorpusVisitor final : public CheckVisitor {
public:
    CorpusVisitor(Coverage& coverage, std::vector<std::size_t>& uncaught)
        : coverage_(coverage), uncaught_(uncaught) {}
    void Visit(const CCheckMessage& message,
               const std::vector<const std::vector<LineResult>*>& results) override {
        // The count is taken before the message is added, because Note decides by whether adding
        // it raised the count. results[0] is enough, as CheckCorpus passes a single checker.
        const uint64_t before = coverage_.Caught();
        coverage_.Add(message, *results[0]);
        Note(before);
    }
    bool WantsVerdicts() const override { return true; }
    void VisitVerdicts(const CCheckMessage& message,
                       const std::vector<Verdict>& verdicts) override {
        // The vector is a member so that its memory is reused from one message to the next.
        pairs_.clear();
        for (const Verdict& v : verdicts) {
            pairs_.emplace_back(v.row, v.verdict);
        }
        const uint64_t before = coverage_.Caught();
        coverage_.AddVerdicts(message, pairs_);
        Note(before);
    }

private:
    // If Caught() was 7 before a message and is still 7 after it, no line caught the message and
    // its position is recorded; at 8 it is not. position_ moves on once per call, so it equals the
    // list position only while each message is visited exactly once and in list order.
    void Note(uint64_t caughtBefore) {
        if (coverage_.Caught() == caughtBefore) {
            uncaught_.push_back(position_);
        }
        ++position_;
    }

    Coverage& coverage_;
    std::vector<std::size_t>& uncaught_;
    std::vector<std::pair<uint32_t, int32_t>> pairs_;
    std::size_t position_ = 0;
};

}  // namespace

CorpusCheck CheckCorpus(const DefinitionTable* table, const ReadMsgList& list,
                        const TextContext& text, unsigned jobs,
                        const std::function<bool(std::size_t)>& proceed) {
    CorpusCheck result;
    CollectingSink sink;
    {
        // Patterns compiled as a single Check compiles them.
        TableChecker checker(table, text, sink);
        checker.SetJobs(jobs);
        // The coverage is built from the checker's own DEFNUMs, so the checker has to exist first.
        result.coverage = std::make_unique<Coverage>(checker.Defnums());
        CorpusVisitor visitor(*result.coverage, result.uncaught);
        CopyingStream stream(list, proceed);
        CheckStream(stream, {&checker}, visitor);
        result.stopped = stream.Stopped();
    }
    result.notices = sink.Take();
    return result;
}

// The list is read only here, to make the row texts; afterwards the dialog works from its own copy
// of the positions. Row i of the widget stands for uncaught_[i], which is why the rows must not be
// sorted or filtered on their own.
CUncaughtDlg::CUncaughtDlg(const ReadMsgList& list, std::vector<std::size_t> uncaught,
                           std::function<void(std::size_t)> open, QWidget* parent)
    : QDialog(parent), uncaught_(std::move(uncaught)), open_(std::move(open)) {
    setObjectName(QStringLiteral("uncaught"));
    setWindowTitle(ResQString(kUncaughtTitle));
    auto* label = new QLabel(ResFormat(kUncaughtText, {QString::number(uncaught_.size())}));
    label->setWordWrap(true);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("uncaughtList"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (std::size_t at : uncaught_) {
        // A position beyond the list still gets a row, with empty text, so that rows and positions
        // stay in step.
        const QString text =
            at < list.items.size() ? MessageLineText(list.items[at]->m_message) : QString();
        // Numbers are shown from 1, so position 0 reads "1". Both values go into one arg() call,
        // which keeps a "%1" inside a message's text from being replaced as a placeholder.
        list_->addItem(QStringLiteral("%1\t%2").arg(QString::number(at + 1), text));
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* openButton =
        buttons->addButton(ResQString(kOpenText), QDialogButtonBox::ActionRole);
    openButton->setObjectName(QStringLiteral("open"));
    openButton->setDefault(true);
    QPushButton* close = buttons->addButton(ResQString(kCloseText), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(openButton, &QPushButton::clicked, this, &CUncaughtDlg::OpenSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, [this] { OpenSelected(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 20);
}

void CUncaughtDlg::OpenSelected() {
    const int row = list_->currentRow();
    // The row is -1 when nothing is selected; then, or without an `open` function, nothing
    // happens.
    if (row >= 0 && static_cast<std::size_t>(row) < uncaught_.size() && open_) {
        open_(uncaught_[static_cast<std::size_t>(row)]);
    }
}

namespace {

// What one view owns of this: the window of the last Check All's
// uncaught messages.
class CheckAllCommand : public QObject {
public:
    // The view is the QObject parent and so deletes this object. The hook captures `this` and must
    // not be called after that.
    CheckAllCommand(CVexorinView& view, ViewHooks& hooks)
        : QObject(&view), view_(view), hooks_(hooks) {
        hooks.checkAll = [this] { Run(); };
    }

    void Run() {
        auto* select =
            qobject_cast<CSelectMsgDlg*>(hooks_.messageWindows[SELECT_MESSAGE_WINDOW].data());
        const ReadMsgList* list = select != nullptr ? select->List() : nullptr;
        SessionState& state = view_.State();
        // No Select Message window, an empty list and no loaded table all end in the same notice,
        // before any work starts.
        if (list == nullptr || list->items.empty() || !state.table) {
            MessageRequest request;
            request.text = view_.Text().Text(kNoList);
            request.icon = MsgIcon::Information;
            request.stringId = kNoList;
            view_.Sink().Show(request);
            return;
        }
        const DefinitionTable* table = state.table.get();
        CorpusCheck check;
        const bool finished =
            RunCountedWork(view_.window(), ResQString(kProgressLabel), list->items.size(),
                           [&check, table, list,
                            &text = view_.Text()](const std::function<bool(std::size_t)>& proceed) {
                               // `check` is a local of Run captured by reference, and the table
                               // and list are plain pointers, so all three must outlive the work.
                               check = CheckCorpus(table, *list, text, 0, proceed);
                           });
        if (!finished || check.stopped || !check.coverage) {
            return;  // cancelled: the view stays as it was
        }
        // Shown only for a completed check; a cancelled one has already returned and drops its
        // notices with its partial figures.
        for (const MessageRequest& notice : check.notices) {
            view_.Sink().Show(notice);
        }
        const Coverage& coverage = *check.coverage;
        CDefinitionTableModel* model = view_.TableModel();
        model->SetCaught(coverage.Lines(), coverage.Messages());
        const int column = model->CaughtColumn();
        // Fitted columns are laid out again together. Otherwise only the new column is sized,
        // which keeps the widths of the others, and it is never narrower than its header: contents
        // of 30 pixels under a header of 58 give 58.
        if (view_.ColumnsFitted()) {
            view_.Refit();
        } else {
            view_.resizeColumnToContents(column);
            view_.setColumnWidth(column,
                                 std::max(view_.columnWidth(column),
                                          view_.horizontalHeader()->sectionSizeHint(column)));
        }
        // The new column (the last) comes into view once it is laid out.
        QPointer<CVexorinView> view = &view_;
        QTimer::singleShot(0, &view_, [view] {
            if (view != nullptr) {
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
            }
        });
        emit view_.notice(ResFormat(
            kSummary, {QString::number(coverage.Messages()), QString::number(coverage.Caught()),
                       QString::number(coverage.Uncaught())}));
        // The old window lists positions from an earlier check, so it goes even when this check
        // leaves nothing uncaught. Deleting a null pointer does nothing, and the QPointer clears
        // itself.
        delete uncaught_.data();
        if (!check.uncaught.empty()) {
            QPointer<CSelectMsgDlg> window = select;
            uncaught_ = new CUncaughtDlg(
                *list, std::move(check.uncaught),
                [window, list](std::size_t at) {
                    // This runs long after Run has returned, when the Select Message window may be
                    // gone, hence the QPointer. `list` is only passed on and not read here.
                    if (window != nullptr && window->SelectListed(list, at)) {
                        window->raise();
                        window->activateWindow();
                    }
                },
                &view_);
            uncaught_->setWindowFlag(Qt::Window);
            // Shown without blocking, so the view stays usable beside it. Closing only hides the
            // window; it is deleted by the next completed check or with the view.
            uncaught_->show();
        }
    }

private:
    CVexorinView& view_;
    ViewHooks& hooks_;
    QPointer<CUncaughtDlg> uncaught_;
};

}  // namespace

ViewExtension CheckAllExtension() {
    // Not a leak: the constructor makes the view its parent.
    return [](CVexorinView& view, ViewHooks& hooks) { new CheckAllCommand(view, hooks); };
}
