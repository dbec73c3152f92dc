// The nine pages of the action property sheet: what each shows for an
// action (method, recipients, the list of fields in words).
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "action_test_support.h"
#include "gui/actions/act_def_pages.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"

namespace {

// Builds an action record for one of the nine kinds, shows it on a property page, and compares the
// texts on that page with the expected words. The builders hold the fixed test data, so a test
// passes in just the coded values that change its result, and ActionOf wraps the record together
// with its method. A page that shows an action is created first, then given it by SetAction, then
// filled by OnInitDialog; the tests read the list, recipients and method field after that. Code
// page and language are global state that the displayed texts depend on, so init resets both
// before each test function.
ActMsg Message(uint8_t sendup, uint8_t logwrite, uint8_t stupevnt, std::string evntname,
               uint8_t stupsev, uint8_t chgrepnum, uint16_t repnum, uint8_t charclrspc,
               uint8_t charclr, uint8_t backclrspc, uint8_t backclr, uint8_t evntedt,
               std::string tclprcdr, uint8_t trbl) {
    ActMsg m;
    m.SENDUP = sendup;
    m.LOGWRITE = logwrite;
    m.STUPEVNT = stupevnt;
    m.EVNTNAME = std::move(evntname);
    m.STUPSEV = stupsev;
    m.CHGREPNUM = chgrepnum;
    m.REPNUM = repnum;
    m.CHARCLRSPC = charclrspc;
    m.CHARCLR = charclr;
    m.BACKCLRSPC = backclrspc;
    m.BACKCLR = backclr;
    m.EVNTEDT = evntedt;
    m.TCLPRCDR = std::move(tclprcdr);
    m.TRBL = trbl;
    return m;
}

// Title, body, attachment and SENDEVNT are fixed, while sendmesg decides which rows the page
// shows: 0 gives five rows, 1 only the "Send data for Mail Link" row, and 2, which has no meaning
// to the page, none.
ActMail Mail(uint8_t sendmesg, std::vector<std::string> names = {}) {
    ActMail m;
    m.TITLE = "Disk full";
    // The break is stored as CR LF, but the tests expect a bare LF in the cell, so the page's
    // conversion of line ends is tested too.
    m.COMMENT = "line one\r\nline two";
    m.SENDFILE = "C:\\logs\\disk.log";
    m.SENDEVNT = 1;
    m.SENDMESG = sendmesg;
    // The list came in by value, so each name can be moved out of it without touching the caller's
    // vector.
    for (auto& name : names) {
        MailAddr address;
        address.ADDRKIND = 2;
        address.ADDRNAME = std::move(name);
        m.addresses.push_back(std::move(address));
    }
    // Taken after the loop so that the count agrees with the list; a call without names gives 0.
    m.ADDRNUM = static_cast<int32_t>(m.addresses.size());
    return m;
}

// SENDEVNT is 0, which reads "No" in the spoken cases. The expected rows fix how repeat is worded:
// 5 shows "5", -1 shows "1" and 0 shows "Infinite". voicetype reaches the list only for soundtype
// 1, where 1 is the male and 2 the female voice.
ActSound Sound(uint8_t soundtype, uint8_t voicetype, int32_t repeat) {
    ActSound s;
    s.SOUNDTYPE = soundtype;
    s.VOICETYPE = voicetype;
    s.SENDEVNT = 0;
    s.REPEATNUM = repeat;
    // One text serves two rows: soundtype 1 shows it as "Message", soundtype 3 as "Filepath". For
    // a beep (2) or an unknown type it must not appear.
    s.TXTFILE = "alarm";
    SoundAddr one;
    one.ADDRKIND = 2;
    one.ADDRNAME = "speaker-1";
    // Copying the first address keeps the same ADDRKIND, so the two recipients differ by name
    // alone.
    SoundAddr two = one;
    two.ADDRNAME = "speaker-2";
    s.addresses = {one, two};
    s.ADDRNUM = 2;
    return s;
}

// msgtype 1 reads "Text", 2 reads "Number" and 3 gives an empty format, while the message row
// stays in all three cases.
ActPkbell Pager(uint8_t msgtype) {
    ActPkbell p;
    p.MSGTYPE = msgtype;
    // The leading zero must survive even in the number format, which shows that the message is
    // displayed as stored and not as a parsed number.
    p.MESSAGE = "0123";
    PkbellAddr address;
    address.ADDRKIND = 1;
    // ADDRID and ADDRNAME differ on purpose in this data: the recipients box is expected to list
    // "Duty pager", not "ID1".
    address.ADDRID = "ID1";
    address.ADDRNAME = "Duty pager";
    p.addresses = {address};
    p.ADDRNUM = 1;
    return p;
}

ActPpmsg Popup() {
    ActPpmsg p;
    p.SENDPPMSG = "Look at the console";
    for (const char* name : {"OPERATOR", "pc01", "10.0.0.1"}) {
        PpmsgAddr address;
        address.ADDRNAME = name;
        p.addresses.push_back(address);
    }
    // Written as a literal, so it has to change together with the list of names in the loop above.
    p.ADDRNUM = 3;
    return p;
}

// Kinds 1, 2 and 4 have a word (error, warning, information). Kind 3 has none and must leave the
// type empty without losing the description row. COMNAME is filled in but appears in none of the
// expected rows.
ActEvntLogOut EventLog(uint16_t kind) {
    ActEvntLogOut e;
    e.EVNTERRKIND = kind;
    e.COMNAME = "HOST";
    e.MSGTEXT = "Written by the table";
    return e;
}

ActApl Program(uint8_t startmode) {
    ActApl a;
    a.STARTMODE = startmode;
    a.CMDNAME = "C:\\bin\\run.exe";
    // The inner quotes belong to the value; the page has to show them unchanged.
    a.CMDPARAM = "-q \"a b\"";
    a.CMDDIR = "C:\\work";
    return a;
}

// The host name is set in every mode, so modes 1 and 3 prove that "Localhost" and "Originator of
// Event" replace a stored name. Only mode 2 shows "far-host", and mode 0 shows an empty text in
// spite of it.
ActRcmd Remote(uint8_t hostmode) {
    ActRcmd r;
    r.HOSTMODE = hostmode;
    r.HOST = "far-host";
    r.CMDNAME = "restart";
    r.CMDPARAM = "web";
    return r;
}

// msgkind touches only the last row, where 1 reads "Yes" and 0 reads "No". The message text is
// listed in both cases.
ActSnmp Snmp(uint8_t msgkind) {
    ActSnmp s;
    s.CMTYNAME = "public";
    s.HOST = "trap-host";
    s.MSG = "trap text";
    s.MSGKIND = msgkind;
    return s;
}

// One line of the table in everyPageShowsItsAction: an action and what its page must show. The
// struct owns the action by value, so its address stays valid for as long as the table exists.
struct PageCase {
    const char* name;
    ActDef action;
    // The dialog number, which the page carries in decimal as its object name.
    int dialog;
    const char* method;  // null: the page has no method field
    // Item and description of each list row from top to bottom. Order and number count, because
    // the whole vector is compared.
    std::vector<std::pair<QString, QString>> rows;
    std::vector<const char*> recipients;  // checked only where the page has the box
};

}  // namespace

