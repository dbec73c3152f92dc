/*
 * Builds the pages that show one action of a definition read-only, one class for each kind of
 * action. A table keyed by kind gives the numbers of a page's texts and controls, and the shared
 * base class makes the controls from it, leaving out those whose number is 0. CreateActionPage
 * returns a page with its controls still empty; OnInitDialog then fills them from the current
 * action. Each derived OnInitDialog runs the base version first, because that empties the list,
 * and then adds rows if the action's body is of its own kind. The description column is refitted
 * whenever the page or the scroll bar's range changes.
 */
#include "gui/actions/act_def_pages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/actions/action_display_services.h"
#include "gui/common/ui_text.h"

namespace {

// Each page's texts are numbered from its dialog number: N000 the tab text,
// N001 "Method:", N002 the list's label, N003 the recipients' label.
constexpr ActionPageLayout kLayouts[] = {
    {ACTKIND_MSG, 147, 147000, 0, 3700, 147002, 0, 0, 8420},
    {ACTKIND_PKBELL, 148, 148000, 3720, 3722, 148002, 3721, 148003, 8421},
    {ACTKIND_MAIL, 102, 102000, 3740, 3742, 102002, 3741, 102003, 8422},
    {ACTKIND_PPMSG, 149, 149000, 3760, 3762, 149002, 3761, 149003, 8423},
    {ACTKIND_SOUND, 152, 152000, 3780, 3782, 152002, 3781, 152003, 8424},
    {ACTKIND_EVNTLOGOUT, 146, 146000, 3800, 3801, 146002, 0, 0, 8425},
    {ACTKIND_APL, 145, 145000, 3820, 3821, 145002, 0, 0, 8426},
    {ACTKIND_RCMD, 150, 150000, 3840, 3841, 150002, 0, 0, 8427},
    {ACTKIND_SNMP, 151, 151000, 3860, 3861, 151002, 0, 0, 8428},
};

// The three notes of the message page.
constexpr int kMessageNotes[] = {147010, 147011, 147012};

// Sizes of the page's controls: the pages keep a fixed layout like the
// dialogs they come from.
constexpr int kListWidth = 420;
// Minimum heights: the list may grow beyond them with the page, while the recipients box keeps its
// height.
constexpr int kListHeight = 190;
constexpr int kMessageListHeight = 206;
constexpr int kRecipientsHeight = 72;
constexpr int kItemColumnWidth = 150;
// The item column's 150 and 4 more. A list 420 wide leaves 420 - 154 = 266 for the description
// when no scroll bar shows.
constexpr int kColumnSpare = 154;

// Controls are named by their number in decimal, so code holding the page can find one with
// findChild; the pager page itself is "148".
QString Id(int id) { return QString::number(id); }

// The body of the page's kind; null for no action or one of another kind.
template <typename Body>
const Body* BodyOf(const ActDef* action) {
    // The result points into the action, so it must not be kept longer than the action or past a
    // change of its body.
    return action != nullptr ? std::get_if<Body>(&action->body) : nullptr;
}

}  // namespace

// Null for a kind without a layout. The page constructors below dereference the result directly,
// so the kinds they name must keep their entries in kLayouts. The pointer stays valid for the
// whole run, as the table is static.
const ActionPageLayout* PageLayoutOfKind(int kind) {
    for (const ActionPageLayout& layout : kLayouts) {
        if (layout.kind == kind) {
            return &layout;
        }
    }
    return nullptr;
}

