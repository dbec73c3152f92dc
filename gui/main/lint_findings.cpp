/*
 * Lints the view's current table, keeps the findings, and offers them as row marks, tooltips on
 * the first column and a list dialog. The tableListed hook starts Refresh, which lints at once or
 * through a timer, depending on the table's size. Findings carry a DEFNUM and no row, so rows are
 * matched with them at each request. CFindingsDlg reads the same findings and moves the view's
 * focus to the chosen one.
 */
#include "gui/main/lint_findings.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "gui/common/wait_cursor.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_rules.h"
#include "platform/codepage.h"
#include "session/session_state.h"

namespace {

constexpr int kTitle = 174020;
constexpr int kNone = 174021;
constexpr int kClose = 174022;
constexpr int kSeverityWord[] = {174023, 174024, 174025};  // note, warning, error

// Tables of up to this many lines are linted as they load; the lines the
// analysis compares in the view are bounded lower than on the command line.
constexpr int kLintedAtOnce = 5000;
constexpr std::size_t kWorkInTheView = 8000000;

// The rank orders the severities and is also the index into kSeverityWord, so both must keep the
// order note, warning, error.
int Rank(LintSeverity s) {
    return s == LintSeverity::Error ? 2 : s == LintSeverity::Warning ? 1 : 0;
}

// One finding as a line of the tooltip and of the findings list:
// "DEFNUM: CODE (SEVERITY): TEXT".
QString Line(const LintFinding& f) {
    return QStringLiteral("%1: %2 (%3): %4")
        .arg(f.defnum)
        .arg(QString::fromStdString(f.code))
        .arg(ResQString(kSeverityWord[Rank(f.severity)]))
        .arg(ToQString(f.text));
}

}  // namespace

// The view is the parent: it deletes this object, and LintFindingsOf finds it among the view's
// direct children by the name set here.
CLintFindings::CLintFindings(CVexorinView& view, const SessionState& state)
    : QObject(&view), view_(view), state_(state) {
    setObjectName(QStringLiteral("lintFindings"));
    view_.viewport()->installEventFilter(this);
}

void CLintFindings::Refresh() {
    findings_.clear();
    // Installed again, so that its requests come first.
    view_.viewport()->removeEventFilter(this);
    view_.viewport()->installEventFilter(this);
    // A small table is linted before it shows; a large one right after, so
    // that opening it is not held up.
    if (view_.TableModel()->rowCount() <= kLintedAtOnce) {
        Lint();
    } else {
        // The pointer serves to recognise the table: if another one has become current before the
        // timer fires, this run is dropped. With `this` as context, nothing runs once the object
        // is gone.
        const DefinitionTable* table = state_.table.get();
        QTimer::singleShot(0, this, [this, table] {
            if (state_.table.get() == table) Lint();
        });
    }
    view_.viewport()->update();
}

void CLintFindings::Lint() {
    findings_.clear();
    if (state_.table) {
        const WaitCursor wait;
        LintOptions options;
        options.workPerTable = kWorkInTheView;
        findings_ = LintTable(*state_.table, view_.Text(), options);
    }
    view_.viewport()->update();
}

// The pointers lead into findings_ and hold until the next Refresh or Lint. A row without a
// definition gives an empty list.
std::vector<const LintFinding*> CLintFindings::ForRow(int row) const {
    std::vector<const LintFinding*> out;
    const EvntActDef* def = view_.TableModel()->RowDefinition(row);
    if (def == nullptr) return out;
    for (const LintFinding& f : findings_) {
        if (f.defnum == def->DEFNUM) out.push_back(&f);
    }
    return out;
}

// The highest rank among the row's findings, or -1 for none: a note (0) and an error (2) together
// give 2.
int CLintFindings::SeverityOfRow(int row) const {
    int worst = -1;
    for (const LintFinding* f : ForRow(row)) worst = std::max(worst, Rank(f->severity));
    return worst;
}

QString CLintFindings::TooltipFor(int row) const {
    QString text;
    for (const LintFinding* f : ForRow(row)) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += Line(*f);
        if (f->witness)
            text += QStringLiteral("\n  check ") + ToQString(WitnessArguments(*f->witness));
    }
    return text;
}

// Searches the rows the model holds now and returns the first match, or -1 when the definition is
// not among them.
int CLintFindings::RowOf(uint32_t defnum) const {
    CDefinitionTableModel* model = view_.TableModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const EvntActDef* def = model->RowDefinition(row);
        if (def != nullptr && def->DEFNUM == defnum) return row;
    }
    return -1;
}

bool CLintFindings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != view_.viewport()) {
        return QObject::eventFilter(watched, event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_.indexAt(help->pos());
    // Returning false lets the event go on to the viewport; true, below, ends it here.
    if (!index.isValid() || index.column() != 0) return false;
    const QString text = TooltipFor(index.row());
    if (text.isEmpty()) return false;  // the result tooltips answer
    QToolTip::showText(help->globalPos(), text, view_.viewport());
    return true;
}

ViewExtension LintFindingsExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) {
        auto* findings = new CLintFindings(view, view.State());
        auto previous = std::move(hooks.tableListed);
        // The findings are renewed first, so the hook that was there before already sees those of
        // the new table, unless linting was put off.
        hooks.tableListed = [findings, previous] {
            findings->Refresh();
            if (previous) {
                previous();
            }
        };
        if (!hooks.rowMark) {
            hooks.rowMark = [findings](int row) { return findings->SeverityOfRow(row); };
        }
    };
}

CLintFindings* LintFindingsOf(const CVexorinView& view) {
    return view.findChild<CLintFindings*>(QStringLiteral("lintFindings"),
                                          Qt::FindDirectChildrenOnly);
}

CFindingsDlg::CFindingsDlg(CVexorinView& view, const CLintFindings& findings, QWidget* parent)
    : QDialog(parent), view_(view), findings_(findings) {
    setObjectName(QStringLiteral("174020"));
    setWindowTitle(ResQString(kTitle));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("findings"));
    // Items are added in the order of the findings, without sorting, so Go can use an item's row
    // as the index of its finding.
    for (const LintFinding& f : findings.Findings()) list_->addItem(Line(f));
    auto* none = new QLabel(ResQString(kNone));
    none->setObjectName(QStringLiteral("none"));
    none->setVisible(findings.Findings().empty());
    auto* close = new QPushButton(ResQString(kClose));
    close->setObjectName(QStringLiteral("2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(none);
    layout->addWidget(list_, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(640, 360);
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Go(list_->row(item)); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CFindingsDlg::Go(int item) {
    // The list is filled once, but the findings are read live and may have become fewer since, so
    // the index is checked against their present number.
    if (item < 0 || item >= static_cast<int>(findings_.Findings().size())) return;
    const int row = findings_.RowOf(findings_.Findings()[static_cast<std::size_t>(item)].defnum);
    // A definition that is not listed in the view gives -1, and the focus stays where it is.
    if (row >= 0) view_.MoveFocus(SELECT_ROW, row, 0);
}
