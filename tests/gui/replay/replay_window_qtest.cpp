// The Replay window as a real widget: its chart's bars per kind and period,
// a click on a bar listing that bar's messages, the lines by actions run,
// the storms, the calendar file (its faults shown, a good one kept in the
// history) and Export as CSV and JSON lines.
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <nlohmann/json.hpp>

#include "definitions/definition_table.h"
#include "gui/replay/replay_window.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/window_test_support.h"
#include "tests/support/ui_test_text.h"

namespace {

// 10: texts starting "disk", no schedule, a message and a pager to "Night";
// 20: every other message, a mail inside 09:00-18:00 of every day.
DefinitionTable TestTable() {
    EvntActDef disk;
    disk.DEFNUM = 10;
    disk.EVNTTYPE = 1;
    LuMsg diskCondition;
    diskCondition.MSGTXTSPC = 1;
    diskCondition.MSGTXT = "^disk";
    disk.condition = diskCondition;
    disk.actions.push_back(MakeAction(ACTKIND_MSG));
    ActDef pager = MakeAction(ACTKIND_PKBELL);
    std::get<ActPkbell>(pager.body).addresses.push_back(PkbellAddr{1, "", "Night", ""});
    std::get<ActPkbell>(pager.body).ADDRNUM = 1;
    disk.actions.push_back(pager);
    EvntActDef rest;
    rest.DEFNUM = 20;
    rest.EVNTTYPE = 1;
    rest.condition = LuMsg{};
    rest.actCond = ActCond{1, 0, "", 2, "0900", "1800"};
    ActDef mail = MakeAction(ACTKIND_MAIL);
    std::get<ActMail>(mail.body).addresses.push_back(MailAddr{2, "", 2, "ops@example.com"});
    rest.actions.push_back(mail);
    DefinitionTable table;
    table.definitions = {disk, rest};
    return table;
}

std::unique_ptr<CCheckMessage> Message(const std::string& text, int day, int hour, int minute) {
    auto m = std::make_unique<CCheckMessage>();
    m->SetMonitorMessage(UiText(), std::string_view(text), nullptr, "web01", 0, MSGSET_ALL);
    m->m_occurred.value = CivilTime{2027, 1, day, hour, minute, 0};
    m->m_occurred.status = COccurredTime::Status::Valid;
    m->m_occurred.withYear = 1;
    m->m_occurred.Format(UiText().language);
    return m;
}

struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    QTemporaryDir dir;
    DefinitionTable table = TestTable();
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    std::vector<std::vector<const CCheckMessage*>> listed;
    QString chosenCalendar;
    QString exportPath;

    Fixture() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
        // 5 January: three disk messages at 10:00-10:02 (a storm of line
        // 10), a mail at 10:30 (runs) and one at 20:00 (held); 6 January a
        // disk message at 03:00.
        messages.push_back(Message("disk /var full", 5, 10, 0));
        messages.push_back(Message("disk /var full", 5, 10, 1));
        messages.push_back(Message("disk /tmp full", 5, 10, 2));
        messages.push_back(Message("login failed", 5, 10, 30));
        messages.push_back(Message("login failed", 5, 20, 0));
        messages.push_back(Message("disk /home full", 6, 3, 0));
    }

    ReplayWindowServices Services() {
        ReplayWindowServices s;
        s.table = [this] { return &table; };
        s.messages = [this] {
            std::vector<const CCheckMessage*> all;
            for (const auto& m : messages) all.push_back(m.get());
            return all;
        };
        s.listMessages = [this](const std::vector<const CCheckMessage*>& m) {
            listed.push_back(m);
        };
        s.chooseCalendar = [this](QWidget*, const QString&, const QString&) {
            return chosenCalendar;
        };
        s.chooseExport = [this](QWidget*, const QString&) { return exportPath; };
        return s;
    }
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

QStackedBarSeries* Series(const CReplayWindow& w) {
    const auto series = w.Chart()->series();
    return series.size() == 1 ? qobject_cast<QStackedBarSeries*>(series.front()) : nullptr;
}

