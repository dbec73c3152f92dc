/*
 * Runs the modeless window that lists the messages read, shows the attributes of the selected one
 * and passes it to the caller's check steps. list_ owns the messages, while shown_ holds borrowed
 * pointers to those on display, and row n of the list box stands for shown_[n]. Code that changes
 * shown_ therefore calls Refill, which rebuilds the rows and ends in OnSelectionChanged to bring
 * the attributes and buttons into line. generation_ goes up when the list is replaced or dropped,
 * so that a handler returning from a sub-dialog or message box can tell that its row and pointers
 * are stale.
 */
#include "gui/messages/select_message_dialog.h"
#include "gui/common/window_placement.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <new>
#include <set>

#include "gui/common/attribute_list.h"
#include "gui/common/ui_text.h"
#include "gui/common/wait_cursor.h"
#include "gui/messages/filter_messages_dialog.h"
#include "gui/messages/suggestions_dialog.h"
#include "gui/messages/set_event_attributes_dialog.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/placeholders.h"

namespace {

constexpr int kHelpContext = 8417;
constexpr int kCaption = 30501;
constexpr int kHostQuestion = 32020;
constexpr int kUnknownHostWord = 32021;
constexpr const char* kLeftKey = "MsgSetLisgLeft";
constexpr const char* kTopKey = "MsgSetListTop";
constexpr int kShownCount = 139012;

// Where a list entry keeps the time and the host shown before its text.
constexpr int kTimeRole = Qt::UserRole + 1;
constexpr int kHostRole = Qt::UserRole + 2;
// The widest a host column gets; a longer name is elided.
constexpr int kMaxHostColumn = 160;
// Follows a column only when that column has a width, and also serves as spare room at the right
// end of the widest line in Refill.
constexpr int kColumnGap = 12;

// Paints an entry as three columns: time, host and the one-line text. The
// columns are as wide as the widest time and host of the list (measured with
// the font the entries are drawn in), a host column at most kMaxHostColumn.
class MessageLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Refill puts the distinct texts of the shown messages here; the column widths are measured
    // from them at each paint.
    QStringList times;
    QStringList hosts;

    // A result of 0, from an empty list or from empty texts alone, tells the callers that the
    // column does not exist. Otherwise a widest text of 57 pixels gives 58.
    static int Widest(const QFontMetrics& metrics, const QStringList& texts) {
        int widest = 0;
        for (const QString& text : texts) {
            widest = qMax(widest, metrics.horizontalAdvance(text));
        }
        // Whole pixels round fractional advances down: one more keeps the
        // widest text from being elided.
        return widest > 0 ? widest + 1 : 0;
    }
    int TimeWidth(const QFontMetrics& metrics) const { return Widest(metrics, times); }
    // Host names that measure 200 pixels give a column of 160, and paint then elides the longer
    // ones.
    int HostWidth(const QFontMetrics& metrics) const {
        return qMin(Widest(metrics, hosts), kMaxHostColumn);
    }
    // Where the message text starts: with a time column of 110 and a host column of 160 it is 110
    // + 12 + 160 + 12 = 294, without hosts 122. It must stay in step with the way paint moves its
    // cell along.
    int TextOffset(const QFontMetrics& metrics) const {
        const int time = TimeWidth(metrics);
        const int host = HostWidth(metrics);
        return (time > 0 ? time + kColumnGap : 0) + (host > 0 ? host + kColumnGap : 0);
    }