// Makes the controls from top to bottom and puts no action data in them. A page without a method
// line or recipients leaves that pointer unset, which is why OnInitDialog tests both.
CActDefPage::CActDefPage(const ActionPageLayout& layout, const TextContext& text, QWidget* parent)
    : QWidget(parent), layout_(layout), text_(text) {
    setObjectName(Id(layout.dialog));
    auto* column = new QVBoxLayout(this);
    if (layout.methodId != 0) {
        // The row and its labels are made without a parent; adding them to the page's column hands
        // them to the page, which deletes them.
        auto* row = new QHBoxLayout;
        // Dialog 148 asks for text 148001 here, following the numbering described at kLayouts.
        auto* label = new QLabel(ResQString(layout.dialog * 1000 + 1));
        method_ = new QLabel;
        method_->setObjectName(Id(layout.methodId));
        // Without this, QLabel would guess the format and could render text that looks like
        // markup.
        method_->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        row->addWidget(method_, 1);
        column->addLayout(row);
    }
    if (layout.recipientsId != 0) {
        auto* label = new QLabel(ResQString(layout.recipientsLabelId));
        recipients_ = new QListWidget;
        recipients_->setObjectName(Id(layout.recipientsId));
        recipients_->setFixedSize(kListWidth, kRecipientsHeight);
        recipients_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        recipients_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        label->setBuddy(recipients_);
        column->addWidget(label);
        column->addWidget(recipients_);
    }
    auto* label = new QLabel(ResQString(layout.listLabelId));
    list_ = new QTableWidget(0, 2);
    list_->setObjectName(Id(layout.listId));
    // The list fills its page: no gap below it on a page that has less
    // above it than the tallest page of the sheet, and it grows with the sheet.
    list_->setMinimumSize(kListWidth,
                          layout.kind == ACTKIND_MSG ? kMessageListHeight : kListHeight);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setShowGrid(true);
    // With wrapping off, a row's height follows the line breaks in its text and not the width of
    // the column.
    list_->setWordWrap(false);
    // Tab moves on to the next control instead of stepping through the cells.
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    // FitDescriptionColumn sets the last column's width itself; stretching would override it.
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->setHorizontalHeaderLabels({ResQString(30020), ResQString(30021)});
    label->setBuddy(list_);
    column->addWidget(label);
    // The stretch factor gives the list all the spare height of the page.
    column->addWidget(list_, 1);
    // Rows taller than the list bring a vertical scroll bar: the column
    // makes room for it.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { FitDescriptionColumn(); });
}

CActDefPage::~CActDefPage() = default;

// Replaces everything shown and adds to nothing, so a second call for another action leaves no
// trace of the first. With no action, the method is blank and both lists are empty.
void CActDefPage::OnInitDialog() {
    if (method_ != nullptr) {
        method_->setText(
            ToQString(action_ != nullptr ? ActionMethodText(text_, action_->PRACMETH) : ""));
    }
    if (recipients_ != nullptr) {
        // The list box scrolls horizontally as far as its widest name needs.
        recipients_->clear();
        if (action_ != nullptr) {
            for (const std::string& name : ActionRecipientNames(*action_)) {
                recipients_->addItem(ToQString(name));
            }
        }
    }
    list_->setColumnWidth(0, kItemColumnWidth);
    // The rows come from the derived class after this returns; for an action of another kind the
    // list stays empty.
    list_->setRowCount(0);
    FitDescriptionColumn();
}

void CActDefPage::FitDescriptionColumn() {
    const QScrollBar* bar = list_->verticalScrollBar();
    // isVisibleTo also answers correctly before the page is on screen, when isVisible would still
    // be false, and sizeHint does not depend on the bar having been laid out. A bar 17 wide leaves
    // 420 - 154 - 17 = 249.
    const int barWidth = bar->isVisibleTo(list_) ? bar->sizeHint().width() : 0;
    // A list narrower than the fixed part would give a negative width, so it stops at 0.
    list_->setColumnWidth(1, std::max(0, list_->width() - kColumnSpare - barWidth));
}

void CActDefPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column does not stretch by itself, so each new page size has to refit it.
    FitDescriptionColumn();
}

void CActDefPage::FillList(const std::vector<ActionListRow>& rows) {
    // The rows must exist before setItem can place anything in them.
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // A text with line breaks (a mail body) stays in its one cell.
        QString description = ToQString(rows[r].description);
        // The pair goes first: replacing single returns first would turn one "\r\n" into two line
        // breaks.
        description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        description.replace(QChar('\r'), QChar('\n'));
        auto* item = new QTableWidgetItem(ToQString(rows[r].item));
        auto* text = new QTableWidgetItem(description);
        // A text wider than its column can still be read whole.
        item->setToolTip(item->text());
        text->setToolTip(description);
        // The table takes ownership of both items.
        list_->setItem(r, 0, item);
        list_->setItem(r, 1, text);
    }
    // Done once all texts are in place. The new heights can change the scroll bar's range, which
    // in turn refits the description column.
    list_->resizeRowsToContents();
}