QStringList Categories(const CReplayWindow& w) {
    for (QAbstractAxis* axis : w.Chart()->axes(Qt::Horizontal)) {
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) return c->categories();
    }
    return {};
}

QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

void ShowWindow(CReplayWindow& w) {
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowExposed(&w)) qWarning("the window was not exposed");
}

}  // namespace

class ReplayWindowTest : public QObject {
    Q_OBJECT
private slots:
    void chartHasABarSetPerKindAndPeriod() {
        Fixture f;
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        ShowWindow(w);
        w.Update();
        QCOMPARE(Control<QLabel>(w, "4113")->text(),
                 QStringLiteral("6 messages, 6 caught. Actions: 9 run, 1 held back, 0 unknown."));
        QStackedBarSeries* series = Series(w);
        QVERIFY(series != nullptr);
        QCOMPARE(Categories(w), (QStringList{"01-05 10:00", "01-05 20:00", "01-06 03:00"}));
        // Message, pager, mail, then held: the running actions of each kind.
        const auto sets = series->barSets();
        QCOMPARE(sets.size(), 4);
        QCOMPARE(sets[0]->label(), QStringLiteral("Message"));
        QCOMPARE(sets[1]->label(), QStringLiteral("Pager"));
        QCOMPARE(sets[2]->label(), QStringLiteral("Mail"));
        QCOMPARE(sets[3]->label(), QStringLiteral("Held"));
        const qreal message[] = {3, 0, 1};
        const qreal mail[] = {1, 0, 0};
        const qreal held[] = {0, 1, 0};
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(sets[0]->at(c), message[c]);
            QCOMPARE(sets[1]->at(c), message[c]);
            QCOMPARE(sets[2]->at(c), mail[c]);
            QCOMPARE(sets[3]->at(c), held[c]);
        }
        // The value axis counts whole actions.
        for (QAbstractAxis* axis : w.Chart()->axes(Qt::Vertical)) {
            auto* values = qobject_cast<QValueAxis*>(axis);
            QVERIFY(values != nullptr);
            QCOMPARE(values->tickInterval(), 2.0);
            QCOMPARE(values->max(), 8.0);
        }
        // By day: two bars.
        Control<QComboBox>(w, "4103")->setCurrentIndex(1);
        QCOMPARE(Categories(w), (QStringList{"2027-01-05", "2027-01-06"}));
        QCOMPARE(Series(w)->barSets()[0]->at(0), 3.0);
    }

    void clickingABarListsItsMessages() {
        Fixture f;
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        ShowWindow(w);
        w.Update();
        QStackedBarSeries* series = Series(w);
        QVERIFY(series != nullptr);
        // The middle of the pager bar of 10:00 (the second set, on top of
        // the message set's 3).
        auto* view = Control<QChartView>(w, "4110");
        const QPointF inChart = w.Chart()->mapToPosition(QPointF(0, 4.5), series);
        const QPoint at = view->mapFromScene(w.Chart()->mapToScene(inChart));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.listed.size(), std::size_t{1});
        QCOMPARE(f.listed[0].size(), std::size_t{3});
        QCOMPARE(f.listed[0][0], f.messages[0].get());
        QCOMPARE(f.listed[0][2], f.messages[2].get());
        // The held bar of 20:00 holds the held mail.
        const auto held = w.MessagesOfBar(3, 1);
        QCOMPARE(held.size(), std::size_t{1});
        QCOMPARE(held[0], f.messages[4].get());
        QVERIFY(w.MessagesOfBar(9, 0).empty());
        // Other messages read meanwhile: a click replays them instead of
        // listing messages that are gone.
        f.messages.pop_back();
        w.ShowBar(0, 0);
        QCOMPARE(f.listed.size(), std::size_t{1});
        QCOMPARE(w.Outcome()->Messages(), 5u);
        QVERIFY(w.MessagesOfBar(0, 7).empty());
    }

    void linesByActionsRunAndStorms() {
        Fixture f;
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        Control<QSpinBox>(w, "4104")->setValue(4);
        Control<QSpinBox>(w, "4105")->setValue(5);
        w.Update();
        auto* lines = Control<QTreeWidget>(w, "4111");
        QCOMPARE(Column(lines, 0), (QStringList{"10", "20"}));
        QCOMPARE(Column(lines, 2), (QStringList{"8", "1"}));
        QCOMPARE(Column(lines, 3), (QStringList{"0", "1"}));
        // Six running actions of line 10 within 10:00-10:02.
        auto* storms = Control<QTreeWidget>(w, "4112");
        QCOMPARE(storms->topLevelItemCount(), 1);
        QCOMPARE(storms->topLevelItem(0)->text(0), QStringLiteral("10"));
        QCOMPARE(storms->topLevelItem(0)->text(1), QStringLiteral("2027-01-05 10:00"));
        QCOMPARE(storms->topLevelItem(0)->text(2), QStringLiteral("2027-01-05 10:02"));
        QCOMPARE(storms->topLevelItem(0)->text(3), QStringLiteral("6"));
        // Double-clicking a line lists the messages it caught.
        lines->itemDoubleClicked(lines->topLevelItem(1), 0);
        QCOMPARE(f.listed.back().size(), std::size_t{2});
    }

    void yearGoesToTimesWithoutOne() {
        Fixture f;
        // A syslog time (29 February of the reader's year 2000) and one of
        // 2027 with its year.
        f.messages.clear();
        f.messages.push_back(Message("disk /var full", 5, 10, 0));
        f.messages.back()->m_occurred.value = CivilTime{2000, 2, 29, 10, 0, 0};
        f.messages.back()->m_occurred.withYear = 0;
        f.messages.push_back(Message("disk /tmp full", 5, 11, 0));
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        w.Update();
        // Periods of two years: the hours keep their years.
        QCOMPARE(Categories(w), (QStringList{"2000-02-29 10:00", "2027-01-05 11:00"}));
        Control<QSpinBox>(w, "4108")->setValue(2028);
        w.Update();
        QCOMPARE(Categories(w), (QStringList{"2027-01-05 11:00", "2028-02-29 10:00"}));
        // No such day in 2027: the message has no time, so no bar; one year
        // left, the hour is shown without it.
        Control<QSpinBox>(w, "4108")->setValue(2027);
        w.Update();
        QCOMPARE(Categories(w), QStringList{"01-05 11:00"});
        QVERIFY(Control<QLabel>(w, "4113")->text().contains(QStringLiteral("4 run")));
    }

    void helpShowsTheReplayTopic() {
        Fixture f;
        std::vector<int> helps;
        ReplayWindowServices services = f.Services();
        services.showHelp = [&helps](int context) { helps.push_back(context); };
        CReplayWindow w(services, f.settings, f.sink, UiText());
        ShowWindow(w);
        Control<QPushButton>(w, "1200")->click();
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(helps, (std::vector<int>{8440, 8440}));
    }

    void choicesAreKept() {
        Fixture f;
        {
            CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
            Control<QSpinBox>(w, "4104")->setValue(7);
            Control<QComboBox>(w, "4103")->setCurrentIndex(1);
        }
        // The calendar file used last is chosen again.
        f.settings.histories["ReplayCalendar"] = {"/cal/b.yaml", "/cal/a.yaml"};
        CReplayWindow again(f.Services(), f.settings, f.sink, UiText());
        QCOMPARE(Control<QComboBox>(again, "4101")->currentText(), QStringLiteral("/cal/b.yaml"));
        QCOMPARE(Control<QComboBox>(again, "4101")->count(), 2);
        QCOMPARE(Control<QSpinBox>(again, "4104")->value(), 7);
        QCOMPARE(Control<QComboBox>(again, "4103")->currentIndex(), 1);
    }

    void calendarFileFaultsAndHistory() {
        Fixture f;
        // The schedule of line 20 on the work days of CAL: unknown without it.
        f.table.definitions[1].actCond = ActCond{1, 1, "CAL", 0, "", ""};
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        ShowWindow(w);
        f.chosenCalendar = f.Write("bad.yaml", "calendars:\n  - name: CAL\n    work-week: [xyz]\n");
        Control<QPushButton>(w, "4102")->click();
        auto* error = Control<QLabel>(w, "4107");
        QVERIFY(error->isVisible());
        QVERIFY(error->text().contains(QStringLiteral("bad.yaml:3:")));
        QVERIFY(Control<QLabel>(w, "4113")->text().contains(
            QStringLiteral("8 run, 0 held back, 2 unknown")));
        QVERIFY(f.settings.histories["ReplayCalendar"].empty());
        // 5 January 2027 is a Tuesday: a work day of CAL.
        f.chosenCalendar =
            f.Write("good.yaml", "calendars:\n  - name: CAL\n    work-week: [tue]\n");
        Control<QPushButton>(w, "4102")->click();
        QVERIFY(!error->isVisible());
        QVERIFY(Control<QLabel>(w, "4113")->text().contains(
            QStringLiteral("10 run, 0 held back, 0 unknown")));
        QCOMPARE(f.settings.histories["ReplayCalendar"].size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.settings.histories["ReplayCalendar"][0]),
                 f.chosenCalendar);
        // A FIFO is refused at once, not waited on.
        const QString fifo = f.dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Control<QComboBox>(w, "4101")->setCurrentText(fifo);
        Control<QPushButton>(w, "4106")->click();
        QVERIFY(error->text().contains(QStringLiteral("not a regular file")));
    }

    void exportWritesCsvAndJsonLines() {
        Fixture f;
        CReplayWindow w(f.Services(), f.settings, f.sink, UiText());
        w.Update();
        f.exportPath = f.dir.filePath(QStringLiteral("actions.csv"));
        Control<QPushButton>(w, "4114")->click();
        QFile csv(f.exportPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csv.readAll().split('\n');
        // The header, ten actions and the empty rest after the last CR LF.
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows[0],
                 QByteArray("index,time,line,kind,action,recipients,state,undecidedBefore\r"));
        QCOMPARE(rows[2], QByteArray("0,2027-01-05T10:00:00,10,2,pager,Night,runs,\r"));
        f.exportPath = f.dir.filePath(QStringLiteral("actions.jsonl"));
        Control<QPushButton>(w, "4114")->click();
        QFile jsonl(f.exportPath);
        QVERIFY(jsonl.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = jsonl.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 10);
        const nlohmann::json held = nlohmann::json::parse(lines[7].toStdString());
        QCOMPARE(QString::fromStdString(held["state"].get<std::string>()), QStringLiteral("held"));
        QCOMPARE(QString::fromStdString(held["recipients"][0].get<std::string>()),
                 QStringLiteral("ops@example.com"));
        // The table loaded again (the old one freed) leaves the export as it
        // was replayed; a new replay takes the new table.
        f.table.definitions[1].actions.clear();
        f.table = DefinitionTable{};
        f.exportPath = f.dir.filePath(QStringLiteral("again.jsonl"));
        Control<QPushButton>(w, "4114")->click();
        QFile again(f.exportPath);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll().trimmed().split('\n').size(), 10);
        w.Update();
        QVERIFY(Control<QLabel>(w, "4113")->text().contains(QStringLiteral("0 caught")));
        // A place that cannot be written is said.
        f.exportPath = f.dir.filePath(QStringLiteral("missing/actions.csv"));
        Control<QPushButton>(w, "4114")->click();
        QCOMPARE(f.sink.shown.size(), std::size_t{1});
        QCOMPARE(f.sink.shown[0].id, 172028);
    }
};

QTEST_MAIN(ReplayWindowTest)
#include "replay_window_qtest.moc"
