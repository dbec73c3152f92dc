// The help window: a topic for every help context in both languages, the
// contents, F1 in real dialogs, a missing help directory or file, and links
// (followed between topics, refused when they lead anywhere else).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <set>

#include "gui/actions/act_def_sheet.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/help_window.h"
#include "gui/main/log_settings_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/vexorin_view.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// Checks which topic file the help window ends up showing, both when asked directly and when real
// dialogs, the action sheet or the main window ask for help. Those last tests all hand their
// requests to one help service held by the test class and then read the file its window shows.
// Tests that need a certain language or directory build a CHelpWindow of their own and leave the
// shared one alone. Topics are read from the source tree, where each language has its own
// subdirectory, en or ja. Link clicks are played by emitting the browser's anchorClicked signal.
QString SourceHelp() { return QStringLiteral(VEXORIN_SOURCE_DIR "/resources/help"); }

// A file that cannot be opened gives a null string instead of an error. The callers still notice:
// the doctype check fails on it, and an unreadable index.html yields no links, so the contents
// check fails.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The href targets of a topic.
QStringList Links(const QString& html) {
    QStringList links;
    // Static, so the pattern is compiled once although every topic is searched. Group 1 is the
    // text between the double quotes: href="search.html" gives search.html, fragment included if
    // there is one. An href in single quotes is not found.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();) {
        links << it.next().captured(1);
    }
    return links;
}

}  // namespace

// Qt Test runs the private slots one after another on a single object, so the service's window and
// the topic it shows carry over from one test to the next. Each test must therefore make its own
// request before it looks at CurrentFile().
class HelpWindowTest : public QObject {
    Q_OBJECT

    // The program's help service for the whole run: views created in these
    // tests get their help hook from it.
    CHelpService service_{0, SourceHelp()};

private slots:
    // Qt Test calls this once before the other slots. Later checks compare English wording such as
    // "not opened" and "The help file cannot be found:", so the language has to be settled first.
    void initTestCase() { UseLanguage(UiLanguage::English); }

    // Every context id of the program shows its own topic, in both languages;
    // the title names the window the topic is about.
    void everyContextHasItsTopicInBothLanguages() {
        // The titles are UTF-8 byte strings and are only prefixes of the real ones. 8411 has no
        // row here; the test for an unknown context depends on it having no topic.
        struct Case {
            int context;
            const char* english;
            const char* japanese;
        } cases[] = {
            {0, "Contents", "目次"},
            {8409, "Main window", "メインウィンドウ"},
            {8410, "Specify Definition File", "定義ファイルの指定"},
            {8412, "Set Event Attributes", "イベント属性の設定"},
            {8413, "Log Settings", "ログの設定"},
            {8414, "Message Settings - Windows Event Log", "メッセージ設定 - Windowsイベントログ"},
            {8415, "Message Settings - Monitor Message", "メッセージ設定 - 監視メッセージ"},
            {8416, "Read Messages", "メッセージの読み込み"},
            {8417, "Select Message", "メッセージの選択"},
            {8418, "Filter Messages", "メッセージのフィルタ"},
            {8419, "Action Schedule", "実行スケジュール"},
            {8420, "Action Definition: Message", "アクション定義: メッセージ"},
            {8421, "Action Definition: Pager", "アクション定義: ポケベル"},
            {8422, "Action Definition: Mail", "アクション定義: メール"},
            {8423, "Action Definition: Pop-up", "アクション定義: ポップアップ"},
            {8424, "Action Definition: Audio Notification", "アクション定義: 音声通知"},
            {8425, "Action Definition: NT Event Log Output", "アクション定義: NTイベントログ出力"},
            {8426, "Action Definition: Program Invocation", "アクション定義: プログラム起動"},
            {8427, "Action Definition: Remote Command", "アクション定義: リモートコマンド"},
            {8428, "Action Definition: SNMP Trap", "アクション定義: SNMPトラップ"},
            {8429, "Select Column", "列の選択"},
            {8430, "Search", "検索"},
            {8431, "The monitored event table: file formats", "監視イベントテーブル: ファイル形式"},
            {8440, "Replay", "リプレイ"},
        };
        // 0 selects English and 1 Japanese, the same numbers CHelpWindow takes. The language is
        // given at construction, hence a new window for each pass.
        for (int language : {0, 1}) {
            CHelpWindow window(SourceHelp(), language);
            // Starts empty for each language. CurrentFile() gives a bare name such as index.html,
            // without en or ja, so a set shared by both passes could not tell whose file it holds.
            std::set<QString> files;
            for (const Case& c : cases) {
                window.ShowTopic(c.context);
                const QString expected = QString::fromUtf8(language == 1 ? c.japanese : c.english);
                // Comes before the title check so that a topic that fails to load is reported with
                // the window's own message and not as a puzzling title mismatch.
                QVERIFY2(!window.ShowsMessage(), qPrintable(window.MessageText()));
                QVERIFY2(window.Browser()->documentTitle().startsWith(expected),
                         qPrintable(QString::number(c.context) + ": " +
                                    window.Browser()->documentTitle()));
                // The title comes from the head of the page, so a topic with an empty body would
                // pass the check above; this one catches it.
                QVERIFY(!window.Browser()->toPlainText().trimmed().isEmpty());
                files.insert(window.CurrentFile());
            }
            // The set drops repeats: with 24 contexts, two of them showing the same file would
            // leave 23 names.
            QCOMPARE(files.size(), std::size(cases));  // no two contexts share a topic
        }
    }

