/*
 * Replays the listed messages against a copy of the definition table and shows which actions run,
 * are held or are unknown, as a chart over time, a list of lines and a list of storms. Update does
 * the whole replay and then fills the three views from its result; a change of period only redraws
 * the chart. A click on a bar or a double click on a line goes back from the view to the messages
 * behind it. The window keeps pointers to messages it does not own, so both paths ask Stale first
 * and replay anew when the list has changed.
 */
#include "gui/replay/replay_window.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <set>

#include "definitions/definition_table.h"
#include "gui/common/file_dialog_filter.h"
#include "gui/common/message_window_services.h"
#include "gui/common/ui_text.h"
#include "gui/common/wait_cursor.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tabletools/table_checker.h"

namespace {

constexpr const char* kCalendarHistory = "ReplayCalendar";
constexpr const char* kSettingsSection = "Replay";
// The captions of the action sheet's pages, which name the kinds.
constexpr int kKindCaption[9] = {147000, 148000, 102000, 149000, 152000,
                                 146000, 145000, 150000, 151000};
// Meanings of the two chart sets that are no kind. They lie above the kinds 1 to 9, so setMeaning_
// can hold either sort in one int.
constexpr int kHeldSet = 10;
constexpr int kUnknownSet = 11;

// Bad patterns were told at load and at every Check: not again here.
class QuietSink final : public MessageSink {
public:
    // Answers at once without showing a box: No to a question, so that nothing is agreed to
    // unseen, and Ok to everything else.
    MsgAnswer Show(const MessageRequest& request) override {
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

QString Text(int id) { return ResQString(id); }

// Makes a flat list with one column per header id. Columns follow their contents, and the last one
// is not stretched to fill the rest.
QTreeWidget* List(const char* id, const std::vector<int>& headers) {
    auto* list = new QTreeWidget;
    list->setObjectName(id);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList labels;
    for (int h : headers) labels << Text(h);
    list->setHeaderLabels(labels);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(false);
    return list;
}

// Numbers the period a message falls in, by day or by hour: hour 5 of day 20000 is 20000 * 24 + 5
// = 480005. The caller must have checked that the message has a time. The result is compared with
// the start of a ReplayPeriodRow, so both must count alike.
int64_t PeriodOf(const ReplayedMessage& m, ReplayPeriod by) {
    const int64_t day = CivilDayNumber(m.time->year, m.time->month, m.time->day);
    return by == ReplayPeriod::Hour ? day * 24 + m.time->hour : day;
}

}  // namespace

// Puts the saved choices into the controls but replays nothing; the views stay empty until Update
// runs. Build comes first, as the settings go into the controls it makes.
CReplayWindow::CReplayWindow(ReplayWindowServices services, WindowSettings& settings,
                             MessageSink& sink, const TextContext& text, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      settings_(settings),
      sink_(sink),
      text_(text) {
    setObjectName(QStringLiteral("replay"));
    setWindowTitle(Text(172002));
    setSizeGripEnabled(true);
    Build();
    settings_.LoadHistory(kCalendarHistory, *calendar_);
    // The calendar file used last is the one chosen.
    if (calendar_->count() > 0) calendar_->setCurrentIndex(0);
    // A saved 1 means days; any other value falls back to hours. Setting the index may already
    // signal a change, which the handler ignores while there is no replay.
    period_->setCurrentIndex(settings_.ReadInt(kSettingsSection, "Period", 0) == 1 ? 1 : 0);
    year_->setValue(settings_.ReadInt(kSettingsSection, "Year", 0));
    stormActions_->setValue(settings_.ReadInt(kSettingsSection, "StormActions", 5));
    stormMinutes_->setValue(settings_.ReadInt(kSettingsSection, "StormMinutes", 10));
    settings_.RestorePosition("ReplayLeft", "ReplayTop", *this);
}

// The controls can still be read here, as Qt deletes child widgets in the base class destructor,
// after this body. The calendar history is not saved here but in Update, once a file has been
// read.
CReplayWindow::~CReplayWindow() {
    settings_.SavePosition("ReplayLeft", "ReplayTop", *this);
    settings_.WriteInt(kSettingsSection, "Period", period_->currentIndex());
    settings_.WriteInt(kSettingsSection, "Year", year_->value());
    settings_.WriteInt(kSettingsSection, "StormActions", stormActions_->value());
    settings_.WriteInt(kSettingsSection, "StormMinutes", stormMinutes_->value());
}

void CReplayWindow::Build() {
    auto* top = new QVBoxLayout(this);

    auto* calendarRow = new QHBoxLayout;
    auto* calendarLabel = new QLabel(Text(172003));
    calendar_ = new QComboBox;
    calendar_->setObjectName(QStringLiteral("4101"));
    calendar_->setEditable(true);
    calendar_->setInsertPolicy(QComboBox::NoInsert);
    calendar_->setMinimumContentsLength(30);
    // Sizes the box by the minimum length set above rather than by its entries, so a long path
    // does not widen the window.
    calendar_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    calendarLabel->setBuddy(calendar_);
    browse_ = new QPushButton(Text(172004));
    browse_->setObjectName(QStringLiteral("4102"));
    calendarRow->addWidget(calendarLabel);
    calendarRow->addWidget(calendar_, 1);
    calendarRow->addWidget(browse_);
    top->addLayout(calendarRow);
    calendarError_ = new QLabel;
    calendarError_->setObjectName(QStringLiteral("4107"));
    calendarError_->setWordWrap(true);
    calendarError_->setStyleSheet(QStringLiteral("color: #b00020"));
    calendarError_->hide();
    top->addWidget(calendarError_);

    auto* choiceRow = new QHBoxLayout;
    auto* periodLabel = new QLabel(Text(172005));
    period_ = new QComboBox;
    period_->setObjectName(QStringLiteral("4103"));
    period_->addItems({Text(172006), Text(172007)});
    periodLabel->setBuddy(period_);
    auto* yearLabel = new QLabel(Text(172032));
    year_ = new QSpinBox;
    year_->setObjectName(QStringLiteral("4108"));
    year_->setRange(0, 9999);
    // A spin box shows this text in place of its minimum, here 0, which Update takes as no year
    // given.
    year_->setSpecialValueText(Text(172031));
    yearLabel->setBuddy(year_);
    auto* stormLabel = new QLabel(Text(172008));
    stormActions_ = new QSpinBox;
    stormActions_->setObjectName(QStringLiteral("4104"));
    stormActions_->setRange(0, 1000000);
    stormLabel->setBuddy(stormActions_);
    stormMinutes_ = new QSpinBox;
    stormMinutes_->setObjectName(QStringLiteral("4105"));
    stormMinutes_->setRange(1, 100000);
    update_ = new QPushButton(Text(172011));
    update_->setObjectName(QStringLiteral("4106"));
    choiceRow->addWidget(periodLabel);
    choiceRow->addWidget(period_);
    choiceRow->addSpacing(16);
    choiceRow->addWidget(yearLabel);
    choiceRow->addWidget(year_);
    choiceRow->addStretch(1);
    top->addLayout(choiceRow);
    auto* stormRow = new QHBoxLayout;
    stormRow->addWidget(stormLabel);
    stormRow->addWidget(stormActions_);
    stormRow->addWidget(new QLabel(Text(172009)));
    stormRow->addWidget(stormMinutes_);
    stormRow->addWidget(new QLabel(Text(172010)));
    stormRow->addStretch(1);
    stormRow->addWidget(update_);
    top->addLayout(stormRow);

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("4113"));
    top->addWidget(summary_);

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chartView_ = new QChartView(chart_);
    chartView_->setObjectName(QStringLiteral("4110"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(560, 340);

    auto* lists = new QWidget;
    auto* listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    auto* linesBox = new QVBoxLayout;
    auto* linesLabel = new QLabel(Text(172015));
    lines_ = List("4111", {172017, 172018, 172019, 172020, 172021});
    linesLabel->setBuddy(lines_);
    linesBox->addWidget(linesLabel);
    linesBox->addWidget(lines_);
    auto* stormsBox = new QVBoxLayout;
    auto* stormsLabel = new QLabel(Text(172016));
    storms_ = List("4112", {172017, 172022, 172023, 172024, 172025});
    stormsLabel->setBuddy(storms_);
    stormsBox->addWidget(stormsLabel);
    stormsBox->addWidget(storms_);
    listsLayout->addLayout(linesBox, 1);
    listsLayout->addLayout(stormsBox, 1);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(chartView_);
    split->addWidget(lists);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    export_ = new QPushButton(Text(172012));
    export_->setObjectName(QStringLiteral("4114"));
    auto* close = new QPushButton(Text(172013));
    close->setObjectName(QStringLiteral("2"));
    auto* help = new QPushButton(Text(172033));
    help->setObjectName(QStringLiteral("1200"));
    buttons->addWidget(export_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto showHelp = [this] {
        // The service may be empty, in which case Help does nothing.
        if (services_.showHelp) services_.showHelp(kReplayHelpContext);
    };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    top->addLayout(buttons);
    resize(820, 640);

    connect(browse_, &QPushButton::clicked, this, &CReplayWindow::BrowseCalendar);
    connect(update_, &QPushButton::clicked, this, &CReplayWindow::Update);
    connect(export_, &QPushButton::clicked, this, &CReplayWindow::OnExport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The period only groups results already there, so the chart is redrawn without a new replay.
    // The calendar, the year and the storm limits have no such handler and take effect at the next
    // Update.
    connect(period_, &QComboBox::currentIndexChanged, this, [this] {
        if (replay_) FillChart();
    });
    // A double click on a line of the lists lists its messages.
    connect(lines_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!services_.listMessages || item == nullptr) return;
        // When the message list has changed, the stored pointers must not be handed on. Update
        // refills the list and deletes `item` with it, so nothing may use the item after that.
        if (Stale()) {
            Update();
            return;
        }
        // The row of the line in the table, stored by FillLines; the position in this list would
        // not do, as the list is sorted. It is compared with the row that caught each message.
        const auto row = item->data(0, Qt::UserRole).toULongLong();
        std::vector<const CCheckMessage*> messages;
        for (const Replayed& r : replayed_) {
            if (r.outcome.row && *r.outcome.row == row) messages.push_back(r.message);
        }
        services_.listMessages(messages);
    });
}

ReplayPeriod CReplayWindow::Period() const {
    return period_->currentIndex() == 1 ? ReplayPeriod::Day : ReplayPeriod::Hour;
}

StormRule CReplayWindow::Rule() const {
    return StormRule{static_cast<uint64_t>(stormActions_->value()), stormMinutes_->value()};
}

// Reads the choices, takes a fresh copy of the table and a fresh list of messages, and replays
// them in list order. The steps build on each other: options and calendars before the Replay, and
// the Replay filled before the views.
void CReplayWindow::Update() {
    const WaitCursor wait;
    calendarError_->hide();
    const QString path = calendar_->currentText().trimmed();
    ReplayOptions options;
    options.codePage = text_.codePage;
    // The year of times their source wrote without one (syslog); 0 keeps
    // the reader's.
    if (year_->value() > 0) options.year = year_->value();
    // A member rather than a local, because the options given to the Replay point to it and the
    // Replay lives on after this method.
    calendars_ = CalendarSet{};
    if (!path.isEmpty()) {
        CalendarError error;
        if (ReadCalendarFile(QFile::encodeName(path).toStdString(), text_.codePage, calendars_,
                             error)) {
            options.calendars = &calendars_;
            // Only a file that could be read enters the history. After a failure the error shows
            // in the window and the replay goes on without this calendar, since options.calendars
            // is not set.
            settings_.SaveHistory(kCalendarHistory, *calendar_);
        } else {
            calendarError_->setText(Text(172026).arg(QString::fromUtf8(error.Text().c_str())));
            calendarError_->show();
        }
    }
    // A service that is not provided counts as no table or no messages.
    const DefinitionTable* table = services_.table ? services_.table() : nullptr;
    // Kept as it was at this replay, for Stale to compare with later.
    messages_ = services_.messages ? services_.messages() : std::vector<const CCheckMessage*>{};
    const std::vector<const CCheckMessage*>& messages = messages_;
    // The old Replay was given a pointer to the old table copy, so it is dropped before that copy
    // is replaced.
    replay_.reset();
    replayed_.clear();
    // The copy keeps the replay independent of later edits to the caller's table. From here on
    // `table` means the copy, so the Replay and the checker work on the same rows.
    table_ = table != nullptr ? std::make_unique<DefinitionTable>(*table) : nullptr;
    table = table_.get();
    replay_ = std::make_unique<Replay>(table, options);
    replayed_.clear();
    QuietSink sink;
    TableChecker checker(table, text_, sink);
    std::vector<LineResult> results;
    std::vector<std::pair<uint32_t, int32_t>> verdicts;
    replayed_.reserve(messages.size());
    for (const CCheckMessage* m : messages) {
        checker.Check(*m, results);
        verdicts.clear();
        // Passes on only the lines that matched or may match, as pairs of row and verdict in
        // ascending row order. If row 2 is unknown and row 5 matched, Add gets those two and none
        // of the others.
        for (std::size_t k = 0; k < results.size(); ++k) {
            const int32_t v = results[k][CELL_LINE];
            if (v == LINE_MATCHED || v == LINE_UNKNOWN) {
                verdicts.emplace_back(static_cast<uint32_t>(k), v);
            }
        }
        replayed_.push_back(Replayed{m, replay_->Add(*m, verdicts)});
    }
    const StateCounts totals = replay_->Totals();
    // The three states come in the order used throughout this window: 0 runs, 1 held, 2 unknown.
    summary_->setText(Text(172014)
                          .arg(static_cast<qulonglong>(replay_->Messages()))
                          .arg(static_cast<qulonglong>(replay_->Caught()))
                          .arg(static_cast<qulonglong>(totals[0]))
                          .arg(static_cast<qulonglong>(totals[1]))
                          .arg(static_cast<qulonglong>(totals[2])));
    FillChart();
    FillLines();
    FillStorms();
}

// Rebuilds the chart from the periods of the current replay, or empties it when there is none.
// setMeaning_ and periods_ are filled alongside, so that a click on set s and category c can be
// traced back by index.
void CReplayWindow::FillChart() {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        // removeAxis hands the axis back to the caller, so it has to be deleted here;
        // removeAllSeries deletes its series itself.
        delete axis;
    }
    setMeaning_.clear();
    periods_ = replay_ ? replay_->Periods(Period()) : std::vector<ReplayPeriodRow>{};
    // Finds which sets have anything to show, so that the legend lists no empty ones. A kind
    // counts only through running actions; its held and unknown ones go into the two sets shared
    // by all kinds.
    std::array<bool, 9> used{};
    bool held = false;
    bool unknown = false;
    for (const ReplayPeriodRow& p : periods_) {
        for (std::size_t k = 0; k < 9; ++k) used[k] = used[k] || p.byKind[k][0] > 0;
        held = held || p.total[1] > 0;
        unknown = unknown || p.total[2] > 0;
    }
    auto* series = new QStackedBarSeries;
    // Appends a bar set with one value per period and records its meaning in the same step. The
    // two must stay together, as ShowBar finds the meaning by the set's index in the series.
    auto addSet = [&](const QString& name, int meaning, auto value) {
        auto* set = new QBarSet(name);
        for (const ReplayPeriodRow& p : periods_) *set << static_cast<qreal>(value(p));
        series->append(set);
        setMeaning_.push_back(meaning);
        return set;
    };
    for (std::size_t k = 0; k < 9; ++k) {
        if (!used[k]) continue;
        // Kinds are numbered from 1 while the arrays start at 0, so array place 0 is recorded as
        // meaning 1.
        addSet(Text(kKindCaption[k]), static_cast<int>(k) + 1,
               [k](const ReplayPeriodRow& p) { return p.byKind[k][0]; });
    }
    // Held and unknown actions in muted colours above the running ones.
    if (held) {
        addSet(Text(172020), kHeldSet, [](const ReplayPeriodRow& p) {
            return p.total[1];
        })->setColor(QColor(0x9e, 0x9e, 0x9e));
    }
    if (unknown) {
        addSet(Text(172021), kUnknownSet, [](const ReplayPeriodRow& p) {
            return p.total[2];
        })->setColor(QColor(0xe0, 0xc0, 0x40));
    }
    connect(series, &QStackedBarSeries::clicked, this, [this, series](int index, QBarSet* set) {
        ShowBar(static_cast<int>(series->barSets().indexOf(set)), index);
    });
    chart_->addSeries(series);
    QStringList categories;
    // Hours without their year while all are of one year, so that the
    // labels fit the bars.
    const bool oneYear =
        periods_.empty() || ReplayPeriodText(periods_.front().start, Period()).substr(0, 4) ==
                                ReplayPeriodText(periods_.back().start, Period()).substr(0, 4);
    for (const ReplayPeriodRow& p : periods_) {
        const std::string text = ReplayPeriodText(p.start, Period());
        // Cuts the four-digit year and the character after it. When the hours span several years
        // the year stays, as the same hour of two years would otherwise get the same label.
        // Comparing only the first and last period relies on the periods being in time order.
        categories << QString::fromLatin1(
            (Period() == ReplayPeriod::Hour && oneYear ? text.substr(5) : text).c_str());
    }
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(categories.size() > 12 ? -60 : 0);
    chart_->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%d"));
    // Starting at 1 keeps the axis range above zero when there are no actions at all.
    qreal top = 1;
    for (const ReplayPeriodRow& p : periods_) {
        top = std::max<qreal>(top, static_cast<qreal>(p.total[0] + p.total[1] + p.total[2]));
    }
    // Whole numbers of actions: ticks 1, 2 or 5 times a power of ten apart.
    qreal step = 1;
    // Widens the step until at most five fit below the highest bar, going 1, 2, 5, 10, 20 and so
    // on: a step beginning with 2 is multiplied by 2.5, the others by 2. For a top of 37 the
    // quotients are 37, 18.5, 7.4 and 3.7, so the step ends at 10 and the axis at 40.
    while (top / step > 5) {
        const qreal next = step * (QString::number(step).startsWith(QLatin1Char('2')) ? 2.5 : 2);
        step = next;
    }
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    y->setRange(0, std::ceil(top / step) * step);
    chart_->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart_->legend()->setVisible(!setMeaning_.empty());
}

// Lists the lines that caught at least one message, those with the most running actions first.
void CReplayWindow::FillLines() {
    lines_->clear();
    if (!replay_) return;
    const auto& lines = replay_->Lines();
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].catches > 0) order.push_back(k);
    }
    // Sorts row numbers and leaves the lines themselves in place, as the row is still needed
    // below. The stable sort keeps lines with equal counts in table order.
    std::stable_sort(order.begin(), order.end(), [&lines](std::size_t a, std::size_t b) {
        return lines[a].Runs() > lines[b].Runs();
    });
    for (std::size_t k : order) {
        // Adds up the counts of all kinds by state, so that the columns show one total each for
        // running, held and unknown.
        StateCounts c{};
        for (const auto& [kind, counts] : lines[k].kinds) {
            for (std::size_t s = 0; s < 3; ++s) c[s] += counts[s];
        }
        auto* item = new QTreeWidgetItem(
            QStringList{QString::number(lines[k].defnum), QString::number(lines[k].catches),
                        QString::number(c[0]), QString::number(c[1]), QString::number(c[2])});
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(k));
        for (int col = 1; col < 5; ++col) item->setTextAlignment(col, Qt::AlignRight);
        lines_->addTopLevelItem(item);
    }
}

