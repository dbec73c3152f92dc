// The action property sheet: which pages a line gets, in which order, which
// one opens first, help, and where the sheet opens.
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include "action_test_support.h"
#include "gui/actions/act_def_sheet.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"

namespace {

// Builds a mail action with method 1 and one address for each name, in the given order. Without
// names it has a title and no recipients, which is enough where only the page itself matters.
ActDef MailTo(std::string title, std::vector<std::string> names = {}) {
    ActMail mail;
    mail.TITLE = std::move(title);
    for (auto& name : names) {
        MailAddr address;
        address.ADDRKIND = 2;
        address.ADDRNAME = std::move(name);
        mail.addresses.push_back(std::move(address));
    }
    // Taken from the vector after the loop, so the stored count and the addresses can't disagree.
    mail.ADDRNUM = static_cast<int32_t>(mail.addresses.size());
    return ActionOf(mail, 1);
}

ActDef Kind(int kind) { return MakeAction(kind); }

// Reads the captions from the tab widget in display order, so a comparison checks the order of the
// pages as well as their names. A sheet without pages gives an empty list.
QStringList Captions(const CActDefPSheet& sheet) {
    QStringList captions;
    for (int i = 0; i < sheet.Tabs()->count(); ++i) {
        captions << sheet.Tabs()->tabText(i);
    }
    return captions;
}

}  // namespace

class ActionSheetTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. A failed check leaves its test at once, so a test that switches
    // language can't be relied on to switch back; setting both here keeps the next test
    // independent of it.
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    // Pages come in the order of the line's actions, not of their kinds: kinds 3 and 1 give Mail,
    // then Message. The help table runs parallel to the pages, and in these cases each context is
    // 8419 plus the kind, so the first case expects 8422, 8420.
    void pagesFollowTheActionsOfTheLine() {
        struct Case {
            const char* name;
            std::vector<ActDef> actions;
            QStringList captions;
            std::vector<int> help;
        } cases[] = {
            {"mail before message", {Kind(3), Kind(1)}, {"Mail", "Message"}, {8422, 8420}},
            {"every kind",
             {Kind(1), Kind(2), Kind(3), Kind(4), Kind(5), Kind(6), Kind(7), Kind(8), Kind(9)},
             {"Message", "Pager", "Mail", "Pop-up", "Audio Notification", "NT Event Log Output",
              "Program Invocation", "Remote Command", "SNMP Trap"},
             {8420, 8421, 8422, 8423, 8424, 8425, 8426, 8427, 8428}},
            {"no actions", {}, {}, {}},
        };
        for (const Case& c : cases) {
            // Declared before the sheet so that it outlives it: the pages point into this table.
            const DefinitionTable table = TableWith({LineWith(5, c.actions)});
            FakeServices services;
            CActDefPSheet sheet(LineOf(&table, "5"), 0, UiText(), services.Services());
            QCOMPARE(Captions(sheet), c.captions);
            QVERIFY2(sheet.HelpTable() == c.help, c.name);
            QCOMPARE(sheet.PageCount(), static_cast<int>(c.actions.size()));
            for (int i = 0; i < sheet.PageCount(); ++i) {
                // Compares addresses, not contents: a page must refer to the very action in the
                // table, so a sheet that showed copies would fail here.
                QCOMPARE(sheet.Page(i)->Action(), &table.definitions[0].actions[i]);
            }
            // The title names the line shown.
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Action Definition - Line 5"));
        }
        // Without a line there is no number to name.
        FakeServices services;
        CActDefPSheet none(nullptr, 0, UiText(), services.Services());
        QCOMPARE(none.windowTitle(), QStringLiteral("Action Definition"));
    }

    // The second constructor argument is a kind, not a page index. It selects the first page of
    // that kind, or page 0 if the line has none. Here kind 3 occurs at pages 2 and 3 and opens
    // page 2, while kinds 2 and 7 don't occur and open page 0.
    void thePageOfTheClickedColumnOpensFirst() {
        const DefinitionTable table =
            TableWith({LineWith(1, {Kind(1), Kind(5), Kind(3), MailTo("second"), Kind(9)})});
        struct Case {
            int activeKind;
            int page;
        } cases[] = {
            {0, 0},                  // the Action command
            {3, 2},                  // the Mail column: the first mail page
            {9, 4},                  // the SNMP Trap column
            {5, 1}, {1, 0}, {2, 0},  // the Pager column of a line without a pager action
            {7, 0},
        };
        for (const Case& c : cases) {
            FakeServices services;
            CActDefPSheet sheet(LineOf(&table, "1"), c.activeKind, UiText(), services.Services());
            QCOMPARE(sheet.Tabs()->currentIndex(), c.page);
            // The sheet's own idea of the active page must agree with the tab widget's index,
            // already right after construction.
            QCOMPARE(sheet.ActivePage(), sheet.Page(c.page));
        }
    }

    // Pages belong to actions, not to kinds, so two mail actions give two Mail tabs with separate
    // contents, and the help context 8422 appears twice. Opening with kind 3 takes the first of
    // them.
    void twoActionsOfOneKindEachGetTheirPage() {
        const DefinitionTable table =
            TableWith({LineWith(3, {MailTo("first", {"a@example.com"}), Kind(1),
                                    MailTo("second", {"b@example.com", "c@example.com"})})});
        FakeServices services;
        CActDefPSheet sheet(LineOf(&table, "3"), 3, UiText(), services.Services());
        QCOMPARE(Captions(sheet), QStringList({"Mail", "Message", "Mail"}));
        QCOMPARE(sheet.Tabs()->currentIndex(), 0);
        // Row 0 of a mail page's list carries the title in its description column, which tells the
        // two mail pages apart.
        const auto first = ListTexts(sheet.Page(0)->ListControl());
        const auto second = ListTexts(sheet.Page(2)->ListControl());
        QCOMPARE(first[0].second, QStringLiteral("first"));
        QCOMPARE(second[0].second, QStringLiteral("second"));
        QCOMPARE(sheet.Page(0)->Recipients()->count(), 1);
        QCOMPARE(sheet.Page(2)->Recipients()->count(), 2);
        QCOMPARE(sheet.Page(2)->Recipients()->item(1)->text(), QStringLiteral("c@example.com"));
        QVERIFY(sheet.HelpTable() == std::vector<int>({8422, 8420, 8422}));
    }

    void theLineIsFoundByItsShownNumber() {
        // Numbers need not be unique nor ascending: the first definition whose
        // number is at least the shown one is taken.
        const DefinitionTable table = TableWith({
            LineWith(10, {Kind(7)}),
            LineWith(4, {Kind(2)}),
            LineWith(4, {Kind(6)}),
            LineWith(2000000, {Kind(8)}),
            LineWith(12345678, {Kind(9)}),
        });
        // For "11" the search passes 10, 4 and 4 and stops at 2000000, the first number not below
        // 11. The empty text counts as 0, so it stops at the very first line. The lines numbered 4
        // are never reached, because 10 stands before them and already satisfies any number up to
        // 10.
        struct Case {
            const char* number;
            QStringList captions;
        } cases[] = {
            {"4", {"Program Invocation"}},  // 10 comes first and is at least 4
            {"11", {"Remote Command"}},
            {"12345678", {"SNMP Trap"}},  // all eight digits count
            {"12345679", {}},             // beyond every line: no pages
            {"", {"Program Invocation"}},
        };
        for (const Case& c : cases) {
            FakeServices services;
            CActDefPSheet sheet(LineOf(&table, c.number), 0, UiText(), services.Services());
            QCOMPARE(Captions(sheet), c.captions);
        }
        FakeServices services;
        // With no table there is no line to find, and the sheet must still be built, with zero
        // pages.
        CActDefPSheet none(LineOf(nullptr, "1"), 0, UiText(), services.Services());
        QCOMPARE(none.PageCount(), 0);
    }

    void onlyOkAndHelpAreOffered() {
        const DefinitionTable table = TableWith({LineWith(1, {Kind(3), Kind(6)})});
        FakeServices services;
        CActDefPSheet sheet(LineOf(&table, "1"), 6, UiText(), services.Services());
        // The search is recursive, so a push button inside one of the pages would turn up here too
        // and fail the comparison.
        const auto buttons = sheet.findChildren<QPushButton*>();
        QStringList texts;
        for (const QPushButton* button : buttons) {
            texts << button->text();
        }
        QCOMPARE(texts, QStringList({"OK", "&Help"}));
        sheet.show();
        // F1 is sent to the window below, and shortcuts respond only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        // Help and F1 give the help of the page shown.
        QTest::mouseClick(sheet.findChild<QPushButton*>("9"), Qt::LeftButton);
        // The sheet opened on kind 6, page 1, so the Help click asks for 8425. Moving to page 0
        // first makes F1 ask for 8422, which shows that the context is looked up at the time of
        // the request.
        sheet.Tabs()->setCurrentIndex(0);
        QTest::keyClick(&sheet, Qt::Key_F1);
        QVERIFY(services.helps == std::vector<int>({8425, 8422}));
        QTest::mouseClick(sheet.findChild<QPushButton*>("1"), Qt::LeftButton);
        QCOMPARE(sheet.result(), static_cast<int>(QDialog::Accepted));
        QVERIFY(!sheet.isVisible());
    }

    void aSheetWithoutPagesStillOpensAndCloses() {
        const DefinitionTable table = TableWith({LineWith(1)});
        FakeServices services;
        CActDefPSheet sheet(LineOf(&table, "1"), 3, UiText(), services.Services());
        QCOMPARE(sheet.PageCount(), 0);
        QVERIFY(sheet.ActivePage() == nullptr);
        QVERIFY(!sheet.findChild<QPushButton*>("9")->isEnabled());
        // Has to be set up before exec(), which blocks in its own event loop; the timer behind it
        // fires there and clicks OK.
        WhenModal([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("1"), Qt::LeftButton);
        });
        QCOMPARE(sheet.exec(), static_cast<int>(QDialog::Accepted));
        // With no page there is no help context, so F1 must not reach the help service.
        QTest::keyClick(&sheet, Qt::Key_F1);
        QVERIFY(services.helps.empty());
    }

    void thePositionIsKeptBetweenRuns() {
        const DefinitionTable table = TableWith({LineWith(1, {Kind(1)})});
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        FakeServices services;
        // Offsets from the work area rather than fixed coordinates, so the point lies on the
        // screen wherever its work area begins.
        services.keys["ActDefLeft"] = work.left() + 40;
        services.keys["ActDefTop"] = work.top() + 30;
        {
            CActDefPSheet sheet(LineOf(&table, "1"), 0, UiText(), services.Services());
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QCOMPARE(sheet.frameGeometry().topLeft(), QPoint(work.left() + 40, work.top() + 30));
            sheet.move(work.left() + 70, work.top() + 50);
            // The window system may carry out a move later, so the new position is polled for
            // instead of checked once.
            QTRY_COMPARE(sheet.frameGeometry().topLeft(),
                         QPoint(work.left() + 70, work.top() + 50));
            // The sheet is closed and then destroyed at the end of this block, before the saved
            // keys are read below.
            sheet.accept();
        }
        QCOMPARE(services.keys["ActDefLeft"], work.left() + 70);
        QCOMPARE(services.keys["ActDefTop"], work.top() + 50);

        // A saved point outside the work area is not used.
        services.keys["ActDefLeft"] = work.right() + 500;
        // The top is put back to a usable value, so only the left coordinate lies outside.
        services.keys["ActDefTop"] = work.top() + 30;
        CActDefPSheet outside(LineOf(&table, "1"), 0, UiText(), services.Services());
        // Qt sets this attribute when a widget is positioned explicitly; unset, it leaves the
        // placement to the default.
        QVERIFY(!outside.testAttribute(Qt::WA_Moved));

        // A sheet that never had a window writes nothing.
        FakeServices unshown;
        { CActDefPSheet sheet(LineOf(&table, "1"), 0, UiText(), unshown.Services()); }
        QVERIFY(unshown.keys.empty());
    }

    void japaneseTexts() {
        // The recipient is stored as raw bytes that are decoded by the current code page, so this
        // must be in force before the sheet fills its pages. The four bytes then read as two
        // characters.
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        // Recipient "監視" in Shift-JIS.
        const DefinitionTable table =
            TableWith({LineWith(1, {MailTo("x", {"\x8a\xc4\x8e\x8b"}), Kind(9)})});
        FakeServices services;
        CActDefPSheet sheet(LineOf(&table, "1"), 9, UiText(), services.Services());
        QCOMPARE(sheet.windowTitle(), QString::fromUtf8("アクション定義 - 行 1"));
        QCOMPARE(Captions(sheet),
                 QStringList({QString::fromUtf8("メール"), QString::fromUtf8("SNMPトラップ")}));
        QCOMPARE(sheet.Tabs()->currentIndex(), 1);
        QCOMPARE(sheet.Page(0)->Recipients()->item(0)->text(), QString::fromUtf8("監視"));
        QCOMPARE(sheet.findChild<QPushButton*>("9")->text(), QString::fromUtf8("ヘルプ(&H)"));
        UseLanguage(UiLanguage::English);
        UseCodePage(CODEPAGE_UTF8);
    }
};

QTEST_MAIN(ActionSheetTest)
#include "action_sheet_qtest.moc"
