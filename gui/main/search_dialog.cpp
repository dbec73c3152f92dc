/*
 * Steps the view through the lines of the last check: each press of Find reads the radio buttons
 * into choices_, hands these to FindLine with the view's results and selection mark, writes the
 * choices back to the buttons and moves the view to the row found. The buttons and choices_ hold
 * the same two values, so ReadChoices must run before code relies on choices_, and ShowChoices
 * after code changes it. The view is reached through the Services callbacks, which may be left
 * empty.
 */
#include "gui/main/search_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "platform/message_box.h"
#include "session/app_state.h"

namespace {

// Texts of the window, in template order.
enum SearchText : int {
    TEXT_TITLE = 156000,
    TEXT_START_FROM = 156001,
    TEXT_TOP = 156002,
    TEXT_CURRENT_LINE = 156003,
    TEXT_DIRECTION = 156004,
    TEXT_FORWARD = 156005,
    TEXT_BACKWARD = 156006,
    TEXT_FIND = 156007,
    TEXT_CANCEL = 156008,
    TEXT_HELP = 156009,
};

// The choice's enum value becomes the button's id in the group, which lets ReadChoices and
// ShowChoices convert between the two without a table. The group does not own the button; the
// layout it is added to gives it a parent.
QRadioButton* Radio(int textId, const char* id, QButtonGroup* group, int value) {
    auto* radio = new QRadioButton(ResQString(textId));
    radio->setObjectName(QString::fromLatin1(id));
    group->addButton(radio, value);
    return radio;
}

}  // namespace

CSearchDlg::CSearchDlg(Services services, MessageSink& sink, const TextContext& text,
                       QWidget* parent)
    : QDialog(parent), services_(std::move(services)), sink_(sink), text_(text) {
    setObjectName(QStringLiteral("156"));
    setWindowTitle(ResQString(TEXT_TITLE));

    auto* startBox = new QGroupBox(ResQString(TEXT_START_FROM));
    // A layout adopts widgets but not button groups, so both groups take the window as parent to
    // be deleted with it.
    start_ = new QButtonGroup(this);
    top_ = Radio(TEXT_TOP, "4001", start_, SEARCH_FROM_TOP);
    QRadioButton* current = Radio(TEXT_CURRENT_LINE, "4002", start_, SEARCH_FROM_CURRENT_LINE);
    auto* startLayout = new QVBoxLayout(startBox);
    startLayout->addWidget(top_);
    startLayout->addWidget(current);

    auto* directionBox = new QGroupBox(ResQString(TEXT_DIRECTION));
    direction_ = new QButtonGroup(this);
    QRadioButton* forward = Radio(TEXT_FORWARD, "4003", direction_, SEARCH_FORWARD);
    QRadioButton* backward = Radio(TEXT_BACKWARD, "4004", direction_, SEARCH_BACKWARD);
    auto* directionLayout = new QVBoxLayout(directionBox);
    directionLayout->addWidget(forward);
    directionLayout->addWidget(backward);

    find_ = new QPushButton(ResQString(TEXT_FIND));
    find_->setObjectName(QStringLiteral("4005"));
    find_->setDefault(true);
    auto* cancel = new QPushButton(ResQString(TEXT_CANCEL));
    cancel->setObjectName(QStringLiteral("4006"));
    // An auto-default button becomes the default when it gets the focus; with this off, Enter
    // keeps meaning Find.
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(ResQString(TEXT_HELP));
    help->setObjectName(QStringLiteral("1200"));
    help->setAutoDefault(false);

    auto* choices = new QHBoxLayout;
    choices->addWidget(startBox);
    choices->addWidget(directionBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find_);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choices, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto openHelp = [this] {
        if (services_.showHelp) {
            services_.showHelp(HELP_SEARCH);
        }
    };
    connect(find_, &QPushButton::clicked, this, &CSearchDlg::Find);
    // Cancel and Escape only hide the window; its choices stay.
    connect(cancel, &QPushButton::clicked, this, &CSearchDlg::reject);
    connect(help, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);

    ShowChoices();
}

// Opening discards earlier choices, even when the window is already visible.
void CSearchDlg::ShowWindow() {
    choices_ = LineSearchChoices{};
    ShowChoices();
    find_->setDefault(true);
    show();
    raise();
    activateWindow();
    top_->setFocus();
}

void CSearchDlg::ResultsChanged() {
    // Picks up a direction the user clicked since the last search; without this, ShowChoices would
    // put the older direction back.
    ReadChoices();
    choices_.start = SEARCH_FROM_TOP;
    ShowChoices();
}

void CSearchDlg::ReadChoices() {
    // checkedId gives -1 when no button is checked, which falls to the top here and to forward
    // below.
    choices_.start = start_->checkedId() == SEARCH_FROM_CURRENT_LINE ? SEARCH_FROM_CURRENT_LINE
                                                                     : SEARCH_FROM_TOP;
    choices_.direction =
        direction_->checkedId() == SEARCH_BACKWARD ? SEARCH_BACKWARD : SEARCH_FORWARD;
}

void CSearchDlg::ShowChoices() {
    // The lookup returns null for an id not in the group, so choices_ may hold just the values
    // registered in the constructor. Checking one button unchecks its neighbour.
    start_->button(choices_.start)->setChecked(true);
    direction_->button(choices_.direction)->setChecked(true);
}

void CSearchDlg::Find() {
    ReadChoices();
    // A named empty table lets the conditional below yield a reference; a temporary there would
    // force a copy of the whole result table.
    static const std::vector<LineResult> kNone;
    const std::vector<LineResult>* results = services_.results ? services_.results() : nullptr;
    const int mark = services_.selectionMark ? services_.selectionMark() : -1;
    const int row =
        FindLine(choices_, results != nullptr ? *results : kNone, mark, sink_, text_.Strings());
    // The start choice may have become "Current line".
    ShowChoices();
    if (row >= 0 && services_.selectRow) {
        services_.selectRow(row);
    }
}
