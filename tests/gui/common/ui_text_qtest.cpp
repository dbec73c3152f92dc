// Resource texts with inserts, as the windows show them: the one formatter of
// the core, around UTF-8, in both languages.
#include <QtTest>

#include "gui/common/ui_text.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"

class UiTextTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row, also a failed one, so a Japanese row leaves nothing behind for
    // the next.
    void cleanup() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    // The column names and types must match the QFETCH calls in the test, hence the int casts on
    // the code pages.
    void insertsInBothLanguages_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("inserts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count, English")
            << int(CODEPAGE_WINDOWS_1252) << false << 139012 << QStringList{"3", "10"}
            << QStringLiteral("Shown 3 of 10");
        // The Japanese text names its inserts the other way round.
        QTest::newRow("count, Japanese")
            << int(CODEPAGE_SHIFT_JIS) << true << 139012 << QStringList{"3", "10"}
            << QStringLiteral("10 件中 3 件を表示");
        // The first insert itself contains "%2". It must appear literally as web%2, with db only
        // in the text's own second place; replacing one insert after the other would turn it into
        // webdb.
        QTest::newRow("an insert holding a placeholder, Japanese, UTF-8")
            << int(CODEPAGE_UTF8) << true << 32020 << QStringList{"web%2", "db"}
            << QStringLiteral(
                   "表示中のすべてのメッセージのホスト\"web%2\"を\"db\"に変更しますか? "
                   "\n[いいえ]を選択すると現在のメッセージだけを変更します。");
    }

    void insertsInBothLanguages() {
        QFETCH(int, codePage);
        QFETCH(bool, japanese);
        QFETCH(int, id);
        QFETCH(QStringList, inserts);
        QFETCH(QString, expected);
        UseCodePage(codePage);
        UseLanguage(japanese ? UiLanguage::Japanese : UiLanguage::English);
        QString text;
        // Each row has to bring exactly two inserts. With another count the text stays empty and
        // the comparison fails.
        if (inserts.size() == 2) text = ResFormat(id, {inserts[0], inserts[1]});
        QCOMPARE(text, expected);
    }
};

QTEST_MAIN(UiTextTest)
#include "ui_text_qtest.moc"