    // The topics are plain local HTML: no scripts, no remote references, and
    // every link leads to a topic of the same language; every topic is
    // reachable from the contents.
    void topicsAreLocalAndTheirLinksResolve() {
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ja")}) {
            const QDir dir(SourceHelp() + QLatin1Char('/') + language);
            const QStringList names = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
            // Equal counts together with the loop below tie the directory to the topic table in
            // both directions: a listed topic without a file fails there, and an additional HTML
            // file that no topic names fails here.
            QCOMPARE(names.size(), qsizetype(HelpTopics().size()));
            for (const HelpTopic& topic : HelpTopics()) {
                QVERIFY2(names.contains(QString::fromLatin1(topic.file)), topic.file);
            }
            for (const QString& name : names) {
                const QString html = ReadText(dir.filePath(name));
                QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
                // The closing quote is left out of the pattern, so a longer tag such as en-US
                // would be accepted for en as well.
                QVERIFY(html.contains(QStringLiteral("<html lang=\"") + language));
                QVERIFY(html.trimmed().endsWith(QStringLiteral("</html>")));
                QVERIFY2(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive),
                         qPrintable(name));
                // Looks for the scheme separator anywhere in the page, so an absolute address in
                // an image or in plain text fails too. A mailto: link has no "://" but is caught
                // by the link check that follows.
                QVERIFY2(!html.contains(QStringLiteral("://")), qPrintable(name));
                for (const QString& link : Links(html)) {
                    // Only the part before the first # is compared: main_view.html#colours is
                    // looked up as main_view.html. A link made of a fragment alone leaves an empty
                    // name and fails, and so does a path with a directory in it, because names
                    // holds bare file names.
                    QVERIFY2(names.contains(link.section(QLatin1Char('#'), 0, 0)),
                             qPrintable(name + " -> " + link));
                }
            }
            // Reachable here means in one step: each topic must be linked from index.html itself,
            // not through another topic. Fragments are not cut off this time, so a link to part of
            // a page does not count as a link to the page.
            const QStringList fromContents =
                Links(ReadText(dir.filePath(QStringLiteral("index.html"))));
            for (const QString& name : names) {
                if (name != QLatin1String("index.html")) {
                    QVERIFY2(fromContents.contains(name), qPrintable(name));
                }
            }
        }
    }

    void contentsForZeroOrLessAndAMessageForAnUnknownContext() {
        CHelpWindow window(SourceHelp(), 0);
        // -8409 is a real context with its sign turned round; it must lead to the contents and not
        // to the main window's topic.
        for (int context : {0, -1, -8409}) {
            window.ShowTopic(context);
            QCOMPARE(window.CurrentFile(), QStringLiteral("index.html"));
        }
        // Lies between two contexts that do have topics, 8410 and 8412, so a lookup that settled
        // for the nearest one would be noticed. The message has to name the number that was asked
        // for.
        window.ShowTopic(8411);
        QVERIFY(window.ShowsMessage());
        QVERIFY(window.MessageText().contains(QStringLiteral("8411")));
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Simple Check Tool Help")));
        // The contents button leads back.
        window.findChild<QPushButton*>(QStringLiteral("contents"))->click();
        QCOMPARE(window.CurrentFile(), QStringLiteral("index.html"));
        QVERIFY(!window.ShowsMessage());
    }

    // F1 and Help in real dialogs open their topics in the one help window.
    void helpInDialogsOpensTheirTopics() {
        SessionState logState;
        MemorySettingsStore logStore;
        StoreWindowSettings settings(logStore, logState);
        QuietSink quiet;
        CLogSettingsDlg log(LogSettings{}, settings, quiet, UiText(),
                            [this](int id) { service_.Show(id); });
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QTest::keyClick(&log, Qt::Key_F1);
        // Kept until the end of the test, so that help from the second dialog can be compared with
        // this very window.
        CHelpWindow* window = service_.Window();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->CurrentFile(), QStringLiteral("log_settings.html"));
        log.close();

        SessionState state;
        MemorySettingsStore store;
        FakeReaders readers;
        CDefSourceDlg definition(state, store, quiet, UiText(), readers.Readers());
        // This dialog takes its help hook as a member, where the log dialog takes it as a
        // constructor argument. Both lead to service_, which is why one window can answer for
        // both.
        definition.onHelp = [this](int id) { service_.Show(id); };
        definition.Open();
        definition.show();
        QVERIFY(QTest::qWaitForWindowExposed(&definition));
        // Buttons are found by object name, which is the control's number; 1200 is Help in this
        // dialog and in the log settings.
        QTest::mouseClick(definition.findChild<QPushButton*>(QStringLiteral("1200")),
                          Qt::LeftButton);
        QCOMPARE(service_.Window(), window);  // created once, reused
        QCOMPARE(window->CurrentFile(), QStringLiteral("definition_file.html"));
        // The click has already brought up definition_file.html, so the file name alone would
        // prove nothing about F1. Hiding the window first makes its return the evidence.
        window->hide();
        QTest::keyClick(&definition, Qt::Key_F1);
        QVERIFY(window->isVisible());
        QCOMPARE(window->CurrentFile(), QStringLiteral("definition_file.html"));
        definition.reject();
    }

    // The action sheet asks for the help of the page in front: each page
    // opens the topic of its kind.
    void actionSheetOpensTheTopicOfThePageInFront() {
        DefinitionTable table;
        EvntActDef line;
        line.DEFNUM = 1;
        line.EVNTTYPE = 1;
        line.condition = LuMsg{};
        // The order of the kinds is the order of the pages: 3 becomes page 0, 6 page 1 and 9 page
        // 2, matching the files array below.
        for (int kind : {3, 6, 9}) {
            line.actions.push_back(MakeAction(kind));
        }
        table.definitions.push_back(std::move(line));
        ActionDisplayServices services;
        services.showHelp = [this](int id) { service_.Show(id); };
        // The lookup goes by DEFNUM, so the line has to be in the table before the sheet is built.
        CActDefPSheet sheet(FindDefinitionByLineNumber(&table, 1), 0, UiText(), services);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const char* files[] = {"action_mail.html", "action_event_log.html",
                               "action_snmp_trap.html"};
        // Walks 2, 1, 0, so the SNMP trap topic is expected first and mail last. A sheet that
        // always asked for its first page's topic would fail on the first round.
        for (int page = 2; page >= 0; --page) {
            sheet.Tabs()->setCurrentIndex(page);
            // On this sheet the Help button is named 9, not 1200 as in the dialogs above.
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("9")), Qt::LeftButton);
            QCOMPARE(service_.Window()->CurrentFile(), QString::fromLatin1(files[page]));
        }
        sheet.accept();
    }

    // Opened from a modal dialog the help window belongs to it (and so takes
    // input beside it); once the dialog is answered it stands alone again.
    void helpFromAModalDialogBelongsToIt() {
        SessionState state;
        MemorySettingsStore store;
        StoreWindowSettings settings(store, state);
        QuietSink quiet;
        // These are filled in while the dialog is open and checked after exec() has returned.
        CHelpWindow* window = nullptr;
        QWindow* ownerDuringDialog = nullptr;
        QWindow* dialogWindow = nullptr;
        CLogSettingsDlg log(LogSettings{}, settings, quiet, UiText(),
                            [this](int id) { service_.Show(id); });
        // Has to be set up before exec(), which blocks; the timer then fires inside the dialog's
        // own event loop. No QVERIFY stands in the lambda, because a failing one returns from the
        // lambda only: reject() would be skipped and exec() would never end.
        QTimer::singleShot(0, &log, [&] {
            QTest::mouseClick(log.findChild<QPushButton*>(QStringLiteral("1200")), Qt::LeftButton);
            window = service_.Window();
            dialogWindow = log.windowHandle();
            // Read before reject(), since the tie to the dialog is expected to be gone as soon as
            // the dialog is answered.
            ownerDuringDialog = window->windowHandle()->transientParent();
            log.reject();
        });
        log.exec();
        QVERIFY(window != nullptr);
        QCOMPARE(window->CurrentFile(), QStringLiteral("log_settings.html"));
        QVERIFY(dialogWindow != nullptr);
        QCOMPARE(ownerDuringDialog, dialogWindow);
        QCOMPARE(window->windowHandle()->transientParent(), nullptr);
        // A new request with no modal dialog open must not tie the window to anything again.
        service_.Show(0);
        QCOMPARE(window->windowHandle()->transientParent(), nullptr);
    }

    // The main window's F1 and "Help Topic" reach the help through the view's
    // hook, which the help service fills in for every view.
    void mainWindowHelpGoesThroughTheView() {
        SessionState state;
        MemorySettingsStore store;
        RecordingSink sink;
        state.table = TableOf({MonitorLine(1)});
        // The help extension is what fills Hooks().help, checked below; without it neither the
        // menu command nor F1 would have a way to the service.
        auto* view = new CVexorinView(state, store, UiText(), sink, {HelpExtension(service_)});
        CMainFrame frame(state, view);
        view->InitialUpdate(&frame);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(view->Hooks().help);
        frame.Action(CMD_HELP_TOPIC)->trigger();
        QCOMPARE(service_.Window()->CurrentFile(), QStringLiteral("index.html"));
        // The help window that just opened may have become the active one, so the frame is brought
        // back and waited for before the key is sent. F1 then has to replace the contents with
        // main_view.html, which shows that the two commands ask for different contexts.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F1);
        QCOMPARE(service_.Window()->CurrentFile(), QStringLiteral("main_view.html"));
        QVERIFY(sink.shown.empty());  // no "not available" notice
    }

    // Without its help files the window says so itself, naming what it looked
    // for; a topic that is there is still shown.
    void missingHelpIsReportedByTheWindow() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        {
            // The directory is never created. Context 8413 in language 0 then leads to
            // nowhere/en/log_settings.html, the path the message is expected to name.
            CHelpWindow window(temp.filePath(QStringLiteral("nowhere")), 0);
            window.ShowTopic(8413);
            QVERIFY(window.isVisible());
            QVERIFY(window.ShowsMessage());
            // While a message is shown there is no current file; the name of the topic that could
            // not be found is not reported as one.
            QCOMPARE(window.CurrentFile(), QString());
            QVERIFY(
                window.MessageText().startsWith(QStringLiteral("The help file cannot be found:")));
            QVERIFY(window.MessageText().contains(QStringLiteral("nowhere/en/log_settings.html")));
            // The message takes the place of the topic in the browser and is not a separate box.
            QCOMPARE(window.Browser()->toPlainText(), window.MessageText());
        }
        // QFile::copy does not create directories, so ja has to exist before the copy. It then
        // holds the contents page and nothing else, which makes 8430 (search.html) a missing topic
        // and 0 a present one.
        QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("ja")));
        QVERIFY(QFile::copy(SourceHelp() + QStringLiteral("/ja/index.html"),
                            temp.filePath(QStringLiteral("ja/index.html"))));
        CHelpWindow window(temp.path(), 1);
        window.ShowTopic(8430);
        QVERIFY(window.ShowsMessage());
        QVERIFY(window.MessageText().contains(QStringLiteral("/ja/search.html")));
        window.ShowTopic(0);
        QVERIFY(!window.ShowsMessage());
        QCOMPARE(window.CurrentFile(), QStringLiteral("index.html"));
        // A link from it to a topic that is not there.
        emit window.Browser()->anchorClicked(QUrl(QStringLiteral("search.html")));
        QVERIFY(window.ShowsMessage());
        QVERIFY(window.MessageText().contains(QStringLiteral("search.html")));
    }

    void helpDirectoryFromTheEnvironment() {
        // Read before it is overwritten: the environment belongs to the whole process, so a value
        // set from outside has to be put back for the tests that follow.
        const QByteArray saved = qgetenv("VEXORIN_HELP_DIR");
        // This directory need not exist. The variable's value is expected back as it stands, ahead
        // of any search.
        qputenv("VEXORIN_HELP_DIR", "/somewhere/help");
        QCOMPARE(FindHelpDirectory(), QStringLiteral("/somewhere/help"));
        qunsetenv("VEXORIN_HELP_DIR");
        // From the build tree the sources' help is found.
        QCOMPARE(QFileInfo(FindHelpDirectory()).canonicalFilePath(),
                 QFileInfo(SourceHelp()).canonicalFilePath());
        if (!saved.isEmpty()) {
            qputenv("VEXORIN_HELP_DIR", saved);
        }
    }

    // Links between topics are followed (with Back and Forward); links that
    // lead outside the help are refused and named, the topic stays.
    void linksBetweenTopicsAreFollowedOthersRefused() {
        CHelpWindow window(SourceHelp(), 0);
        window.ShowTopic(0);
        emit window.Browser()->anchorClicked(QUrl(QStringLiteral("log_settings.html")));
        QCOMPARE(window.CurrentFile(), QStringLiteral("log_settings.html"));
        // The fragment only picks a place within the page, so CurrentFile() is expected without
        // #colours.
        emit window.Browser()->anchorClicked(QUrl(QStringLiteral("main_view.html#colours")));
        QCOMPARE(window.CurrentFile(), QStringLiteral("main_view.html"));
        auto* back = window.findChild<QPushButton*>(QStringLiteral("back"));
        auto* forward = window.findChild<QPushButton*>(QStringLiteral("forward"));
        QVERIFY(back->isEnabled());
        // The history is now index, log_settings, main_view: Back leads to log_settings and
        // Forward to main_view, the topic that must stay in place through the refusals below.
        back->click();
        QCOMPARE(window.CurrentFile(), QStringLiteral("log_settings.html"));
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(window.CurrentFile(), QStringLiteral("main_view.html"));

        // Covers web addresses, schemes that are not pages, an absolute file and relative paths
        // that climb out of the help. Seen from resources/help/en, ../../../CMakeLists.txt is the
        // file in the source directory that the resource test below also asks for.
        const char* refused[] = {
            "https://example.com/help.html",
            "http://localhost/index.html",
            "mailto:someone@example.com",
            "file:///etc/passwd",
            "../../../../../../etc/hostname.html",
            "../../../CMakeLists.txt",
            "javascript:alert(1)",
        };
        for (const char* link : refused) {
            emit window.Browser()->anchorClicked(QUrl(QString::fromLatin1(link)));
            QCOMPARE(window.CurrentFile(), QStringLiteral("main_view.html"));
            // ShowsMessage() stands for a topic replaced by a message, as with a missing file. A
            // refusal is told through RefusedLinkText() instead, so the reader keeps the page.
            QVERIFY2(!window.ShowsMessage(), link);
            QVERIFY2(window.RefusedLinkText().contains(QStringLiteral("not opened")), link);
        }
        // A good link clears the notice; the other language's topics are ours too.
        emit window.Browser()->anchorClicked(QUrl(QStringLiteral("../ja/search.html")));
        // The window was built for English, yet the Japanese topic opens: the limit is the help
        // directory, not the language's subdirectory.
        QCOMPARE(window.CurrentFile(), QStringLiteral("search.html"));
        QCOMPARE(window.RefusedLinkText(), QString());
    }

    // The topic view loads nothing from outside the help directory.
    void resourcesOutsideTheHelpAreNotLoaded() {
        CHelpWindow window(SourceHelp(), 0);
        CHelpBrowser* browser = window.Browser();
        const QUrl inside = QUrl::fromLocalFile(SourceHelp() + QStringLiteral("/en/index.html"));
        // The positive case comes first. Without it, a browser that loaded nothing at all would
        // pass the checks below.
        QVERIFY(browser->loadResource(QTextDocument::HtmlResource, inside).isValid());
        const QUrl outside =
            QUrl::fromLocalFile(QStringLiteral(VEXORIN_SOURCE_DIR "/CMakeLists.txt"));
        // loadResource() returns a QVariant, and an invalid one means that nothing was loaded.
        QVERIFY(!browser->loadResource(QTextDocument::HtmlResource, outside).isValid());
        QVERIFY(!browser
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl(QStringLiteral("https://example.com/a.png")))
                     .isValid());
    }

    void escapeHidesTheWindow() {
        CHelpWindow window(SourceHelp(), 0);
        // ShowTopic() also brings the window up, so no show() is needed before waiting for it.
        window.ShowTopic(8409);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

// Supplies main() with an application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HelpWindowTest)
#include "help_window_qtest.moc"
