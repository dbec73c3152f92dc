/*
 * Shows the lines that Suggest proposes for uncaught messages, and copies the definition section
 * of the chosen one. Propose replaces the result and refills the list, and each change of row
 * leads to ShowSelected. Row numbers of the list serve as indexes into the proposals, so both must
 * keep the same order. The details and the clipboard take their section from the same method and
 * therefore agree.
 */
#include "gui/messages/suggestions_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "message/check_message.h"
#include "platform/codepage.h"

namespace {

constexpr int kTitle = 174001;
constexpr int kSummary = 174002;  // %1 messages no line catches, %2 lines proposed
constexpr int kCopy = 174003;
constexpr int kClose = 174004;
constexpr int kCatches = 174005;  // %1: catches %2 messages
constexpr int kExamples = 174006;

}  // namespace

CSuggestionsDlg::CSuggestionsDlg(const TextContext& text, QWidget* parent)
    : QDialog(parent), text_(text) {
    setObjectName(QStringLiteral("174001"));
    setWindowTitle(ResQString(kTitle));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("summary"));
    proposals_ = new QListWidget;
    proposals_->setObjectName(QStringLiteral("proposals"));
    details_ = new QPlainTextEdit;
    details_->setObjectName(QStringLiteral("details"));
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    copy_ = new QPushButton(ResQString(kCopy));
    copy_->setObjectName(QStringLiteral("copy"));
    auto* close = new QPushButton(ResQString(kClose));
    close->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(proposals_, 1);
    layout->addWidget(details_, 2);
    layout->addLayout(buttons);
    resize(720, 480);
    connect(proposals_, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(copy_, &QPushButton::clicked, this, &CSuggestionsDlg::CopySelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Starts from an empty result, so that a null table clears what an earlier call had shown and
// gives a summary of zeros.
void CSuggestionsDlg::Propose(const DefinitionTable* table,
                              const std::vector<std::unique_ptr<CCheckMessage>>& messages) {
    result_ = SuggestResult{};
    if (table != nullptr) {
        result_ = Suggest(*table, text_, messages, SuggestOptions{});
    }
    summary_->setText(ResQString(kSummary)
                          .arg(static_cast<qulonglong>(result_.uncaught))
                          .arg(static_cast<qulonglong>(result_.proposals.size())));
    proposals_->clear();
    // The message text is appended after the arg calls, so a "%1" within it is not taken for a
    // place to fill.
    for (const Proposal& p : result_.proposals) {
        proposals_->addItem(
            ResQString(kCatches).arg(p.defnum).arg(static_cast<qulonglong>(p.count)) +
            QStringLiteral("  ") + ToQString(p.condition.MSGTXT));
    }
    if (!result_.proposals.empty()) proposals_->setCurrentRow(0);
    // With no proposals no row gets selected to trigger this, so the details and the Copy button
    // are brought up to date here.
    ShowSelected();
}

// Gives an empty text when no row is selected. ProposalSections takes a list, so the one proposal
// is wrapped in a list of its own.
QString CSuggestionsDlg::SelectedSection() const {
    const int row = proposals_->currentRow();
    if (row < 0 || row >= static_cast<int>(result_.proposals.size())) return QString();
    return ToQString(ProposalSections({result_.proposals[static_cast<std::size_t>(row)]}));
}

// Also runs while the list is being cleared, with row -1, so the range is checked before a
// proposal is read.
void CSuggestionsDlg::ShowSelected() {
    const int row = proposals_->currentRow();
    copy_->setEnabled(row >= 0);
    if (row < 0 || row >= static_cast<int>(result_.proposals.size())) {
        details_->clear();
        return;
    }
    const Proposal& p = result_.proposals[static_cast<std::size_t>(row)];
    QString text = ResQString(kExamples) + QLatin1Char('\n');
    for (const std::string& e : p.examples)
        text += QStringLiteral("  ") + ToQString(e) + QLatin1Char('\n');
    text += QLatin1Char('\n') + SelectedSection();
    details_->setPlainText(text);
}

void CSuggestionsDlg::CopySelected() {
    const QString section = SelectedSection();
    // Without a selection the clipboard keeps what it holds.
    if (!section.isEmpty()) QApplication::clipboard()->setText(section);
}
