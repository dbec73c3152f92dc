/*
 * Builds a small search window and passes the typed text to a callback, which does the finding;
 * the dialog itself knows nothing of the table. Text() trims the input, and the button follows the
 * same rule, so blanks alone start no search.
 */
#include "gui/main/find_line_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"

namespace {

constexpr int kTitle = 166020;
constexpr int kLabel = 166021;
constexpr int kPlaceholder = 166022;
constexpr int kFindNext = 166023;
constexpr int kClose = 166024;

}  // namespace

CFindLineDlg::CFindLineDlg(std::function<bool(const QString&)> find, QWidget* parent)
    : QDialog(parent), find_(std::move(find)) {
    setObjectName(QStringLiteral("findLine"));
    setWindowTitle(ResQString(kTitle));
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("findText"));
    edit_->setPlaceholderText(ResQString(kPlaceholder));
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 32);
    auto* label = new QLabel(ResQString(kLabel));
    label->setBuddy(edit_);
    next_ = new QPushButton(ResQString(kFindNext));
    next_->setObjectName(QStringLiteral("findNext"));
    next_->setDefault(true);
    auto* close = new QPushButton(ResQString(kClose));
    close->setObjectName(QStringLiteral("close"));
    // Without this, Close would become the default button while it has the focus, and Enter would
    // close the window.
    close->setAutoDefault(false);
    connect(next_, &QPushButton::clicked, this, &CFindLineDlg::FindNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { next_->setEnabled(!text.trimmed().isEmpty()); });
    // An empty edit sends no textChanged at the start, so the first state is set by hand.
    next_->setEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(next_);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// show() does nothing for a window already open, so it is also raised and activated. With the old
// text selected, typing replaces it.
void CFindLineDlg::ShowWindow() {
    show();
    raise();
    activateWindow();
    edit_->setFocus();
    edit_->selectAll();
}

QString CFindLineDlg::Text() const { return edit_->text().trimmed(); }

void CFindLineDlg::FindNext() {
    const QString text = Text();
    // The slot is public and can run while the button is disabled, so the text is tested again;
    // calling an empty std::function would throw.
    if (!text.isEmpty() && find_) {
        find_(text);
    }
}