// Applies the storm limits as they stand in the controls when Update runs; the replay itself does
// not depend on them.
void CReplayWindow::FillStorms() {
    storms_->clear();
    if (!replay_) return;
    for (const ReplayStorm& s : replay_->Storms(Rule())) {
        auto* item = new QTreeWidgetItem(QStringList{
            QString::number(s.defnum), QString::fromLatin1(ReplayMinuteText(s.fromMinute).c_str()),
            QString::fromLatin1(ReplayMinuteText(s.toMinute).c_str()), QString::number(s.actions),
            QString::number(s.peak)});
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(s.row));
        storms_->addTopLevelItem(item);
    }
}

// Finds the messages behind one bar segment by going through the replay results again. An index
// outside the chart gives an empty list, including the -1 that indexOf returns for a set it does
// not find.
std::vector<const CCheckMessage*> CReplayWindow::MessagesOfBar(int set, int category) const {
    std::vector<const CCheckMessage*> out;
    if (set < 0 || set >= static_cast<int>(setMeaning_.size()) || category < 0 ||
        category >= static_cast<int>(periods_.size())) {
        return out;
    }
    const int meaning = setMeaning_[static_cast<std::size_t>(set)];
    const int64_t start = periods_[static_cast<std::size_t>(category)].start;
    for (const Replayed& r : replayed_) {
        const ReplayedMessage& m = r.outcome;
        // Messages that no line caught or that have no time belong to no bar. The time must be
        // tested before PeriodOf, which reads it.
        if (m.line == nullptr || !m.time || PeriodOf(m, Period()) != start) continue;
        bool counts = false;
        if (meaning == kHeldSet) {
            counts = m.state == ActionState::Held && !m.line->actions.empty();
        } else if (meaning == kUnknownSet) {
            // As with held ones, a line without actions adds nothing to the bar, so its messages
            // are left out.
            counts = m.state == ActionState::Unknown && !m.line->actions.empty();
        } else if (m.state == ActionState::Runs) {
            // A message whose line has running actions of two kinds is found under both segments,
            // but within one segment it is listed once, however many actions of that kind the line
            // has.
            counts = HasActionOfKind(*m.line, meaning);
        }
        if (counts) out.push_back(r.message);
    }
    return out;
}

