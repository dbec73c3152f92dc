// Replay: for the messages read, what the lines' actions would have done. A
// chart of the actions over time (stacked bars: the running actions of each
// kind, then the held and the unknown ones, by hour or by day), the lines
// ordered by how many actions they would run, and the storms (more than N
// running actions of one line within M minutes). Clicking a bar lists its
// messages in Select Message; Export... writes the actions as CSV or JSON
// lines, as `vexorin-check replay` does. The calendar file is chosen here
// and kept in its history.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tabletools/action_calendar.h"
#include "tabletools/replay.h"

class MessageSink;
struct TextContext;
class CCheckMessage;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class WindowSettings;
struct DefinitionTable;

struct ReplayWindowServices {
    // The loaded table (null for none) and the messages read, in list order.
    std::function<const DefinitionTable*()> table;
    std::function<std::vector<const CCheckMessage*>()> messages;
    // Lists these messages (some of those read) in Select Message.
    std::function<void(const std::vector<const CCheckMessage*>&)> listMessages;
    // A file to open (the calendar) or to save (the export); empty when
    // the user cancelled.
    std::function<QString(QWidget* parent, const QString& start, const QString& filter)>
        chooseCalendar;
    std::function<QString(QWidget* parent, const QString& filter)> chooseExport;
    // Opens the help topic of a context id (Help and F1).
    std::function<void(int)> showHelp;
};

// The help context of the window.
inline constexpr int kReplayHelpContext = 8440;

class CReplayWindow : public QDialog {
    Q_OBJECT
public:
    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the window.
    CReplayWindow(ReplayWindowServices services, WindowSettings& settings, MessageSink& sink,
                  const TextContext& text, QWidget* parent = nullptr);
    ~CReplayWindow() override;

    // Replays the messages read against the table with the window's choices
    // and shows the outcome. The window replays a copy of the table, so that
    // what it shows stays sound when the table is loaded again meanwhile.
    void Update();

    const Replay* Outcome() const { return replay_.get(); }
    QChart* Chart() const { return chart_; }
    // The categories of the chart: the periods shown, in time order (an
    // hour's label leaves out the year while all periods are of one).
    const std::vector<ReplayPeriodRow>& Periods() const { return periods_; }
    // The messages of bar `category` of a bar set (index of the set in the
    // chart's series: the kinds shown, then held, then unknown).
    std::vector<const CCheckMessage*> MessagesOfBar(int set, int category) const;
    // Lists those messages in Select Message (what clicking a bar does).
    // When the messages read are no longer those replayed, replays them
    // anew instead.
    void ShowBar(int set, int category);
    // Writes the actions to `path`: CSV when it ends in .csv, else JSON
    // lines. False when it cannot be written.
    bool Export(const QString& path) const;

private:
    void Build();
    void BrowseCalendar();
    void OnExport();
    void FillChart();
    void FillLines();
    void FillStorms();
    StormRule Rule() const;
    ReplayPeriod Period() const;

    // Whether the messages read are others than those replayed.
    bool Stale() const;

    ReplayWindowServices services_;
    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    std::unique_ptr<DefinitionTable> table_;
    std::vector<const CCheckMessage*> messages_;
    CalendarSet calendars_;
    std::unique_ptr<Replay> replay_;
    struct Replayed {
        const CCheckMessage* message;
        ReplayedMessage outcome;
    };
    std::vector<Replayed> replayed_;
    std::vector<ReplayPeriodRow> periods_;
    // What each bar set of the chart counts: a kind (1..9), or 10 held, 11
    // unknown.
    std::vector<int> setMeaning_;

    QComboBox* calendar_ = nullptr;     // 4101
    QPushButton* browse_ = nullptr;     // 4102
    QComboBox* period_ = nullptr;       // 4103
    QSpinBox* year_ = nullptr;          // 4108
    QSpinBox* stormActions_ = nullptr;  // 4104
    QSpinBox* stormMinutes_ = nullptr;  // 4105
    QPushButton* update_ = nullptr;     // 4106
    QLabel* calendarError_ = nullptr;   // 4107
    QLabel* summary_ = nullptr;         // 4113
    QChartView* chartView_ = nullptr;   // 4110
    QChart* chart_ = nullptr;
    QTreeWidget* lines_ = nullptr;   // 4111
    QTreeWidget* storms_ = nullptr;  // 4112
    QPushButton* export_ = nullptr;  // 4114
};
