// The About box names the program and the version it was built as, in both
// languages, with every placeholder filled in.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "gui/main/about_box.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"
#include "vexorin_version.h"

namespace {

// Builds the About box once per language, with the code page that goes with it, and reads its
// title and labels back. The code page and language are process-wide settings, so `cleanup`
// restores them after each test, failed ones included.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void namesTheBuiltVersionInBothLanguages() {
        QVERIFY(QString::fromLatin1(kVexorinVersion) != QString());
        QCOMPARE(BuiltVersion(), QString::fromLatin1(kVexorinVersion));
        struct Case {
            UiLanguage language;
            int codePage;
        } cases[] = {{UiLanguage::English, CODEPAGE_WINDOWS_1252},
                     {UiLanguage::Japanese, CODEPAGE_SHIFT_JIS}};
        for (const Case& c : cases) {
            UseCodePage(c.codePage);
            UseLanguage(c.language);
            // Created after the switch and destroyed at the end of the pass, so no box is carried
            // over into the other language.
            CAboutBox box;
            const QString name = QString::fromStdString(ResStringUtf8(c.language, 62010)).trimmed();
            QVERIFY(box.windowTitle().contains(name));
            auto* version = box.findChild<QLabel*>(QStringLiteral("version"));
            QVERIFY(version != nullptr);
            QVERIFY2(version->text().contains(BuiltVersion()), qPrintable(version->text()));
            for (const QLabel* label : box.findChildren<QLabel*>()) {
                // `%1` is what `QString::arg` would have replaced and `%s` what printf-style
                // formatting would have; either one left in a label means a text was shown
                // unfilled.
                QVERIFY2(!label->text().contains(QStringLiteral("%1")), qPrintable(label->text()));
                QVERIFY2(!label->text().contains(QStringLiteral("%s")), qPrintable(label->text()));
            }
            QVERIFY(box.findChild<QPushButton*>(QStringLiteral("aboutQt")) != nullptr);
        }
        // The loop ends in Japanese, so English is set again before the exact text is compared.
        UseLanguage(UiLanguage::English);
        CAboutBox english;
        QCOMPARE(english.findChild<QLabel*>(QStringLiteral("version"))->text(),
                 QStringLiteral("Version ") + BuiltVersion());
    }
};

}  // namespace

QTEST_MAIN(AboutBoxTest)
#include "about_box_qtest.moc"