    // Lets the style draw the empty line first and then lays the three texts over it from left to
    // right. The column widths come from the whole list, so an entry without a time or host leaves
    // its column blank and its text still lines up with the others.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        // The background and the selection over the whole line.
        QStyleOptionViewItem background = text;
        // With its text left in, the style would draw the message at the left edge, underneath the
        // time and host columns.
        background.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        // Refill adds this same margin twice, for the left and right edge, when it works out the
        // width of the list; change both together.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorRole role =
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        const QFontMetrics& metrics = text.fontMetrics;
        QRect cell = option.rect.adjusted(margin, 0, -margin, 0);
        // Draws one column and moves the left edge of the cell past it and its gap. A column of
        // width 0 leaves the cell untouched, so no gap appears for it.
        auto column = [&](const QString& value, int width) {
            if (width <= 0) {
                return;
            }
            const QRect area(cell.left(), cell.top(), width, cell.height());
            style->drawItemText(painter, area, Qt::AlignLeft | Qt::AlignVCenter, option.palette,
                                true, metrics.elidedText(value, Qt::ElideRight, width), role);
            cell.setLeft(cell.left() + width + kColumnGap);
        };
        column(index.data(kTimeRole).toString(), TimeWidth(metrics));
        column(index.data(kHostRole).toString(), HostWidth(metrics));
        // The message gets whatever is left of the cell and is not elided, because the user can
        // scroll sideways to its end.
        style->drawItemText(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, option.palette, true,
                            text.text, role);
    }

    // The base class knows nothing of the time and host columns, so their room is added to the
    // width it reports.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(size.width() + TextOffset(option.fontMetrics));
        return size;
    }
};

QPushButton* Button(const char* id, int text) {
    auto* button = new QPushButton(ResQString(text));
    button->setObjectName(id);
    // In a QDialog a push button is auto-default unless told otherwise and would take over the
    // Enter key on getting the focus. The constructor turns this back on for check_ alone.
    button->setAutoDefault(false);
    return button;
}

// Whether the host of `message` is the host the question named.
bool HasHost(const CCheckMessage& message, const CHostValue& host) {
    // An unknown host matches other unknown hosts without a look at names. A known one is compared
    // by name only, so two entries that differ just in being the local host count as the same.
    if (host.IsUnknown()) {
        return message.m_host.IsUnknown();
    }
    return message.m_host.IsSpecified() && message.m_host.Name() == host.Name();
}

}  // namespace

std::string FormatHostQuestion(const std::string& pattern, const std::string& oldHost,
                               const std::string& newHost) {
    return FormatInserts(pattern, {oldHost, newHost});
}