// Qt Test runs each private slot as a test function of its own. The slot named init is the
// exception: it is called before every one of them.
class ActionPagesTest : public QObject {
    Q_OBJECT

private slots:
    // QCOMPARE and QVERIFY return from the test function when they fail, so a test that switched
    // to Japanese may never reach the lines that switch back. Resetting here keeps such a failure
    // from spreading to the next test.
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    // Runs each case through the page factory and compares the list, the method field and the
    // recipients box. The second argument of ActionOf is the method: 1 reads "Execute and Halt", 2
    // "Execute and Continue", and 3 has no word, so the field is present but empty. The message
    // cases leave it out, because their page has no such field.
    void everyPageShowsItsAction() {
        // The message cases pair a switch with a value. Colour switch 1 shows the colour (index 15
        // is "Ocher"), 2 shows "Standard" whatever the index, and 0 shows "(Do not change)". With
        // CHGREPNUM 1 the number 42 is shown, with 0 it is hidden. STUPEVNT 1 with an empty name
        // gives "(N/A)". TCLPRCDR appears only when EVNTEDT is 1. The case without words uses
        // values outside these sets, such as colour index 16 or severity 5, and each must give an
        // empty description while its row remains.
        const PageCase cases[] = {
            {"message, everything set",
             ActionOf(Message(1, 0, 1, "SYSLOG", 2, 1, 42, 1, 15, 2, 3, 1, "proc.tcl", 1)),
             147,
             nullptr,
             Rows({{"Forward to Monitoring Server", "Yes"},
                   {"Log Spool", "No"},
                   {"Event Type", "SYSLOG"},
                   {"Display Mode", "Important"},
                   {"Message Number", "42"},
                   {"Text Color", "Ocher"},
                   {"Background Color", "Standard"},
                   {"Edit Message", "proc.tcl"},
                   {"Issue a Trouble Ticket", "Yes"}}),
             {}},
            {"message, nothing changed",
             ActionOf(Message(0, 1, 0, "SYSLOG", 0, 0, 42, 0, 3, 0, 3, 0, "proc.tcl", 0)),
             147,
             nullptr,
             Rows({{"Forward to Monitoring Server", "No"},
                   {"Log Spool", "Yes"},
                   {"Event Type", "(Do not change)"},
                   {"Display Mode", "(Do not change)"},
                   {"Message Number", "(Do not change)"},
                   {"Text Color", "(Do not change)"},
                   {"Background Color", "(Do not change)"},
                   {"Edit Message", ""},
                   {"Issue a Trouble Ticket", "No"}}),
             {}},
            {"message, empty event name and colour indexes",
             ActionOf(Message(0, 0, 1, "", 4, 1, 0, 1, 0, 1, 4, 0, "", 0)),
             147,
             nullptr,
             Rows({{"Forward to Monitoring Server", "No"},
                   {"Log Spool", "No"},
                   {"Event Type", "(N/A)"},
                   {"Display Mode", "Warning"},
                   {"Message Number", "0"},
                   {"Text Color", "Black"},
                   {"Background Color", "Dark blue"},
                   {"Edit Message", ""},
                   {"Issue a Trouble Ticket", "No"}}),
             {}},
            {"message, coded values without a word",
             ActionOf(Message(7, 9, 3, "X", 5, 2, 1, 1, 16, 3, 1, 2, "p", 8)),
             147,
             nullptr,
             Rows({{"Forward to Monitoring Server", ""},
                   {"Log Spool", ""},
                   {"Event Type", ""},
                   {"Display Mode", ""},
                   {"Message Number", ""},
                   {"Text Color", ""},
                   {"Background Color", ""},
                   {"Edit Message", ""},
                   {"Issue a Trouble Ticket", ""}}),
             {}},
            {"pager, text",
             ActionOf(Pager(1), 1),
             148,
             "Execute and Halt",
             Rows({{"Format", "Text"}, {"Message", "0123"}}),
             {"Duty pager"}},
            {"pager, number",
             ActionOf(Pager(2), 2),
             148,
             "Execute and Continue",
             Rows({{"Format", "Number"}, {"Message", "0123"}}),
             {"Duty pager"}},
            {"pager, unknown format and method",
             ActionOf(Pager(3), 3),
             148,
             "",
             Rows({{"Format", ""}, {"Message", "0123"}}),
             {"Duty pager"}},
            {"mail, own data",
             ActionOf(Mail(0, {"ops@example.com", "OPERATOR"}), 2),
             102,
             "Execute and Continue",
             Rows({{"Subject", "Disk full"},
                   {"Body", "line one\nline two"},
                   {"Attachment", "C:\\logs\\disk.log"},
                   {"Send event details", "Yes"},
                   {"Send data for Mail Link", "No"}}),
             {"ops@example.com", "OPERATOR"}},
            {"mail, data for mail link",
             ActionOf(Mail(1, {"ops@example.com"}), 1),
             102,
             "Execute and Halt",
             Rows({{"Send data for Mail Link", "Yes"}}),
             {"ops@example.com"}},
            {"mail, unknown mail-link flag", ActionOf(Mail(2), 1), 102, "Execute and Halt", {}, {}},
            {"pop-up",
             ActionOf(Popup(), 1),
             149,
             "Execute and Halt",
             Rows({{"Pop-up Message", "Look at the console"}}),
             {"OPERATOR", "pc01", "10.0.0.1"}},
            {"audio, spoken",
             ActionOf(Sound(1, 2, 5), 2),
             152,
             "Execute and Continue",
             Rows({{"Notification type", "Sound"},
                   {"Message", "alarm"},
                   {"Report event details", "No"},
                   {"Sound Type", "Female Voice"},
                   {"Repeated", "5"}}),
             {"speaker-1", "speaker-2"}},
            {"audio, spoken by a male voice once",
             ActionOf(Sound(1, 1, -1), 2),
             152,
             "Execute and Continue",
             Rows({{"Notification type", "Sound"},
                   {"Message", "alarm"},
                   {"Report event details", "No"},
                   {"Sound Type", "Male Voice"},
                   {"Repeated", "1"}}),
             {"speaker-1", "speaker-2"}},
            {"audio, beep",
             ActionOf(Sound(2, 1, 0), 1),
             152,
             "Execute and Halt",
             Rows({{"Notification type", "Beep"}, {"Repeated", "Infinite"}}),
             {"speaker-1", "speaker-2"}},
            {"audio, WAV file",
             ActionOf(Sound(3, 0, 2), 1),
             152,
             "Execute and Halt",
             Rows({{"Notification type", "WAV File"}, {"Filepath", "alarm"}, {"Repeated", "2"}}),
             {"speaker-1", "speaker-2"}},
            {"audio, unknown type",
             ActionOf(Sound(4, 7, -1), 1),
             152,
             "Execute and Halt",
             Rows({{"Notification type", ""}, {"Repeated", "1"}}),
             {"speaker-1", "speaker-2"}},
            {"event log, error",
             ActionOf(EventLog(1), 1),
             146,
             "Execute and Halt",
             Rows({{"Type", "Error"}, {"Description", "Written by the table"}}),
             {}},
            {"event log, warning",
             ActionOf(EventLog(2), 2),
             146,
             "Execute and Continue",
             Rows({{"Type", "Warning"}, {"Description", "Written by the table"}}),
             {}},
            {"event log, information",
             ActionOf(EventLog(4), 2),
             146,
             "Execute and Continue",
             Rows({{"Type", "Information"}, {"Description", "Written by the table"}}),
             {}},
            {"event log, type 3 has no word",
             ActionOf(EventLog(3), 2),
             146,
             "Execute and Continue",
             Rows({{"Type", ""}, {"Description", "Written by the table"}}),
             {}},
            {"program, normal",
             ActionOf(Program(1), 1),
             145,
             "Execute and Halt",
             Rows({{"Filepath", "C:\\bin\\run.exe"},
                   {"Program Arguments", "-q \"a b\""},
                   {"Working Directory", "C:\\work"},
                   {"Program Appearance", "Normal"}}),
             {}},
            {"program, hidden",
             ActionOf(Program(2), 1),
             145,
             "Execute and Halt",
             Rows({{"Filepath", "C:\\bin\\run.exe"},
                   {"Program Arguments", "-q \"a b\""},
                   {"Working Directory", "C:\\work"},
                   {"Program Appearance", "Hide"}}),
             {}},
            {"program, iconified",
             ActionOf(Program(3), 1),
             145,
             "Execute and Halt",
             Rows({{"Filepath", "C:\\bin\\run.exe"},
                   {"Program Arguments", "-q \"a b\""},
                   {"Working Directory", "C:\\work"},
                   {"Program Appearance", "Iconify"}}),
             {}},
            {"remote command, local host",
             ActionOf(Remote(1), 2),
             150,
             "Execute and Continue",
             Rows({{"Remote Host", "Localhost"},
                   {"Program", "restart"},
                   {"Program Arguments", "web"}}),
             {}},
            {"remote command, named host",
             ActionOf(Remote(2), 2),
             150,
             "Execute and Continue",
             Rows({{"Remote Host", "far-host"},
                   {"Program", "restart"},
                   {"Program Arguments", "web"}}),
             {}},
            {"remote command, originator",
             ActionOf(Remote(3), 2),
             150,
             "Execute and Continue",
             Rows({{"Remote Host", "Originator of Event"},
                   {"Program", "restart"},
                   {"Program Arguments", "web"}}),
             {}},
            {"remote command, unknown host mode",
             ActionOf(Remote(0), 2),
             150,
             "Execute and Continue",
             Rows({{"Remote Host", ""}, {"Program", "restart"}, {"Program Arguments", "web"}}),
             {}},
            {"SNMP trap",
             ActionOf(Snmp(1), 1),
             151,
             "Execute and Halt",
             Rows({{"Community Name", "public"},
                   {"Host Name", "trap-host"},
                   {"Message", "trap text"},
                   {"Send Message as Trap", "Yes"}}),
             {}},
            {"SNMP trap, own message",
             ActionOf(Snmp(0), 1),
             151,
             "Execute and Halt",
             Rows({{"Community Name", "public"},
                   {"Host Name", "trap-host"},
                   {"Message", "trap text"},
                   {"Send Message as Trap", "No"}}),
             {}},
        };
        for (const PageCase& c : cases) {
            // Passed to QVERIFY2 as the failure text, so that a failed check names its case.
            const QByteArray name(c.name);
            // The factory picks the page from the action's own kind, so this also tests that a
            // kind leads to the right dialog. It returns null for a kind without a page, hence the
            // check before the first use.
            auto page = CreateActionPage(c.action.kind(), UiText());
            QVERIFY2(page != nullptr, name);
            QCOMPARE(page->objectName(), QString::number(c.dialog));
            // The page is given an address, not a value. The action lives in the cases table,
            // which outlasts the page.
            page->SetAction(&c.action);
            page->OnInitDialog();
            // Compares all rows at once, so an extra row fails as surely as a wrong text. This
            // matters for cases with few rows, such as the beep, where message and voice must be
            // absent.
            QVERIFY2(ListTexts(page->ListControl()) == c.rows, name);
            // A null method and an empty one mean different things: null demands that the page has
            // no field at all, "" that the field exists and holds no text.
            if (c.method == nullptr) {
                QVERIFY2(page->MethodField() == nullptr, name);
            } else {
                QVERIFY2(page->MethodField() != nullptr, name);
                QCOMPARE(page->MethodField()->text(), QString::fromUtf8(c.method));
            }
            const int kind = c.action.kind();
            // The kinds with a recipients box form one unbroken run of constants. A new kind
            // placed inside or next to that run would need this condition to change.
            const bool hasRecipients = kind >= ACTKIND_PKBELL && kind <= ACTKIND_SOUND;
            // Compared for every case, so a page outside the run must return null for its box. The
            // recipients of such a case are not looked at.
            QCOMPARE(page->Recipients() != nullptr, hasRecipients);
            if (hasRecipients) {
                // The items are compared in box order and with their number. The mail case without
                // addresses expects a box that exists but is empty.
                QStringList shown;
                for (int i = 0; i < page->Recipients()->count(); ++i) {
                    shown << page->Recipients()->item(i)->text();
                }
                QStringList expected;
                for (const char* r : c.recipients) {
                    expected << QString::fromUtf8(r);
                }
                QCOMPARE(shown, expected);
            }
        }
    }

