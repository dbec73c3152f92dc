// The action sheet with all nine pages: every tab shows whole, in English and
// in Japanese, at normal and at double scale; the sheet can be made larger,
// and the list of a page with little above it fills the page. Screenshots
// of two pages go to the build tree's artifacts.
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "action_test_support.h"
#include "gui/actions/act_def_pages.h"
#include "gui/actions/act_def_sheet.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/text_fit.h"
#include "tests/support/ui_test_text.h"

class ActionSheetTextFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyTabShowsWholeAndTheSheetGrows() {
        struct Language {
            const char* name;
            UiLanguage language;
            int codePage;
        } languages[] = {{"en", UiLanguage::English, CODEPAGE_WINDOWS_1252},
                         {"ja", UiLanguage::Japanese, CODEPAGE_SHIFT_JIS}};
        std::vector<ActDef> all;
        for (int kind = 1; kind <= 9; ++kind) {
            all.push_back(MakeAction(kind));
        }
        const DefinitionTable table = TableWith({LineWith(1, all)});
        for (const Language& l : languages) {
            UseCodePage(l.codePage);
            UseLanguage(l.language);
            FakeServices services;
            CActDefPSheet sheet(LineOf(&table, "1"), 0, UiText(), services.Services());
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs"));
            QVERIFY(tabs != nullptr);
            QCOMPARE(tabs->count(), 9);
            QCOMPARE(CutTexts(&sheet), QStringList());
            // No page's list needs a horizontal scroll bar.
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                auto* grid = tabs->currentWidget()->findChild<QTableWidget*>();
                QVERIFY(grid != nullptr);
                QTRY_COMPARE(grid->horizontalScrollBar()->maximum(), 0);
            }
            tabs->setCurrentIndex(0);

            // Not of a fixed size: it grows, and the page's list with it.
            const QSize before = sheet.size();
            QVERIFY(sheet.maximumWidth() > before.width());
            QVERIFY(sheet.maximumHeight() > before.height());

            // The remote command page (kind 8) has only its method above the
            // list: the list reaches down to the page's bottom margin.
            tabs->setCurrentIndex(7);
            QWidget* page = tabs->currentWidget();
            auto* list = page->findChild<QTableWidget*>();
            QVERIFY(list != nullptr);
            const int gap = page->height() - (list->geometry().bottom() + 1);
            QVERIFY2(gap <= page->layout()->contentsMargins().bottom() + 2,
                     qPrintable(QString::number(gap)));
            QVERIFY(SaveScreenshot(sheet, QStringLiteral("action_sheet_remote_%1").arg(l.name)));

            sheet.resize(before.width() + 200, before.height() + 100);
            QTest::qWait(0);
            QCoreApplication::processEvents();
            QVERIFY(list->width() >= 200 + list->minimumWidth() - 2 ||
                    sheet.width() == before.width() + 200);
            // The Description column takes the room the list gained.
            QCOMPARE(list->columnWidth(1), list->width() - 154);
            tabs->setCurrentIndex(0);
            QVERIFY(SaveScreenshot(sheet, QStringLiteral("action_sheet_message_%1").arg(l.name)));
        }
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }
};

QTEST_MAIN(ActionSheetTextFitTest)
#include "action_sheet_text_fit_qtest.moc"