CSelectMsgDlg::CSelectMsgDlg(CheckSteps steps, WindowSettings& settings, MessageSink& sink,
                             const TextContext& text)
    : QDialog(nullptr), steps_(std::move(steps)), settings_(settings), sink_(sink), text_(text) {
    setObjectName("139");
    setModal(false);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(ResQString(kCaption));

    messages_ = new QListWidget;
    messages_->setObjectName("3400");
    messages_->setSelectionMode(QAbstractItemView::SingleSelection);
    messages_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    messages_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    messages_->setMinimumWidth(420);
    // A view does not take ownership of its delegate, so the list box is made its parent to have
    // it deleted. Refill casts the delegate back to this class without a check, so another type
    // must not be set here.
    messages_->setItemDelegate(new MessageLineDelegate(messages_));
    messages_->setUniformItemSizes(true);
    shownCount_ = new QLabel;
    shownCount_->setObjectName("3409");
    shownCount_->hide();
    filterButton_ = Button("3401", 139003);
    cancelFilter_ = Button("3402", 139004);
    auto* listGroup = new QGroupBox(ResQString(139001));
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(messages_, 1);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(shownCount_);
    filterRow->addStretch(1);
    filterRow->addWidget(filterButton_);
    filterRow->addWidget(cancelFilter_);
    listLayout->addLayout(filterRow);

    attributes_ = new CAttributeList(text_, true, nullptr);
    attributes_->setObjectName("3403");
    set_ = Button("3405", 139005);
    auto* attributeGroup = new QGroupBox(ResQString(139002));
    auto* attributeLayout = new QVBoxLayout(attributeGroup);
    attributeLayout->addWidget(attributes_, 1);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(set_);
    setRow->addWidget(new QLabel(ResQString(139006)), 1);
    attributeLayout->addLayout(setRow);

    previous_ = Button("3406", 139007);
    check_ = Button("3407", 139008);
    check_->setAutoDefault(true);
    check_->setDefault(true);
    next_ = Button("3408", 139009);
    auto* cancel = Button("2", 139010);
    auto* help = Button("1200", 139011);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(check_);
    buttons->addWidget(next_);
    suggest_ = Button("3410", 174010);
    buttons->addWidget(suggest_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup, 1);
    layout->addWidget(attributeGroup, 1);
    layout->addLayout(buttons);

    // The arguments use the member steps_, since the parameter steps was moved from in the
    // initializer list. Both sub-dialogs are children of this window, are built once and are
    // reused for each run.
    setAttributes_ = new CSetEventAttributesDlg(settings_, sink_, text_, steps_.showHelp, this);
    filterDialog_ = new CFilterMsgDlg(settings_, sink_, text_, steps_.showHelp, this);

    connect(messages_, &QListWidget::currentRowChanged, this, &CSelectMsgDlg::OnSelectionChanged);
    connect(filterButton_, &QPushButton::clicked, this, &CSelectMsgDlg::OnFilter);
    connect(cancelFilter_, &QPushButton::clicked, this, &CSelectMsgDlg::OnCancelFiltering);
    connect(set_, &QPushButton::clicked, this, &CSelectMsgDlg::OnSet);
    connect(previous_, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(check_, &QPushButton::clicked, this, &CSelectMsgDlg::OnCheck);
    connect(next_, &QPushButton::clicked, this, [this] { Step(1); });
    connect(suggest_, &QPushButton::clicked, this, &CSelectMsgDlg::OnSuggest);
    connect(cancel, &QPushButton::clicked, this, &CSelectMsgDlg::reject);
    connect(help, &QPushButton::clicked, this, &CSelectMsgDlg::ShowHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CSelectMsgDlg::ShowHelp);

    // The window starts without a list. OnSelectionChanged disables the four buttons that depend
    // on a row but does not handle this one. The filter and suggestion buttons stay enabled, and
    // their handlers return when there is no list.
    cancelFilter_->setEnabled(false);
    OnSelectionChanged();
    settings_.RestorePosition(kLeftKey, kTopKey, *this);
}

CSelectMsgDlg::~CSelectMsgDlg() { settings_.SavePosition(kLeftKey, kTopKey, *this); }

// Takes over the list and shows it in full; a null list leaves the window empty with the plain
// caption. Filter values belonging to the previous list are dropped.
void CSelectMsgDlg::ShowList(std::unique_ptr<ReadMsgList> list) {
    ++generation_;
    // Must come before list_ is replaced: the old messages are destroyed there, and these pointers
    // would dangle.
    shown_.clear();
    list_ = std::move(list);
    ClearFilter();
    SetButtonEnabled(cancelFilter_, false);
    setWindowTitle(list_ ? ResQString(kCaption) + " - " + ToQString(list_->name)
                         : ResQString(kCaption));
    if (list_) {
        try {
            shown_.reserve(list_->size());
            for (const auto& item : list_->items) {
                shown_.push_back(item.get());
            }
        } catch (const std::bad_alloc&) {
            // Out of memory, the list is kept but no row is shown, rather than an arbitrary first
            // part of it.
            shown_.clear();
            ShowMessage(sink_, text_.Strings(), 32002);
        }
    }
    Refill();
    check_->setDefault(true);
    messages_->setFocus();
}

// Narrows the view to the given messages. The rows follow the order of the list, not of the
// argument: given its fourth and then its second message, row 0 is the second and row 1 the
// fourth. Pointers are only compared, so duplicates count once and those from elsewhere are
// ignored.
void CSelectMsgDlg::ShowOnly(const std::vector<const CCheckMessage*>& messages) {
    if (!list_) {
        return;
    }
    const std::set<const CCheckMessage*> wanted(messages.begin(), messages.end());
    std::vector<CCheckMessage*> shown;
    for (const auto& item : list_->items) {
        if (wanted.count(item.get()) != 0) {
            shown.push_back(item.get());
        }
    }
    shown_.swap(shown);
    ClearFilter();
    Refill();
    SetButtonEnabled(cancelFilter_, shown_.size() < list_->size());
}

// Gives -1 both for no current row and for a row beyond shown_, so a result of 0 or more can index
// shown_ directly.
int CSelectMsgDlg::Selected() const {
    const int row = messages_->currentRow();
    return row >= 0 && row < static_cast<int>(shown_.size()) ? row : -1;
}

QString MessageLineText(const std::string& message) {
    // One line per message: a line break shows as a pilcrow, a character
    // every supported code page has.
    QString text = ToQString(message);
    // The pair has to go first; replaced singly, its two characters would give two pilcrows.
    // "a\r\nb\nc" becomes three parts with one pilcrow between neighbours.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00B6"));
    text.replace(QChar('\n'), QChar(0x00B6));
    text.replace(QChar('\r'), QChar(0x00B6));
    return text;
}

void CSelectMsgDlg::Refill() {
    // Clearing and selecting would otherwise run OnSelectionChanged in the middle of the rebuild,
    // with rows and shown_ out of step. It is called once by hand at the end instead.
    const QSignalBlocker block(messages_);
    messages_->clear();
    auto* delegate = static_cast<MessageLineDelegate*>(messages_->itemDelegate());
    delegate->times.clear();
    delegate->hosts.clear();
    for (const CCheckMessage* message : shown_) {
        auto* item = new QListWidgetItem(MessageLineText(message->m_message));
        const QString time =
            message->m_occurred.IsValid() ? ToQString(message->m_occurred.Text()) : QString();
        const QString host =
            message->m_host.IsSpecified() ? ToQString(message->m_host.Name()) : QString();
        item->setData(kTimeRole, time);
        item->setData(kHostRole, host);
        // Only the distinct texts, to measure the columns by.
        if (!delegate->times.contains(time)) delegate->times << time;
        if (!delegate->hosts.contains(host)) delegate->hosts << host;
        messages_->addItem(item);
    }
    if (!shown_.empty()) {
        // The list takes every entry's size from its first one: the first
        // gets the width of the widest, so that the horizontal scroll bar
        // reaches the end of every message (whichever comes first).
        const QFontMetrics metrics(messages_->font());
        int widest = 0;
        for (int row = 0; row < messages_->count(); ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(messages_->item(row)->text()));
        }
        const int margin =
            2 *
            (messages_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, messages_) + 1);
        QListWidgetItem* first = messages_->item(0);
        // The height is asked for before this item has a size hint of its own, so it is the
        // natural height of a line.
        first->setData(Qt::SizeHintRole,
                       QSize(widest + delegate->TextOffset(metrics) + margin + kColumnGap,
                             messages_->sizeHintForRow(0)));
        // The previous selection is not kept: after a refill the first message is the current one.
        messages_->setCurrentRow(0);
    }
    // While a filter leaves messages out, how many of all are shown.
    const std::size_t all = list_ ? list_->size() : 0;
    // Without a list both numbers are 0 and the label stays hidden; with 12 of 340 messages shown
    // it appears.
    shownCount_->setVisible(shown_.size() < all);
    shownCount_->setText(ResFormat(kShownCount, {QString::number(shown_.size()),
                                                 QString::number(all)}));
    OnSelectionChanged();
}

