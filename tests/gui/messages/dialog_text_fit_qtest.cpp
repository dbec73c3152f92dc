// Every text of the message windows and dialogs shows whole, in English and
// in Japanese; the test runs once at normal and once at double scale and
// leaves a screenshot of each window in the build tree's artifacts.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "gui/common/attribute_list.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/monitor_message_dialog.h"
#include "gui/messages/read_messages_dialog.h"
#include "gui/messages/select_message_dialog.h"
#include "gui/messages/set_event_attributes_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/text_fit.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// One language to run a window in. The name ends up in failure texts and screenshot names, the
// other two members are what Use passes on.
struct Language {
    const char* name;
    UiLanguage language;
    int codePage;
};
const Language kLanguages[] = {{"en", UiLanguage::English, CODEPAGE_WINDOWS_1252},
                               {"ja", UiLanguage::Japanese, CODEPAGE_SHIFT_JIS}};

// Call it before a window is built, because the tests hand UiText() to the constructor. Both
// settings are made through free functions, not on a window, so they stay in force until the next
// call.
void Use(const Language& l) {
    UseCodePage(l.codePage);
    UseLanguage(l.language);
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// still runs the next line.
void ShowAndWait(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// The item names of an attribute list show whole in their column.
void ExpectItemNamesFit(const CAttributeList& list, const char* language) {
    // Item views keep this margin free on both sides of a text. With a style value of 2 the margin
    // is 3, so a text 50 pixels wide needs a column of at least 56.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString text = list.item(row, 0)->text();
        QVERIFY2(list.fontMetrics().horizontalAdvance(text) + 2 * margin <= list.columnWidth(0),
                 qPrintable(QStringLiteral("%1: %2").arg(language, text)));
    }
}

// Builds a list of one message with label, error type and text, and one whose text holds a line
// break. The caller gets ownership and passes it on to ShowList.
std::unique_ptr<ReadMsgList> TwoMessages() {
    auto list = std::make_unique<ReadMsgList>(MSGSOURCE_SYSLOG, "messages", MSGTIME_MONTH_DAY);
    for (const char* text : {"APL01: ERROR: disk full", "second\r\nline"}) {
        auto m = std::make_unique<CCheckMessage>();
        m->SetMonitorMessage(UiText(), std::string_view(text), nullptr, "web01", 0, MSGSET_ALL);
        list->items.push_back(std::move(m));
    }
    return list;
}

}  // namespace

// The loops build a new window for each language instead of switching the language of an open one,
// so what is measured was created under that language.
class DialogTextFitTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function. The last argument makes setenv replace a value
    // that is already in the environment.
    void init() { ::setenv("VEXORIN_REGISTRY", "no-registry.reg", 1); }
    // Runs after a test function even when it failed, and puts English back: the loops end in
    // Japanese, and a failed check can leave them at any point.
    void cleanup() { Use(kLanguages[0]); }

    void monitorMessage() {
        for (const Language& l : kLanguages) {
            Use(l);
            MemoryWindowSettings settings;
            QuietSink sink;
            // Settings and sink are declared before the window because it works on both; locals
            // are destroyed in reverse order, so they outlive it.
            CMonitorMessageDlg window(CheckSteps{}, settings, sink, UiText());
            ShowAndWait(window);
            // Comparing the joined texts with an empty string, instead of testing a flag, makes a
            // failure print which texts are cut.
            QCOMPARE(CutTexts(&window).join(QStringLiteral(" | ")), QString());
            ExpectItemNamesFit(*window.AttributeList(), l.name);
            QVERIFY(SaveScreenshot(window, QStringLiteral("monitor_message_%1").arg(l.name)));
        }
    }

    void selectMessage() {
        for (const Language& l : kLanguages) {
            Use(l);
            MemoryWindowSettings settings;
            QuietSink sink;
            CSelectMsgDlg window(CheckSteps{}, settings, sink, UiText());
            // The list goes in before the window is shown, so the texts are measured with messages
            // in place.
            window.ShowList(TwoMessages());
            ShowAndWait(window);
            QCOMPARE(CutTexts(&window).join(QStringLiteral(" | ")), QString());
            ExpectItemNamesFit(*window.AttributeList(), l.name);
            QVERIFY(SaveScreenshot(window, QStringLiteral("select_message_%1").arg(l.name)));
        }
    }

    void setEventAttributes() {
        for (const Language& l : kLanguages) {
            Use(l);
            MemoryWindowSettings settings;
            QuietSink sink;
            CSetEventAttributesDlg dialog(settings, sink, UiText(), nullptr);
            ShowAndWait(dialog);
            QCOMPARE(CutTexts(&dialog).join(QStringLiteral(" | ")), QString());
            // The number edit holds three digits; its spin shows just its
            // arrows, whole, with no text box of its own.
            auto* number = Control<QLineEdit>(&dialog, "3616");
            // The comparison is strict: at exactly the width of "999" the edit would fail.
            QVERIFY(number->contentsRect().width() >
                    number->fontMetrics().horizontalAdvance(QStringLiteral("999")));
            auto* spin = Control<QSpinBox>(&dialog, "3617");
            // The option is filled by hand because QSpinBox keeps its own initStyleOption
            // protected. The style needs rectangle, sub-controls and frame to work out where the
            // arrows lie.
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.rect = spin->rect();
            option.subControls = QStyle::SC_All;
            option.frame = true;
            for (QStyle::SubControl part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
                const QRect arrow =
                    spin->style()->subControlRect(QStyle::CC_SpinBox, &option, part, spin);
                QVERIFY(arrow.width() > 0);
                // A rectangle that sticks out of the spin box would be painted cut off, so width
                // alone is not enough.
                QVERIFY(spin->rect().contains(arrow));
            }
            // QSpinBox normally brings a line edit of its own, so a hidden one is accepted as well
            // as none.
            const QLineEdit* spinText = spin->findChild<QLineEdit*>();
            QVERIFY(spinText == nullptr || !spinText->isVisible());
            QVERIFY(SaveScreenshot(dialog, QStringLiteral("set_event_attributes_%1").arg(l.name)));
        }
    }

    void readMessages() {
        for (const Language& l : kLanguages) {
            Use(l);
            MemoryWindowSettings settings;
            QuietSink sink;
            CReadMsgDlg dialog(settings, sink, UiText(), ReadMsgServices{});
            ShowAndWait(dialog);
            QCOMPARE(CutTexts(&dialog).join(QStringLiteral(" | ")), QString());
            // The last choice ends with its ")".
            const QString last = Control<QRadioButton>(&dialog, "3341")->text();
            // 0xFF09 is the full-width closing parenthesis, which Japanese text may use in place
            // of the ASCII one.
            QVERIFY(last.endsWith(QChar(')')) || last.endsWith(QChar(0xFF09)));
            QVERIFY(SaveScreenshot(dialog, QStringLiteral("read_messages_%1").arg(l.name)));
        }
    }
};

QTEST_MAIN(DialogTextFitTest)
#include "dialog_text_fit_qtest.moc"
