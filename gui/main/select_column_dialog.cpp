/*
 * Shows one check box for each action column and writes the choice back to the caller's table. The
 * constructor only reads the table to set the boxes; accept() is the one place that changes it, so
 * closing the dialog another way leaves it as it was. Boxes and table entries are matched by
 * position, and the same position gives each box its text and its object name.
 */
#include "gui/main/select_column_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "session/app_state.h"

namespace {

// Texts of the dialog, in template order; the check boxes are 137002 on,
// one per entry of the action column table.
enum SelectColumnText : int {
    TEXT_TITLE = 137000,
    TEXT_PROMPT = 137001,
    // The box texts take consecutive ids: with ten columns, 137002 to 137011, right before the OK
    // text, so another column needs the later ids moved.
    TEXT_FIRST_BOX = 137002,
    TEXT_OK = 137012,
    TEXT_CANCEL = 137013,
    TEXT_HELP = 137014,
};

constexpr int kFirstBoxId = 3101;

}  // namespace

// Keeps a reference to the table, so the table has to outlive the dialog.
CSelectColumnDlg::CSelectColumnDlg(ActionColumns& columns, std::function<void(int)> showHelp,
                                   QWidget* parent)
    : QDialog(parent), columns_(columns), showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("137"));
    setWindowTitle(ResQString(TEXT_TITLE));

    auto* prompt = new QLabel(ResQString(TEXT_PROMPT));
    // The schedule, then the nine action kinds in kind order.
    auto* grid = new QVBoxLayout;
    for (int i = 0; i < kActionColumns; ++i) {
        auto* box = new QCheckBox(ResQString(TEXT_FIRST_BOX + i));
        box->setObjectName(QString::number(kFirstBoxId + i));
        box->setChecked(columns_[static_cast<std::size_t>(i)].shown);
        grid->addWidget(box);
        boxes_[static_cast<std::size_t>(i)] = box;
    }

    auto* ok = new QPushButton(ResQString(TEXT_OK));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(ResQString(TEXT_CANCEL));
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(ResQString(TEXT_HELP));
    help->setObjectName(QStringLiteral("1200"));
    help->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(prompt);
    left->addLayout(grid);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto openHelp = [this] {
        if (showHelp_) {
            showHelp_(HELP_SELECT_COLUMN);
        }
    };
    connect(ok, &QPushButton::clicked, this, &CSelectColumnDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSelectColumnDlg::reject);
    connect(help, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
}

void CSelectColumnDlg::accept() {
    // Shown columns are numbered without gaps after the fixed ones, in table order: with entries 0
    // and 3 checked, these get kFixedColumns and kFixedColumns + 1, and the others -1.
    int next = kFixedColumns;
    for (int i = 0; i < kActionColumns; ++i) {
        ActionColumn& entry = columns_[static_cast<std::size_t>(i)];
        entry.shown = boxes_[static_cast<std::size_t>(i)]->isChecked();
        entry.columnIndex = entry.shown ? next++ : -1;
    }
    // Closes the dialog with the Accepted result, which the caller sees once the table is
    // complete.
    QDialog::accept();
}