void CSelectMsgDlg::SetButtonEnabled(QPushButton* button, bool enabled) {
    // The focus moves on before the button goes grey, so the keyboard stays with a control that
    // can use it.
    if (!enabled && button->hasFocus()) {
        focusNextChild();
    }
    // check_ keeps its default role even while disabled, so Enter works again as soon as a message
    // is selected.
    if (!enabled && button->isDefault() && button != check_) {
        button->setDefault(false);
    }
    button->setEnabled(enabled);
}

// With three messages shown, row 0 disables Previous, row 2 disables Next and row 1 leaves both
// enabled. Without a selection the attribute list gets a null pointer and the four buttons are
// disabled.
void CSelectMsgDlg::OnSelectionChanged() {
    const int row = Selected();
    attributes_->ShowMessage(row >= 0 ? shown_[row] : nullptr);
    const int last = static_cast<int>(shown_.size()) - 1;
    SetButtonEnabled(previous_, row > 0);
    SetButtonEnabled(next_, row >= 0 && row < last);
    SetButtonEnabled(check_, row >= 0);
    SetButtonEnabled(set_, row >= 0);
}

// Runs the caller's steps in a fixed order, skipping those not supplied; the comparison comes
// first and the result log last. message refers into list_, so no step may replace or drop the
// list before the log step has returned.
void CSelectMsgDlg::OnCheck() {
    const int row = Selected();
    if (row < 0) {
        return;
    }
    const CCheckMessage& message = *shown_[row];
    if (steps_.compare) {
        steps_.compare(message);
    }
    if (steps_.redrawMainWindow) {
        steps_.redrawMainWindow();
    }
    if (steps_.resetSearch) {
        steps_.resetSearch();
    }
    if (steps_.writeResultLog) {
        steps_.writeResultLog(message);
    }
}

