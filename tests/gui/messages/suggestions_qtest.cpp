// Suggest Lines in Select Message: the lines proposed for the read messages
// that no line catches, each with its count, example messages and text
// definition section, which Copy puts on the clipboard.
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "definitions/definition_table.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/select_message_dialog.h"
#include "gui/messages/suggestions_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "sources/read_msg_list.h"
#include "tests/support/window_test_support.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/ui_test_text.h"

namespace {

// One line, for errors.
DefinitionTable Errors() {
    EvntActDef errors;
    // The proposal in the first test is expected as number 20, so a new line is numbered after
    // this 10.
    errors.DEFNUM = 10;
    errors.EVNTTYPE = 1;
    LuMsg c;
    // Kind 3 is the error type that the prefix "ERROR:" yields, so this line catches "WEBAP:
    // ERROR: disk full" and leaves the WARNING texts uncaught.
    c.ERRKIND = 3;
    errors.condition = c;
    DefinitionTable table;
    table.definitions = {errors};
    return table;
}

// Wraps each text in a message record from host web01 and hands it to the list, which keeps the
// order given. MSGSET_ALL makes SetMonitorMessage also split the text into label, error type and
// body, and the proposed conditions are written against those parts.
std::unique_ptr<ReadMsgList> List(const std::vector<std::string>& texts) {
    auto list = std::make_unique<ReadMsgList>(MSGSOURCE_SYSLOG, "messages", MSGTIME_MONTH_DAY);
    for (const std::string& text : texts) {
        auto m = std::make_unique<CCheckMessage>();
        m->SetMonitorMessage(UiText(), std::string_view(text), nullptr, "web01", 0, MSGSET_ALL);
        list->Append(std::move(m));
    }
    return list;
}

// The table step captures this, so a Fixture must stay where it was built for as long as its steps
// are in use; copying or moving it would leave the step pointing at the old object.
struct Fixture {
    MemoryWindowSettings settings;
    DefinitionTable table = Errors();
    // One result, to match the single definition in the table.
    std::vector<LineResult> results = std::vector<LineResult>(1, LineResult{});
    LogSettings log;
    QuietSink sink;
    CheckSteps steps;
    Fixture() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
        SetCompareAndLogSteps(
            steps, [this] { return &table; }, results, log, sink, UiText());
    }
};

}  // namespace

class SuggestionsTest : public QObject {
    Q_OBJECT
private slots:
    void suggestLinesProposesForWhatNothingCatches() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        window.ShowList(
            List({"WEBAP: WARNING: queue 12 long", "WEBAP: WARNING: queue 480 long",
                  "WEBAP: WARNING: queue 7 long", "WEBAP: ERROR: disk full", "one of a kind"}));
        window.show();
        auto* suggest = Control<QPushButton>(&window, "3410");
        QCOMPARE(suggest->text(), QStringLiteral("Suggest &Lines..."));
        suggest->click();
        CSuggestionsDlg* dialog = window.SuggestionsDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QCOMPARE(Control<QLabel>(dialog, "summary")->text(),
                 QStringLiteral("4 messages no line catches, 1 lines proposed"));
        auto* proposals = Control<QListWidget>(dialog, "proposals");
        QCOMPARE(proposals->count(), 1);
        QVERIFY(proposals->item(0)->text().startsWith(QStringLiteral("20: catches 3 messages")));
        const QString details = Control<QPlainTextEdit>(dialog, "details")->toPlainText();
        QVERIFY(details.contains(QStringLiteral("WEBAP: WARNING: queue 12 long")));
        // The pattern covers the body only, without "WEBAP: WARNING:". The word that varies (12,
        // 480, 7) becomes [^ ]+ and the words shared by the three stay literal between the
        // anchors.
        QVERIFY(details.contains(QStringLiteral("MSGTXT ^queue [^ ]+ long$")));
        QVERIFY(details.contains(QStringLiteral("HOST ^web01$")));
        Control<QPushButton>(dialog, "copy")->click();
        QCOMPARE(QApplication::clipboard()->text(), dialog->SelectedSection());
        QVERIFY(
            dialog->SelectedSection().startsWith(QStringLiteral("[DEFSTART]\r\nDEFNUM 20\r\n")));
    }

    void withoutATableNothingIsProposed() {
        Fixture f;
        // Replaces the step the fixture installed, and does so before the window is built from
        // f.steps.
        f.steps.table = [] { return static_cast<const DefinitionTable*>(nullptr); };
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        window.ShowList(List({"a b 1", "a b 2"}));
        window.show();
        // The click has to come first, because the checks after it use SuggestionsDialog() without
        // testing for null.
        Control<QPushButton>(&window, "3410")->click();
        QCOMPARE(Control<QListWidget>(window.SuggestionsDialog(), "proposals")->count(), 0);
        QVERIFY(!Control<QPushButton>(window.SuggestionsDialog(), "copy")->isEnabled());
    }
};

QTEST_MAIN(SuggestionsTest)
#include "suggestions_qtest.moc"
