// The program's message boxes: caption, text, icon, buttons, details, and the
// answer handed back for the button pressed.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "gui/main/qt_message_sink.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"

// Drives the message sink through real Qt message boxes and compares what each box shows and what
// the sink answers with the request that was made. Because the box is modal and holds the caller
// until it is closed, each test queues a zero-delay timer first, which runs inside the box's own
// event loop, copies what it shows and then closes it. The comparisons follow after Show has
// returned. The code page and language are set before the box is built.
class QtMessageSinkTest : public QObject {
    Q_OBJECT

private slots:
    void boxesShowTheRequestAndAnswerTheButton() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
        struct Case {
            MsgButtons buttons;
            MsgIcon icon;
            QMessageBox::StandardButton press;  // NoButton: close with Escape
            MsgAnswer answer;
            QMessageBox::Icon shownIcon;
        } cases[] = {
            {MsgButtons::Ok, MsgIcon::Warning, QMessageBox::Ok, MsgAnswer::Ok,
             QMessageBox::Warning},
            {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::Yes, MsgAnswer::Yes,
             QMessageBox::Question},
            {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::No, MsgAnswer::No,
             QMessageBox::Question},
            {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::NoButton, MsgAnswer::No,
             QMessageBox::Question},
            {MsgButtons::OkCancel, MsgIcon::Error, QMessageBox::Cancel, MsgAnswer::Cancel,
             QMessageBox::Critical},
            {MsgButtons::Ok, MsgIcon::Information, QMessageBox::NoButton, MsgAnswer::Ok,
             QMessageBox::Information},
        };
        for (const Case& c : cases) {
            QtMessageSink sink;
            MessageRequest request;
            request.text = "The specified file does not exist.";
            request.details = "line 3, column 2";
            request.buttons = c.buttons;
            request.icon = c.icon;
            QString caption, text, details;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            // Must be queued before Show, which does not return until the box is closed. Capturing
            // by reference works because the locals outlive that wait.
            QTimer::singleShot(0, [&] {
                // If the box is not the active modal widget, the strings stay empty and the icon
                // stays NoIcon, which no row expects, so the comparisons fail.
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                caption = box->windowTitle();
                text = box->text();
                details = box->detailedText();
                icon = box->icon();
                // Escape has to map to an answer the buttons allow: No for YesNo, Ok for a box
                // with only Ok.
                if (c.press == QMessageBox::NoButton) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else {
                    // button() gives null for a button the box lacks, so a row's press must belong
                    // to its own button set.
                    box->button(c.press)->click();
                }
            });
            QCOMPARE(sink.Show(request), c.answer);
            QCOMPARE(caption, QStringLiteral("Simple Check Tool"));
            QCOMPARE(text, QStringLiteral("The specified file does not exist."));
            QCOMPARE(details, QStringLiteral("line 3, column 2"));
            QCOMPARE(icon, c.shownIcon);
        }
    }

    void shiftJisTextIsShownAsJapanese() {
        UseCodePage(CODEPAGE_SHIFT_JIS);
        QtMessageSink sink;
        MessageRequest request;
        // Two characters of two bytes each; they read as this word only while the Shift-JIS code
        // page is in use.
        request.text = "\x8a\xc4\x8e\x8b";  // "監視"
        QString text;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QCOMPARE(sink.Show(request), MsgAnswer::Ok);
        QCOMPARE(text, QString::fromUtf8("監視"));
        UseCodePage(CODEPAGE_UTF8);
    }
};

QTEST_MAIN(QtMessageSinkTest)
#include "qt_message_sink_qtest.moc"
