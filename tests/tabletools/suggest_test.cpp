// Lines proposed for what a table misses: a corpus with known missing lines
// gets them back, each proposal catches exactly its group, no caught
// message changes its line, and the sections load back through the text
// reader; literal texts become patterns that match exactly them, double-byte
// characters included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checking/compiled_table.h"
#include "definitions/text_reader.h"
#include "message/check_message.h"
#include "pattern/escape.h"
#include "platform/codepage.h"
#include "tabletools/suggest.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

// Runs Suggest over short message lists and checks its proposals with Catching, which compiles a
// table and returns the number of the first matching line. Message builds the inputs and DiskTable
// the starting table with its one line, number 10. The test code page is shared state, so each
// test holds a CodePage while it works, which sets the page and restores the former one on leaving
// the scope. The last test leaves tables aside and checks the escaping of literal text by itself.
class CodePage {
public:
    explicit CodePage(int cp) : saved_(TestCodePage()) { SetTestCodePage(cp); }
    ~CodePage() { SetTestCodePage(saved_); }

private:
    int saved_;
};

std::unique_ptr<CCheckMessage> Message(const std::string& text, const std::string& host = "") {
    auto m = std::make_unique<CCheckMessage>();
    m->SetMonitorMessage(TestText(), std::string_view(text), nullptr, host, 0, MSGSET_ALL);
    // Has to come after SetMonitorMessage, which is handed the host too. With the state unknown, a
    // proposal must not restrict the host.
    if (host.empty()) m->m_host.Set(CHostValue::STATE_UNKNOWN, "", 0);
    return m;
}

DefinitionTable DiskTable() {
    LuMsg c;
    c.MSGTXTSPC = 1;
    c.MSGTXT = "disk .* full";
    EvntActDef def;
    def.DEFNUM = 10;
    def.EVNTTYPE = 1;
    def.condition = c;
    DefinitionTable table;
    table.definitions.push_back(def);
    return table;
}

std::optional<uint32_t> Catching(const DefinitionTable& table, const CCheckMessage& m) {
    // Compiles under the current test code page and is given a pointer to the caller's table, so
    // neither may change before Check is done. The results need one entry for each compiled line.
    CompiledTable compiled(&table, pattern::CompileConfig{TestCodePage()});
    std::vector<LineResult> results(compiled.lineCount());
    compiled.Check(m, results);
    for (std::size_t r = 0; r < results.size(); ++r) {
        if (results[r][0] == LINE_MATCHED) return compiled.lineNumber(r);
    }
    return std::nullopt;
}

TEST(Suggest, RecoversTheMissingLinesWithoutMovingCaughtMessages) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    for (int n : {5100, 5200, 6100, 7000, 5001}) {
        messages.push_back(
            Message("MTA: WARNING: queue length " + std::to_string(n) + " exceeds 5000", "mail01"));
    }
    for (const char* user : {"alice", "bob", "carol"}) {
        messages.push_back(Message(std::string("AUTH: INFO: user ") + user + " logged in"));
    }
    for (const char* disk : {"/var", "/tmp", "C:"}) {
        messages.push_back(Message(std::string("WEBAP: ERROR: disk ") + disk + " full"));
    }
    messages.push_back(Message("something else entirely"));
    const DefinitionTable table = DiskTable();
    const SuggestResult result = Suggest(table, TestText(), messages, SuggestOptions{});
    EXPECT_EQ(result.uncaught, 9u);
    ASSERT_EQ(result.proposals.size(), 2u);
    const Proposal& queue = result.proposals[0];
    // Numbers go on in tens after the existing line: 10 is taken, so the proposals become 20 and
    // 30.
    EXPECT_EQ(queue.defnum, 20u);
    EXPECT_EQ(queue.count, 5u);
    EXPECT_EQ(queue.condition.LABEL, "^MTA$");
    EXPECT_EQ(queue.condition.ERRKIND, 2);
    EXPECT_EQ(queue.condition.HOSTSPC, 1);  // one host for all of them
    EXPECT_EQ(queue.condition.HOST, "^mail01$");
    // 5000 is the same in all five messages, yet the pattern replaces it just like the length that
    // varies.
    EXPECT_EQ(queue.condition.MSGTXT, "^queue length [^ ]+ exceeds [^ ]+$");
    EXPECT_EQ(queue.examples.size(), 3u);
    const Proposal& login = result.proposals[1];
    EXPECT_EQ(login.count, 3u);
    EXPECT_EQ(login.condition.HOSTSPC, 0);  // the host is not known
    EXPECT_EQ(login.condition.MSGTXT, "^user [^ ]+ logged in$");

    const DefinitionTable with = WithProposals(table, result.proposals);
    // A caught message must keep its line. The others are told apart by index, so these bounds
    // have to follow the order in which the messages were added above.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::optional<uint32_t> was = Catching(table, *messages[i]);
        const std::optional<uint32_t> now = Catching(with, *messages[i]);
        if (was) {
            EXPECT_EQ(now, was) << i;
        } else if (i < 5) {
            EXPECT_EQ(now, std::optional<uint32_t>(20)) << i;
        } else if (i < 8) {
            EXPECT_EQ(now, std::optional<uint32_t>(30)) << i;
        } else {
            EXPECT_EQ(now, std::nullopt) << i;  // a group of one is below --min
        }
    }

    // min is the smallest group that gets a proposal: 1 lets the lone message in as a third, while
    // 6 shuts out even the group of five.
    SuggestOptions one;
    one.min = 1;
    EXPECT_EQ(Suggest(table, TestText(), messages, one).proposals.size(), 3u);
    SuggestOptions many;
    many.min = 6;
    EXPECT_TRUE(Suggest(table, TestText(), messages, many).proposals.empty());
}