CActDefMSGPP::CActDefMSGPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_MSG), text, parent) {
    // The base constructor has already made the column, so the notes land below the list. Their
    // fixed width equals the list's minimum width and makes the long texts wrap.
    for (int id : kMessageNotes) {
        auto* note = new QLabel(ResQString(id));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setFixedWidth(kListWidth);
        layout()->addWidget(note);
    }
}

void CActDefMSGPP::OnInitDialog() {
    // Must come before FillList: the base version sets the row count to 0 and would wipe the rows.
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActMsg>(Action())) {
        FillList(MessageActionRows(Text(), *body));
    }
}

CActDefPagerPP::CActDefPagerPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_PKBELL), text, parent) {}

void CActDefPagerPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    // The recipients are already filled in by the base version; only the table's rows depend on
    // the type of the body.
    if (const auto* body = BodyOf<ActPkbell>(Action())) {
        FillList(PagerActionRows(Text(), *body));
    }
}

CActDefMailPP::CActDefMailPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_MAIL), text, parent) {}

void CActDefMailPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActMail>(Action())) {
        FillList(MailActionRows(Text(), *body));
    }
}

CActDefPopupPP::CActDefPopupPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_PPMSG), text, parent) {}

void CActDefPopupPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActPpmsg>(Action())) {
        FillList(PopupActionRows(Text(), *body));
    }
}

CActDefSoundPP::CActDefSoundPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_SOUND), text, parent) {}

void CActDefSoundPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActSound>(Action())) {
        FillList(SoundActionRows(Text(), *body));
    }
}

// The layout of this kind, like those of the three classes below, has no recipients number, so the
// page shows only the method line and the list.
CActDefLogoutPP::CActDefLogoutPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_EVNTLOGOUT), text, parent) {}

void CActDefLogoutPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActEvntLogOut>(Action())) {
        FillList(EventLogActionRows(Text(), *body));
    }
}

CActDefAppPP::CActDefAppPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_APL), text, parent) {}

void CActDefAppPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActApl>(Action())) {
        FillList(ProgramActionRows(Text(), *body));
    }
}

CActDefCmdPP::CActDefCmdPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_RCMD), text, parent) {}

void CActDefCmdPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActRcmd>(Action())) {
        FillList(RemoteCommandActionRows(Text(), *body));
    }
}

CActDefSnmpPP::CActDefSnmpPP(const TextContext& text, QWidget* parent)
    : CActDefPage(*PageLayoutOfKind(ACTKIND_SNMP), text, parent) {}

void CActDefSnmpPP::OnInitDialog() {
    CActDefPage::OnInitDialog();
    if (const auto* body = BodyOf<ActSnmp>(Action())) {
        FillList(SnmpActionRows(Text(), *body));
    }
}

// The page is created without a parent and belongs to the caller, who must still give it an action
// and call OnInitDialog. A new kind needs a case here as well as an entry in kLayouts.
std::unique_ptr<CActDefPage> CreateActionPage(int kind, const TextContext& text) {
    switch (kind) {
        case ACTKIND_MSG:
            return std::make_unique<CActDefMSGPP>(text);
        case ACTKIND_PKBELL:
            return std::make_unique<CActDefPagerPP>(text);
        case ACTKIND_MAIL:
            return std::make_unique<CActDefMailPP>(text);
        case ACTKIND_PPMSG:
            return std::make_unique<CActDefPopupPP>(text);
        case ACTKIND_SOUND:
            return std::make_unique<CActDefSoundPP>(text);
        case ACTKIND_EVNTLOGOUT:
            return std::make_unique<CActDefLogoutPP>(text);
        case ACTKIND_APL:
            return std::make_unique<CActDefAppPP>(text);
        case ACTKIND_RCMD:
            return std::make_unique<CActDefCmdPP>(text);
        case ACTKIND_SNMP:
            return std::make_unique<CActDefSnmpPP>(text);
        default:
            // The caller has to expect null for a kind that has no page.
            return nullptr;
    }
}