void CSelectMsgDlg::Step(int delta) {
    const int row = Selected();
    const int target = row + delta;
    // The test of row is needed as well: with nothing selected, row is -1 and a step of 1 would
    // give the valid-looking target 0.
    if (row < 0 || target < 0 || target >= static_cast<int>(shown_.size())) {
        return;
    }
    messages_->setCurrentRow(target);  // runs the selection handling
    OnCheck();
}

// Edits a copy of the selected message and writes it back once the dialog is accepted. If the host
// was changed, the user is asked whether the other shown messages with the old host should get the
// new one too.
void CSelectMsgDlg::OnSet() {
    const int row = Selected();
    if (row < 0 || !list_) {
        return;
    }
    const unsigned generation = generation_;
    CCheckMessage copy = *shown_[row];
    const CHostValue oldHost = copy.m_host;
    const bool accepted = setAttributes_->Run(copy, list_->kind);
    if (generation != generation_ || Selected() != row) {
        return;  // the list went or changed while the dialog was open
    }
    if (accepted) {
        const CHostValue& newHost = copy.m_host;
        bool ask = false;
        std::string oldText;
        // From an unknown host the question comes up only if a host was specified. From a known
        // one it comes up when the name changed, the host became unknown or its being the local
        // host changed.
        if (oldHost.IsUnknown()) {
            ask = newHost.IsSpecified();
            oldText = text_.Text(kUnknownHostWord);
        } else {
            ask = oldHost.Name() != newHost.Name() || newHost.IsUnknown() ||
                  oldHost.IsLocalHost() != newHost.IsLocalHost();
            oldText = oldHost.Name();
        }
        if (ask) {
            MessageRequest question;
            question.text = FormatHostQuestion(text_.Text(kHostQuestion), oldText,
                                               newHost.DisplayText(text_.Strings()));
            question.icon = MsgIcon::Question;
            question.buttons = MsgButtons::YesNo;
            question.stringId = kHostQuestion;
            const MsgAnswer answer = sink_.Show(question);
            // The message box, too, lets events run, so the list may have gone in the meantime and
            // shown_[row] must not be touched.
            if (generation != generation_) {
                return;
            }
            // Yes changes messages that are shown; those left out by a filter keep their host.
            // After No, the selected message alone takes the edited values.
            if (answer == MsgAnswer::Yes) {
                const WaitCursor wait;
                for (CCheckMessage* message : shown_) {
                    if (HasHost(*message, oldHost)) {
                        message->m_host = newHost;
                    }
                }
            }
        }
        *shown_[row] = copy;
    }
    attributes_->ShowMessage(shown_[row]);
}

void CSelectMsgDlg::OnFilter() {
    if (!list_) {
        return;
    }
    const unsigned generation = generation_;
    // The filter dialog works on copies of the rows and the filter values, so a cancelled run, or
    // one overtaken by a new list, leaves the view as it was.
    std::vector<CCheckMessage*> shown = shown_;
    MessageFilterSettings values = filter_;
    const bool accepted = filterDialog_->Run(*list_, shown, values);
    if (!accepted || generation != generation_) {
        return;
    }
    shown_.swap(shown);
    filter_ = values;
    Refill();
    if (shown_.size() < list_->size()) {
        SetButtonEnabled(cancelFilter_, true);
    }
}

