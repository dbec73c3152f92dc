#include "gui/actions/act_def_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/common/ui_text.h"
#include "session/settings.h"

namespace {

// The OK text shared by the two action displays.
constexpr int kOkText = 153010;
constexpr int kHelpText = 30502;
constexpr int kCaption = 30500;
constexpr int kLineCaption = 166060;

}  // namespace

CActDefPSheet::CActDefPSheet(const EvntActDef* def, int activeKind, const TextContext& text,
                             ActionDisplayServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("ActDefPSheet"));
    // The title names the line, so that the sheet is not taken for another
    // line's.
    setWindowTitle(def != nullptr ? ResFormat(kLineCaption, {QString::number(def->DEFNUM)})
                                  : ResQString(kCaption));
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabs"));
    // Every tab shows whole: the sheet is at least as wide as all of them,
    // and it can be made larger.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);

    // One page per action, in list order. A line may hold two actions of
    // one kind (a text definition file allows it); each gets its own page.
    if (def != nullptr) {
        for (const ActDef& action : def->actions) {
            std::unique_ptr<CActDefPage> page = CreateActionPage(action.kind(), text);
            if (!page) {
                continue;
            }
            page->SetAction(&action);
            page->OnInitDialog();
            helpTable_.push_back(page->HelpContext());
            pages_.push_back(page.get());
            tabs_->addTab(page.release(), ResQString(pages_.back()->Layout().captionId));
        }
    }
    int active = 0;
    for (int i = 0; activeKind != 0 && i < PageCount(); ++i) {
        if (pages_[i]->Kind() == activeKind) {
            active = i;
            break;
        }
    }
    if (PageCount() > 0) {
        tabs_->setCurrentIndex(active);
    }

    // OK and Help only: nothing on the sheet can be changed or applied.
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(ResQString(kOkText), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    help_ = buttons->addButton(ResQString(kHelpText), QDialogButtonBox::HelpRole);
    help_->setObjectName(QStringLiteral("9"));
    help_->setAutoDefault(false);
    // Without pages there is no page to give help on.
    help_->setEnabled(PageCount() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(help_, &QPushButton::clicked, this, &CActDefPSheet::OnHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CActDefPSheet::OnHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    RestoreWindowPosition(services_, kActionSheetPosition.left, kActionSheetPosition.top, *this);
}

CActDefPSheet::~CActDefPSheet() {
    // The window existed: keep where it was for the next run.
    if (windowShown_) {
        SaveWindowPosition(services_, kActionSheetPosition.left, kActionSheetPosition.top, *this);
    }
}

CActDefPage* CActDefPSheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

CActDefPage* CActDefPSheet::ActivePage() const { return Page(tabs_->currentIndex()); }

void CActDefPSheet::OnHelp() {
    const int index = tabs_->currentIndex();
    if (index < 0 || index >= static_cast<int>(helpTable_.size()) || !services_.showHelp) {
        return;
    }
    services_.showHelp(helpTable_[index]);
}

void CActDefPSheet::showEvent(QShowEvent* event) {
    windowShown_ = true;
    QDialog::showEvent(event);
}
