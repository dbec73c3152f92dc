/*
 * Builds a fixed-size dialog around a two-column table and fills it once, in the constructor, from
 * the action condition of the given line. Neither the definition nor the text context is kept, so
 * both need to live just until the constructor returns. The services are kept, since help and the
 * window position need them later: the position is restored at the end of construction and saved
 * on destruction if the dialog was shown.
 */
#include "gui/actions/action_schedule_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/ui_text.h"
#include "report/action_texts.h"
#include "session/settings.h"

namespace {

constexpr int kHelpContext = 8419;
constexpr int kLineCaption = 166061;
constexpr int kListWidth = 480;
constexpr int kListHeight = 130;
constexpr int kItemColumnWidth = 120;
// The description column gets 480 - 124 = 356; with the 120 of the item column that makes 476, so
// 4 of the list's width stay for its frame.
constexpr int kColumnSpare = 124;

}  // namespace

CActScheduleDlg::CActScheduleDlg(const EvntActDef* def, const TextContext& text,
                                 ActionDisplayServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("153"));
    setWindowTitle(def != nullptr ? ResFormat(kLineCaption, {QString::number(def->DEFNUM)})
                                  : ResQString(153000));

    auto* label = new QLabel(ResQString(153001));
    list_ = new QTableWidget(0, 2);
    list_->setObjectName(QStringLiteral("3900"));
    list_->setFixedSize(kListWidth, kListHeight);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    // Tab leaves the list for the buttons instead of walking through its cells.
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->setHorizontalHeaderLabels({ResQString(30020), ResQString(30021)});
    list_->setColumnWidth(0, kItemColumnWidth);
    list_->setColumnWidth(1, std::max(0, list_->width() - kColumnSpare));
    label->setBuddy(list_);

    if (def != nullptr) {
        // Copies the texts into items that the table owns; without a definition the table keeps
        // its zero rows.
        const std::vector<ActionListRow> rows = ScheduleRows(text, def->actCond);
        list_->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            list_->setItem(r, 0, new QTableWidgetItem(ToQString(rows[r].item)));
            list_->setItem(r, 1, new QTableWidgetItem(ToQString(rows[r].description)));
        }
        list_->resizeRowsToContents();
    }

    auto* ok = new QPushButton(ResQString(153010));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* help = new QPushButton(ResQString(153011));
    help->setObjectName(QStringLiteral("1200"));
    // Keeps OK the default button even while Help has the focus.
    help->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, &CActScheduleDlg::OnHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CActScheduleDlg::OnHelp);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Uses the member, because the `services` parameter was moved from above.
    RestoreWindowPosition(services_, kActionSchedulePosition.left, kActionSchedulePosition.top,
                          *this);
}

CActScheduleDlg::~CActScheduleDlg() {
    // A dialog that was built but not shown must not overwrite the saved position.
    if (windowShown_) {
        SaveWindowPosition(services_, kActionSchedulePosition.left, kActionSchedulePosition.top,
                           *this);
    }
}

void CActScheduleDlg::OnHelp() {
    // Calling an empty std::function would throw, so without a help service the button and the
    // shortcut do nothing.
    if (services_.showHelp) {
        services_.showHelp(kHelpContext);
    }
}

void CActScheduleDlg::showEvent(QShowEvent* event) {
    windowShown_ = true;
    QDialog::showEvent(event);
}