// Collects the full list in a separate vector and swaps it in when complete. If memory runs out,
// the filtered rows, the filter values and the button stay as they are.
void CSelectMsgDlg::OnCancelFiltering() {
    if (!list_) {
        return;
    }
    {
        const WaitCursor wait;
        std::vector<CCheckMessage*> all;
        try {
            all.reserve(list_->size());
            for (const auto& item : list_->items) {
                all.push_back(item.get());
            }
        } catch (const std::bad_alloc&) {
            ShowMessage(sink_, text_.Strings(), 32002);
            return;
        }
        shown_.swap(all);
        Refill();
    }
    SetButtonEnabled(cancelFilter_, false);
    ClearFilter();
}

void CSelectMsgDlg::ClearFilter() { filter_ = MessageFilterSettings{}; }

void CSelectMsgDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Waits until control is back in the event loop, when the show has been dealt with. Naming
    // this as the context drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(*this); });
}

// Selects the message at position `at` of the whole list, not of the rows: if items 2, 7 and 9 are
// shown, 7 selects row 1. The list pointer is only compared, so a caller still holding the address
// of a list since replaced gets false.
bool CSelectMsgDlg::SelectListed(const ReadMsgList* list, std::size_t at) {
    if (!list_ || list_.get() != list || at >= list_->items.size()) {
        return false;
    }
    const CCheckMessage* wanted = list_->items[at].get();
    auto shown = std::find(shown_.begin(), shown_.end(), wanted);
    if (shown == shown_.end()) {
        // The message is hidden by a filter, so the filter is given up to reach it. The second
        // search can still fail if there was no memory to show the full list.
        OnCancelFiltering();
        shown = std::find(shown_.begin(), shown_.end(), wanted);
        if (shown == shown_.end()) {
            return false;
        }
    }
    messages_->setCurrentRow(static_cast<int>(shown - shown_.begin()));
    messages_->scrollToItem(messages_->currentItem());
    return true;
}

// Cancel, Esc and the window's close button end up here. The window is hidden and its list
// destroyed, but the object remains and ShowList can fill it again. The base class is not called.
void CSelectMsgDlg::reject() {
    const WaitCursor wait;
    if (setAttributes_->isVisible()) {
        setAttributes_->reject();
    }
    if (filterDialog_->isVisible()) {
        filterDialog_->reject();
    }
    hide();
    // An OnSet or OnFilter still waiting in its sub-dialog sees the new number on return and
    // leaves without using the freed messages.
    ++generation_;
    {
        const QSignalBlocker block(messages_);
        messages_->clear();
    }
    shown_.clear();
    list_.reset();
    ClearFilter();
    OnSelectionChanged();
}

void CSelectMsgDlg::hideEvent(QHideEvent* event) {
    // Hidden by the view for another message window: an open sub-dialog
    // goes with it, the list stays.
    if (!event->spontaneous()) {
        if (setAttributes_->isVisible()) {
            setAttributes_->reject();
        }
        if (filterDialog_->isVisible()) {
            filterDialog_->reject();
        }
    }
    QDialog::hideEvent(event);
}

void CSelectMsgDlg::ShowHelp() {
    if (steps_.showHelp) {
        steps_.showHelp(kHelpContext);
    }
}

void CSelectMsgDlg::OnSuggest() {
    if (!list_) return;
    // Built on first use and kept as a child of this window for later calls.
    if (suggestions_ == nullptr) suggestions_ = new CSuggestionsDlg(text_, this);
    {
        const WaitCursor wait;
        // The proposal is given the whole list, including messages a filter leaves out. Without a
        // table function it gets a null table.
        suggestions_->Propose(steps_.table ? steps_.table() : nullptr, list_->items);
    }
    suggestions_->show();
    // The suggestions window may already be open behind others, where show alone would not bring
    // it to the front.
    suggestions_->raise();
}