    // Checks what does not depend on an action: control numbers, labels, help numbers and the
    // layout of the list. SetAction is never called here, so OnInitDialog has to set up the
    // headings and columns without one.
    void controlsAndTextsOfEveryPage() {
        // Kinds are plain numbers from 1 to 9, and control numbers are texts because they are
        // compared with Qt object names.
        struct Case {
            int kind;
            const char* list;
            const char* recipients;  // null: none
            const char* listLabel;
            const char* recipientsLabel;
            int help;
        } cases[] = {
            {1, "3700", nullptr, "&Settings:", nullptr, 8420},
            {2, "3722", "3721", "&Information to send:", "&Recipients:", 8421},
            {3, "3742", "3741", "&Information to send:", "&Recipients:", 8422},
            {4, "3762", "3761", "&Information to send:", "&Recipients:", 8423},
            {5, "3782", "3781", "&Information to send:", "&Destination List:", 8424},
            {6, "3801", nullptr, "&NT Event Record:", nullptr, 8425},
            {7, "3821", nullptr, "&Program Settings:", nullptr, 8426},
            {8, "3841", nullptr, "&Command Details:", nullptr, 8427},
            {9, "3861", nullptr, "&Information to send:", nullptr, 8428},
        };
        for (const Case& c : cases) {
            auto page = CreateActionPage(c.kind, UiText());
            QCOMPARE(page->HelpContext(), c.help);
            QCOMPARE(page->ListControl()->objectName(), QString::fromUtf8(c.list));
            // A label is matched to its control through its buddy, the widget that receives the
            // focus when the label's & shortcut is pressed. This proves the link between the two
            // and not just that the text is somewhere on the page.
            QStringList labels;
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                if (label->buddy() == page->ListControl()) {
                    labels << label->text();
                }
                // The null test is needed: on a page without the box Recipients() is null, and so
                // is the buddy of a plain label, so the two would compare equal and such labels
                // would be collected.
                if (c.recipients != nullptr && label->buddy() == page->Recipients()) {
                    labels << label->text();
                }
            }
            QVERIFY(labels.contains(QString::fromUtf8(c.listLabel)));
            if (c.recipients != nullptr) {
                QCOMPARE(page->Recipients()->objectName(), QString::fromUtf8(c.recipients));
                QVERIFY(labels.contains(QString::fromUtf8(c.recipientsLabel)));
            }
            // The method field sits beside "Method:" on every page but the message page.
            bool methodLabel = false;
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                methodLabel = methodLabel || label->text() == QStringLiteral("Method:");
            }
            // Tests both directions: the label must be absent for kind 1 and present for the other
            // eight.
            QCOMPARE(methodLabel, c.kind != 1);
            page->OnInitDialog();
            const QTableWidget* list = page->ListControl();
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Item"));
            QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
            QCOMPARE(list->columnWidth(0), 150);
            // The second column takes the rest of the list less 4 pixels: 154 is the first
            // column's 150 plus 4. A list 400 pixels wide would give 246.
            QCOMPARE(list->columnWidth(1), list->width() - 154);
            QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
            QVERIFY(list->showGrid());
            QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
        // The three notes of the message page.
        auto page = CreateActionPage(ACTKIND_MSG, UiText());
        // The notes are looked up by their exact text among all labels, including the line breaks
        // and the blank before the first break of the "To display" sentence.
        QStringList texts;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            texts << label->text();
        }
        QVERIFY(texts.contains(QStringLiteral(
            "To display messages on Ambrane console, the following settings are required.")));
        QVERIFY(texts.contains(QStringLiteral(
            "- Operation Management Server\nSpecify [Yes] for [Log Spool]. \nTo display messages "
            "on Monitored Event List,Specify any [Monitored Event Type], and an [Importance] "
            "value heavier than [Warning].")));
        QVERIFY(texts.contains(
            QStringLiteral("- Other servers\nSpecify [Yes] for [Forward to Monitoring Server].")));
        // 0 and 10 are the direct neighbours of the valid range 1 to 9.
        QVERIFY(CreateActionPage(0, UiText()) == nullptr);
        QVERIFY(CreateActionPage(10, UiText()) == nullptr);
    }

    // Calls MessageActionRows directly, without a page. Both switches are set so that one call
    // tests two things: the text colour must follow the index, while the background must stay
    // "Standard" although it is given the same index.
    void everyColourHasItsName() {
        const char* names[] = {"Black",        "White",        "Red",        "Green",
                               "Dark blue",    "Yellow",       "Blue",       "Medium purple",
                               "Dark gray",    "Yellow green", "Sky blue",   "Pink",
                               "Spring green", "Brown",        "Light gray", "Ocher"};
        // The index is the position in names, so the order of that array is part of the
        // expectation. The limit of 16 is its length.
        for (uint8_t index = 0; index < 16; ++index) {
            const auto rows =
                MessageActionRows(UiText(), Message(0, 0, 0, "", 0, 0, 0, 1, index, 2, index, 0, "", 0));
            // Row 5 is the text colour and row 6 the background colour, counted from 0 in the
            // order of the message page's list.
            QCOMPARE(QString::fromStdString(rows[5].description), QString::fromUtf8(names[index]));
            QCOMPARE(QString::fromStdString(rows[6].description), QStringLiteral("Standard"));
        }
    }

    void aPageWithoutItsActionStaysEmpty() {
        // No action, or an action of another kind, leaves the fields empty.
        const ActDef other = ActionOf(Snmp(1), 1);
        // The cast gives both entries the same pointer type; with a bare nullptr the type of the
        // braced list could not be deduced.
        for (const ActDef* action : {static_cast<const ActDef*>(nullptr), &other}) {
            CActDefMailPP page(UiText());
            page.SetAction(action);
            page.OnInitDialog();
            // Empty means no rows at all, not rows with blank descriptions.
            QCOMPARE(page.ListControl()->rowCount(), 0);
            QCOMPARE(page.Recipients()->count(), 0);
        }
    }

    // A name wider than the box must be reachable with the horizontal scroll bar, up to its last
    // character.
    void aLongRecipientCanBeScrolledIntoView() {
        // 250 wide letters plus the domain exceed the width of the box; the short second name is
        // there for contrast.
        const ActDef action = ActionOf(Mail(0, {std::string(250, 'w') + "@example.com", "ops"}), 1);
        CActDefMailPP page(UiText());
        page.SetAction(&action);
        page.OnInitDialog();
        page.show();
        // Unlike the other tests, this one measures geometry, so the page must really be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListWidget* box = page.Recipients();
        // The scroll range is set when the view lays out its items, which may happen later in the
        // event loop, so the check is repeated until it holds or times out.
        QTRY_VERIFY(box->horizontalScrollBar()->maximum() > 0);
        // visualItemRect gives viewport coordinates. Scrolling to the right therefore makes the
        // right edge smaller, and at the end of the range it has to lie within the viewport.
        const int before = box->visualItemRect(box->item(0)).right();
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        QVERIFY(box->visualItemRect(box->item(0)).right() < before);
        QVERIFY(box->visualItemRect(box->item(0)).right() <= box->viewport()->width());
    }

    // The two-line body must not be spread over several rows: the list has the same five rows as
    // for a one-line body, with both lines in row 1.
    void aMailBodyStaysInItsOneCell() {
        const ActDef action = ActionOf(Mail(0), 1);
        CActDefMailPP page(UiText());
        page.SetAction(&action);
        page.OnInitDialog();
        const QTableWidget* list = page.ListControl();
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("line one\nline two"));
        // The row is tall enough for both lines.
        QVERIFY(list->rowHeight(1) > list->rowHeight(0));
    }

    // Tests two independent paths: fixed words come from the Japanese string table, stored values
    // are bytes that must be decoded as Shift-JIS. Both settings are made before UiText is called
    // for either page.
    void japaneseTextsAndShiftJisValues() {
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        // "監視" and "情報" in Shift-JIS.
        const std::string watch = "\x8a\xc4\x8e\x8b";
        const std::string info = "\x8f\xee\x95\xf1";
        // The same kind of bytes goes in as a recipient and, below, as the title, so the box and
        // the list are both tested for decoding.
        ActMail mail = Mail(0, {watch});
        mail.TITLE = info;
        const ActDef action = ActionOf(mail, 1);
        CActDefMailPP page(UiText());
        page.SetAction(&action);
        page.OnInitDialog();
        QCOMPARE(page.MethodField()->text(), QString::fromUtf8("実行して停止"));
        QCOMPARE(page.Recipients()->item(0)->text(), QString::fromUtf8("監視"));
        const auto rows = ListTexts(page.ListControl());
        QCOMPARE(rows[0].first, QString::fromUtf8("件名"));
        QCOMPARE(rows[0].second, QString::fromUtf8("情報"));
        QCOMPARE(rows[3].second, QString::fromUtf8("はい"));
        QCOMPARE(rows[4].second, QString::fromUtf8("いいえ"));
        QCOMPARE(page.ListControl()->horizontalHeaderItem(0)->text(), QString::fromUtf8("項目"));

        // Covers one stored value and two looked-up words: the event name in row 2, colour 15 in
        // row 5, and background switch 0, which gives "do not change" in row 6.
        ActMsg message = Message(1, 1, 1, watch, 1, 0, 0, 1, 15, 0, 0, 0, "", 0);
        const ActDef messageAction = ActionOf(message);
        CActDefMSGPP messagePage(UiText());
        messagePage.SetAction(&messageAction);
        messagePage.OnInitDialog();
        const auto messageRows = ListTexts(messagePage.ListControl());
        QCOMPARE(messageRows[2].second, QString::fromUtf8("監視"));
        QCOMPARE(messageRows[5].second, QString::fromUtf8("黄土色"));
        QCOMPARE(messageRows[6].second, QString::fromUtf8("(変更しない)"));
        QStringList notes;
        for (const QLabel* label : messagePage.findChildren<QLabel*>()) {
            notes << label->text();
        }
        // The whole note is compared, so its button-like words in brackets must be the Japanese
        // ones as well.
        QVERIFY(notes.contains(
            QString::fromUtf8("- その他のサーバ\n[監視サーバへ転送]に[はい]を指定してください。")));
        UseLanguage(UiLanguage::English);
        UseCodePage(CODEPAGE_UTF8);
    }
};

// Generates main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ActionPagesTest)
#include "action_pages_qtest.moc"