// Compares the pointers and their order with those of the last replay, without reading the
// messages, so it can be asked even after some of them are gone. Without a message service the
// answer is false.
bool CReplayWindow::Stale() const {
    return services_.messages && services_.messages() != messages_;
}

// After a new replay the set and category of the click may mean another bar, so the click only
// refreshes the window and the user clicks again.
void CReplayWindow::ShowBar(int set, int category) {
    if (Stale()) {
        Update();
        return;
    }
    if (services_.listMessages) services_.listMessages(MessagesOfBar(set, category));
}

void CReplayWindow::BrowseCalendar() {
    if (!services_.chooseCalendar) return;
    const QString file =
        services_.chooseCalendar(this, calendar_->currentText(), FileDialogFilter(Text(172029)));
    // An empty name means the choice was cancelled; the calendar and the results stay as they are.
    if (file.isEmpty()) return;
    calendar_->setCurrentText(file);
    Update();
}

// Writes one record for each action of each caught message, whatever its state, from the results
// of the last replay. A name ending in .csv in any case gives CSV, any other name JSON lines.
bool CReplayWindow::Export(const QString& path) const {
    QFile file(path);
    // Opened without text mode, so line ends reach the file just as the text has them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    // The CSV header is written even when no record follows.
    std::string text = csv ? kReplayCsvHeader : "";
    for (const Replayed& r : replayed_) {
        if (r.outcome.line == nullptr) continue;
        for (std::size_t a = 0; a < r.outcome.line->actions.size(); ++a) {
            if (csv) {
                text += ReplayActionCsv(r.outcome, a, text_.codePage);
            } else {
                AppendReplayActionJsonLine(text, r.outcome, a, text_.codePage);
            }
        }
    }
    const auto written = file.write(text.data(), static_cast<qint64>(text.size()));
    // QFile buffers its writes, so a full disk may show only at the flush; both the byte count and
    // the flush have to succeed.
    return written == static_cast<qint64>(text.size()) && file.flush();
}

void CReplayWindow::OnExport() {
    if (!services_.chooseExport) return;
    const QString path = services_.chooseExport(this, FileDialogFilter(Text(172030)));
    // Cancelling gives an empty path and is no error, so no message is shown.
    if (path.isEmpty()) return;
    if (!Export(path)) {
        ShowMessage(sink_, text_.Strings(), 172028, MsgIcon::Error);
    }
}