TEST(Suggest, SectionsLoadBackAsTheProposedLines) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    messages.push_back(Message(": job 12 ended (rc=3)"));
    messages.push_back(Message(": job 13 ended (rc=4)"));
    const SuggestResult result = Suggest(DiskTable(), TestText(), messages, SuggestOptions{});
    ASSERT_EQ(result.proposals.size(), 1u);
    // Both texts start with the colon and have no label or kind before it. The proposal records
    // that as 255, as 0 would accept any label.
    EXPECT_EQ(result.proposals[0].condition.LBLSPC, 255);
    EXPECT_EQ(result.proposals[0].condition.ERRKIND, 255);
    TempDir dir;
    // ProposalSections gives only the sections, so the header line is put before them here.
    const std::string file =
        dir.Write("abevtact", "@@@ EVNTACTDEF @@@ V3.00\r\n" + ProposalSections(result.proposals));
    const TableLoad back = ReadTextDefinitionFile(file);
    ASSERT_TRUE(back.table) << back.code;
    ASSERT_EQ(back.table->definitions.size(), 1u);
    const LuMsg* c = back.table->definitions[0].luMsg();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->MSGTXT, result.proposals[0].condition.MSGTXT);
    EXPECT_EQ(c->LBLSPC, 255);
    // The file holds nothing but the proposal, so a catch at 20 shows that both the pattern and
    // the number came through the round trip.
    EXPECT_EQ(Catching(*back.table, *messages[0]), std::optional<uint32_t>(20));
}

TEST(Suggest, EscapedTextsMatchExactlyThemselves) {
    struct Case {
        int codePage;
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {CODEPAGE_WINDOWS_1252, "a.b(c)*", "a\\.b\\(c\\)\\*"},
        {CODEPAGE_WINDOWS_1252, "C:\\x [y]", "C:\\\\x \\[y]"},
        // The second byte of this character is a backslash: kept as it is.
        {CODEPAGE_SHIFT_JIS, "\x95\x5c.", "\x95\x5c\\."},
        {CODEPAGE_SHIFT_JIS, "|\x83\x7c|", "\\|\x83\x7c\\|"},
    };
    for (const Case& c : cases) {
        CodePage cp(c.codePage);
        // The code page tells the escaping where characters begin. In the last case the outer bars
        // are escaped, but the byte 0x7c after 0x83 is the second half of a character and stays as
        // it is.
        const pattern::CompileConfig config{c.codePage};
        EXPECT_EQ(pattern::EscapeLiteral(c.text, config), c.escaped);
        // The anchors make the match exact: without the closing one, the text with an x added
        // would match as well.
        const std::string anchored = "^" + pattern::EscapeLiteral(c.text, config) + "$";
        pattern::Program* program = pattern::Compile(anchored.c_str(), config);
        ASSERT_NE(program, nullptr) << anchored;
        EXPECT_EQ(pattern::Run(program, c.text.c_str()), 1) << anchored;
        EXPECT_EQ(pattern::Run(program, (c.text + "x").c_str()), 0) << anchored;
        pattern::Free(program);
    }
}

}  // namespace
