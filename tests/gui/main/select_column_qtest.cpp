// Select Column in the main view: the dialog shows which action columns are
// shown, OK rebuilds the view's action columns with their texts and widths,
// Cancel changes nothing, and the choice survives the program's exit.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "gui/common/window_placement.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/search_commands.h"
#include "gui/main/select_column_dialog.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/string_table.h"
#include "session/profile_settings_store.h"
#include "tests/session/fake_platform.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/test_profile.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// Drives the Select Column command through the main view and its modal dialog, then checks the
// headers, column numbers, cell texts, widths and saved settings that result. A test builds a
// Fixture, queues an answer to the dialog and triggers the command; the answer must be queued
// first, because the dialog opens inside the trigger. The shared data is the state's
// actionColumns: entry i belongs to the box with id 3101 + i, and its columnIndex is its place in
// the view, or -1 when hidden. The test of saving and restoring uses no Fixture but runs the
// application twice on one settings file.
QCheckBox* Box(QWidget& dialog, int entry) {
    return Control<QCheckBox>(&dialog, QByteArray::number(3101 + entry).constData());
}

// Sets the boxes to exactly `entries` and presses OK (or Cancel).
void Answer(std::vector<int> entries, bool ok = true) {
    // The lambda runs later, when the dialog opens, so it holds copies of both arguments;
    // references to them would dangle by then.
    WhenModalOpens([entries, ok](QWidget& dialog) {
        for (int i = 0; i < kActionColumns; ++i) {
            // All ten boxes are set, on or off, so the outcome does not depend on what the dialog
            // showed at first: {2, 9} also clears box 3 if it was checked.
            Box(dialog, i)->setChecked(std::find(entries.begin(), entries.end(), i) !=
                                       entries.end());
        }
        Control<QPushButton>(&dialog, ok ? "1" : "2")->click();
    });
}

// PRACMETH decides the text in the action's cell: the tests expect "HALT" for 1 and "Continue" for
// 2.
ActDef Action(int kind, uint8_t pracmeth) {
    ActDef action = MakeAction(kind);
    action.PRACMETH = pracmeth;
    return action;
}

// A main view that starts with the given entries as its action columns. Members are destroyed in
// reverse order, so the frame goes before the state, store and sink that the view was built with.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::vector<int> helped;

    explicit Fixture(std::vector<int> shown) {
        // Entries 0 to 9 take the texts 30101 to 30110, which later appear as headers, so the
        // language must be set before a Fixture is made.
        for (int i = 0; i < kActionColumns; ++i) {
            state.actionColumns[i].name = UiText().Text(30101 + i);
        }
        for (int entry : shown) {
            state.actionColumns[entry].shown = true;
        }
        // Turns the shown flags into column numbers, so it has to come after them: {2, 6} gives
        // entry 2 column 9, entry 6 column 10 and the others -1.
        state.NumberActionColumns();
        EvntActDef line = MonitorLine(5);
        // The SNMP action stands before the mail action here, while the view has Mail before SNMP
        // Trap: a cell has to be filled by the kind of action, not by its place in this list.
        line.actions = {Action(ACTKIND_SNMP, 1), Action(ACTKIND_MAIL, 2)};
        state.table = TableOf({line, MonitorLine(6)});
        view = new CVexorinView(state, store, UiText(), sink, {SearchCommandsExtension()});
        // Keeps the context number of a help request instead of opening help, so that helpAndKeys
        // can compare it.
        view->Hooks().help = [this](int context) { helped.push_back(context); };
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    // Starts after the fixed columns; an empty list means that no action column is shown.
    QStringList Headers() const {
        QStringList headers;
        for (int c = kFixedColumns; c < view->model()->columnCount(); ++c) {
            headers << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        return headers;
    }
    QString Text(int row, int column) const {
        return view->model()->index(row, column).data(Qt::DisplayRole).toString();
    }
    // Hidden entries are included as -1, so the list has ten values whatever is shown.
    std::vector<int> Indexes() const {
        std::vector<int> indexes;
        for (const auto& entry : state.actionColumns) {
            indexes.push_back(entry.columnIndex);
        }
        return indexes;
    }
};

// A key that is not in the file gives "<missing>", which keeps it apart from a written "0".
std::string IniValue(const std::string& ini, const char* section, const std::string& key) {
    return TestProfileStore().GetString(section, key, "<missing>", ini, 100);
}

}  // namespace

class SelectColumnTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so the Japanese chosen in japaneseTexts does
    // not carry over to another test.
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    void openingShowsWhichColumnsAreShown() {
        Fixture f({0, 4, 9});
        std::vector<bool> checked;
        QString title;
        // The answer only collects values and cancels. A QCOMPARE failing inside the lambda would
        // return from the lambda alone and leave the dialog open, so the comparing waits until the
        // trigger has returned.
        WhenModalOpens([&checked, &title](QWidget& dialog) {
            title = dialog.windowTitle();
            for (int i = 0; i < kActionColumns; ++i) {
                checked.push_back(Box(dialog, i)->isChecked());
            }
            Control<QPushButton>(&dialog, "2")->click();
        });
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(title, QStringLiteral("Select Column"));
        QCOMPARE(checked, (std::vector<bool>{true, false, false, false, true, false, false, false,
                                             false, true}));
        QVERIFY(f.sink.shown.empty());
    }

    void okRebuildsTheActionColumns() {
        // Numbers run on from 9 in entry order: choosing 0, 3 and 8 gives them 9, 10 and 11 and
        // leaves the rest at -1. The cases replace columns, start from none, hide all and show all
        // ten.
        struct Case {
            std::vector<int> before;
            std::vector<int> chosen;
            QStringList headers;
            std::vector<int> indexes;
            QStringList firstRow;  // texts of the action columns of the first row
        } cases[] = {
            {{1, 2}, {9}, {"SNMP Trap"}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 9}, {"HALT"}},
            {{},
             {0, 3, 8},
             {"Action Schedule", "Mail", "Remote Command"},
             {9, -1, -1, 10, -1, -1, -1, -1, 11, -1},
             {"", "Continue", ""}},
            {{0, 3, 9}, {}, {}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {}},
            {{5},
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
             {"Action Schedule", "Message", "Pager", "Mail", "Pop-up Message", "Audio Notification",
              "NT Event Log Output", "Program Invocation", "Remote Command", "SNMP Trap"},
             {9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
             {"", "", "", "Continue", "", "", "", "", "", "HALT"}},
        };
        for (const Case& c : cases) {
            Fixture f(c.before);
            Answer(c.chosen);
            f.frame->Action(CMD_SELECT_COLUMN)->trigger();
            QCOMPARE(f.Headers(), c.headers);
            QCOMPARE(f.Indexes(), c.indexes);
            QStringList texts;
            // Runs over the columns the model really has, so one too many or too few makes a list
            // of another length and fails the comparison.
            for (int column = kFixedColumns; column < f.view->model()->columnCount(); ++column) {
                texts << f.Text(0, column);
            }
            QCOMPARE(texts, c.firstRow);
            for (int entry : c.chosen) {
                QCOMPARE(f.state.actionColumns[entry].shown, true);
            }
        }
    }

    // The boxes are changed before Cancel is pressed, so a dialog that wrote them straight to the
    // state would be caught: entries 2 and 6 must still hold columns 9 and 10.
    void cancelChangesNothing() {
        Fixture f({2, 6});
        // Column 10 is entry 6, NT Event Log Output. Its width is set away from 60, the width of
        // an untouched action column, so that a reset would show.
        f.view->setColumnWidth(10, 45);
        Answer({0, 1, 3}, false);
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(f.Headers(), (QStringList{"Pager", "NT Event Log Output"}));
        QCOMPARE(f.Indexes(), (std::vector<int>{-1, -1, 9, -1, -1, -1, 10, -1, -1, -1}));
        QCOMPARE(f.view->columnWidth(10), 45);
    }

    // A width belongs to the entry, not to the position in the view, and is kept while the entry
    // is hidden.
    void aNarrowedColumnComesBackWithItsWidth() {
        Fixture f({3, 9});
        f.view->setColumnWidth(9, 33);   // Mail
        f.view->setColumnWidth(10, 71);  // SNMP Trap
        Answer({2, 9});                  // Mail hidden, Pager shown
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(f.Headers(), (QStringList{"Pager", "SNMP Trap"}));
        // Pager now stands at 9, where Mail was, but does not take over Mail's 33; it was never
        // resized and has 60.
        QCOMPARE(f.view->columnWidth(9), 60);
        QCOMPARE(f.view->columnWidth(10), 71);
        Answer({2, 3, 9});
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(f.Headers(), (QStringList{"Pager", "Mail", "SNMP Trap"}));
        // Mail returns at column 10 with the 33 it had when it was hidden, while SNMP Trap moves
        // on from 10 to 11 and keeps its 71.
        QCOMPARE(f.view->columnWidth(10), 33);
        QCOMPARE(f.view->columnWidth(11), 71);
    }

    void theChoiceIsSavedAtExitAndRestored() {
        QTemporaryDir dir;
        const QString defs = dir.filePath(QStringLiteral("defs"));
        QDir().mkpath(defs);
        WriteFile(defs + QStringLiteral("/abevtact"));
        FakePlatform platform;
        platform.currentDirectory = dir.path().toStdString();
        const std::string ini = dir.filePath(QStringLiteral("vexorin.ini")).toStdString();
        // Entry 4 starts as shown, so the "0" expected for it later proves that hiding a column
        // replaces the old value in the file.
        WriteFile(QString::fromStdString(ini),
                  "[DISP_DATA]\r\ng_swr=1\r\n[ACTCOL_DISPDATA]\r\nactcol_fdisp4=1\r\n");
        AppStartOptions options;
        options.languageMode = 0;
        options.codePage = 65001;
        RecordingSink sink;
        FakeReaders readers;
        // One program run from start to exit. The app state, store and app are local to it, so the
        // second run can know the first one's choice only from the settings file.
        auto run = [&](const std::function<void(CVexorinApp&)>& use) {
            CVexorinAppState appState(platform, options);
            ProfileSettingsStore store(appState, DesktopWorkArea);
            CVexorinApp app(store, UiText(), sink, readers.Readers());
            app.viewExtensions = {SearchCommandsExtension()};
            // The source dialog opens during InitInstance, so its answer has to be queued before
            // that call.
            WhenModalOpens([&defs](QWidget& dialog) {
                Control<QComboBox>(&dialog, "3203")->setEditText(defs);
                Control<QPushButton>(&dialog, "1")->click();
            });
            QVERIFY(app.InitInstance());
            use(app);
            // The callback needs a live frame and view, so the window is closed only after it.
            app.Frame()->close();
            app.ExitInstance();
        };
        QStringList first;
        run([&first](CVexorinApp& app) {
            Answer({2, 7});
            app.Frame()->Action(CMD_SELECT_COLUMN)->trigger();
            for (int c = kFixedColumns; c < app.View()->model()->columnCount(); ++c) {
                first << app.View()->model()->headerData(c, Qt::Horizontal).toString();
            }
            // Set after the rebuild, when column 10 is entry 7. The width must reach the file as
            // actcol_width7=41 without another pass through the dialog.
            app.View()->setColumnWidth(10, 41);
        });
        QCOMPARE(first, (QStringList{"Pager", "Program Invocation"}));
        // Hidden entries are written as "0" too, even 0 and 9, which had no key in the file at
        // first.
        const std::pair<int, const char*> shown[] = {
            {0, "0"}, {2, "1"}, {4, "0"}, {7, "1"}, {9, "0"}};
        for (const auto& [entry, value] : shown) {
            QCOMPARE(IniValue(ini, "ACTCOL_DISPDATA", "actcol_fdisp" + std::to_string(entry)),
                     std::string(value));
        }
        QCOMPARE(IniValue(ini, "ACTCOL_DISPDATA", "actcol_width7"), std::string("41"));
        QCOMPARE(IniValue(ini, "ACTCOL_DISPDATA", "actcol_width2"), std::string("60"));

        QStringList second;
        std::vector<bool> checked;
        int width = 0;
        // Headers and width are read before Select Column is opened, so they show what the start
        // restored; the dialog is then only read and cancelled.
        run([&](CVexorinApp& app) {
            for (int c = kFixedColumns; c < app.View()->model()->columnCount(); ++c) {
                second << app.View()->model()->headerData(c, Qt::Horizontal).toString();
            }
            width = app.View()->columnWidth(10);
            WhenModalOpens([&checked](QWidget& dialog) {
                for (int i = 0; i < kActionColumns; ++i) {
                    checked.push_back(Box(dialog, i)->isChecked());
                }
                Control<QPushButton>(&dialog, "2")->click();
            });
            app.Frame()->Action(CMD_SELECT_COLUMN)->trigger();
        });
        QCOMPARE(second, first);
        QCOMPARE(width, 41);
        QCOMPARE(checked, (std::vector<bool>{false, false, true, false, false, false, false, true,
                                             false, false}));
    }

    void helpAndKeys() {
        Fixture f({});
        // The Help button and F1 must leave the dialog open, since the box and the Return key that
        // follow still need it.
        WhenModalOpens([](QWidget& dialog) {
            Control<QPushButton>(&dialog, "1200")->click();
            QTest::keyClick(&dialog, Qt::Key_F1);
            Box(dialog, 1)->setChecked(true);
            QTest::keyClick(&dialog, Qt::Key_Return);  // OK is the default button
        });
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(f.helped, (std::vector<int>{8429, 8429}));
        QCOMPARE(f.Headers(), QStringList{"Message"});
        // Escape counts as Cancel: box 1 is cleared, yet Message stays in the view.
        WhenModalOpens([](QWidget& dialog) {
            Box(dialog, 1)->setChecked(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(f.Headers(), QStringList{"Message"});
    }

    // The language is switched before the Fixture is built, because its constructor reads the
    // column names.
    void japaneseTexts() {
        UseLanguage(UiLanguage::Japanese);
        Fixture f({});
        QString title;
        QString prompt;
        QStringList boxes;
        WhenModalOpens([&](QWidget& dialog) {
            title = dialog.windowTitle();
            prompt = dialog.findChild<QLabel*>()->text();
            for (int i = 0; i < kActionColumns; ++i) {
                boxes << Box(dialog, i)->text();
            }
            boxes << Control<QPushButton>(&dialog, "2")->text();
            // Box 9 is checked before box 0, yet the headers must come in entry order, with entry
            // 0 first.
            Box(dialog, 9)->setChecked(true);
            Box(dialog, 0)->setChecked(true);
            Control<QPushButton>(&dialog, "1")->click();
        });
        f.frame->Action(CMD_SELECT_COLUMN)->trigger();
        QCOMPARE(title, QString::fromUtf8("列の選択"));
        QCOMPARE(prompt, QString::fromUtf8("一覧に表示するアクションを選択してください。"));
        QCOMPARE(
            boxes,
            (QStringList{
                QString::fromUtf8("実行スケジュール(&A)"), QString::fromUtf8("メッセージ(&G)"),
                QString::fromUtf8("ポケベル(&P)"), QString::fromUtf8("メール(&M)"),
                QString::fromUtf8("ポップアップメッセージ(&O)"), QString::fromUtf8("音声通知(&U)"),
                QString::fromUtf8("NTイベントログ出力(&L)"),
                QString::fromUtf8("プログラム起動(&I)"), QString::fromUtf8("リモートコマンド(&R)"),
                QString::fromUtf8("SNMPトラップ(&T)"), QString::fromUtf8("キャンセル")}));
        // The headers lack the key marks of the boxes, such as "(&A)", because they come from the
        // column names and not from the box texts.
        QCOMPARE(f.Headers(), (QStringList{QString::fromUtf8("実行スケジュール"),
                                           QString::fromUtf8("SNMPトラップ")}));
    }
};

// The test class is declared in this source file, so its moc output has to be included here as
// well.
QTEST_MAIN(SelectColumnTest)
#include "select_column_qtest.moc"
