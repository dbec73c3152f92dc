/*
 * Checks that a text field reads the same however its bytes are held, and that the store behind
 * long texts keeps them in place. Several cases run over one list of texts whose lengths lie on
 * both sides of the point where a field stops holding the bytes itself. A long text assigned
 * through a store lies in that store, so the store must outlive the field, while a copy must stand
 * on its own. The last case follows this rule through a loaded table that is freed before a copied
 * record is read.
 */
#include "definitions/table_text.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "definitions/definition_table.h"
#include "definitions/text_reader.h"
#include "tests/definitions/text_fixture.h"

namespace {

// Texts of the lengths where the field changes how it holds them: empty,
// inside the field (up to 14 bytes), and outside it.
std::vector<std::string> Texts() {
    // The last text has a NUL as its fourth byte. Its length, 3 + 1 + 15 = 19, is passed because a
    // string built from the literal alone would stop after "nul"; a field that measured its text
    // up to the first NUL would fail here.
    return {"",
            "a",
            std::string(14, 'b'),
            std::string(15, 'c'),
            std::string(16, 'c'),
            std::string(300, 'd'),
            std::string("nul\0inside and long", 19)};
}

TEST(TableText, EveryWayOfSettingReadsTheSameBytes) {
    for (const std::string& text : Texts()) {
        TextStore store;
        TableText constructed(text);
        TableText assigned;
        assigned = text;
        TableText stored;
        stored.assign(text, store);
        // The braces matter: with std::string_view(text) in round brackets the line would declare
        // a function and not a field.
        TableText fromView(std::string_view{text});
        for (const TableText* t : {&constructed, &assigned, &stored, &fromView}) {
            EXPECT_EQ(t->view(), text);
            EXPECT_EQ(t->size(), text.size());
            EXPECT_EQ(t->empty(), text.empty());
            EXPECT_EQ(t->c_str()[t->size()], '\0');
            EXPECT_EQ(t->str(), text);
            EXPECT_TRUE(*t == text);
        }
    }
}

TEST(TableText, CopiesOwnTheirBytesAndOutliveTheStore) {
    for (const std::string& text : Texts()) {
        // Both live outside the inner block, so they are read after the store is gone. The first
        // is set through the copy constructor and then a move assignment, the second through copy
        // assignment.
        TableText copied, copyAssigned;
        {
            TextStore store;
            TableText stored;
            stored.assign(text, store);
            copied = TableText(stored);
            copyAssigned = stored;
        }  // the store's blocks are gone
        EXPECT_EQ(copied.view(), text);
        EXPECT_EQ(copyAssigned.view(), text);
    }
}

TEST(TableText, MovingKeepsTheBytesAndEmptiesTheSource) {
    TextStore store;
    for (const std::string& text : Texts()) {
        TableText owned(text);
        TableText stored;
        stored.assign(text, store);
        for (TableText* source : {&owned, &stored}) {
            TableText moved(std::move(*source));
            EXPECT_EQ(moved.view(), text);
            EXPECT_TRUE(source->empty());  // NOLINT(bugprone-use-after-move)
            // The target starts with a long text of its own, so the move assignment has to replace
            // one that is already held.
            TableText target("something else, longer than the field");
            target = std::move(moved);
            EXPECT_EQ(target.view(), text);
        }
    }
}

TEST(TableText, AssigningPartOfItself) {
    for (const std::string& text : Texts()) {
        TextStore store;
        TableText owned(text), stored;
        stored.assign(text, store);
        for (TableText* t : {&owned, &stored}) {
            // The expected tail is copied first, because the assignment overwrites the very bytes
            // its argument points to. The 16-byte text shrinks to 14 and so passes from outside
            // the field to inside it; a text of two bytes or fewer is cut at its own size and
            // becomes empty.
            const std::string tail = text.size() > 2 ? text.substr(2) : "";
            *t = t->view().substr(text.size() > 2 ? 2 : text.size());
            EXPECT_EQ(t->view(), tail);
            *t = *t;
            EXPECT_EQ(t->view(), tail);
        }
    }
}

TEST(TableText, IsSixteenBytes) {
    // The records hold dozens of texts: their size is the table's size.
    EXPECT_EQ(sizeof(TableText), 16u);
}

TEST(TableText, AppendClearAndComparisons) {
    TableText t("line one");
    t.append("\r\n").append("line two, which makes it long");
    EXPECT_EQ(t, "line one\r\nline two, which makes it long");
    EXPECT_EQ("x" + TableText("y") + "z", "xyz");
    EXPECT_EQ(std::string("x") + TableText("y"), "xy");
    EXPECT_LT(TableText("abc"), std::string("abd"));
    EXPECT_GT(TableText("b"), TableText("a"));
    // Compiles only because a TableText turns into a std::string without a cast.
    std::map<std::string, int> keyed{{TableText("key"), 1}};
    EXPECT_EQ(keyed.count("key"), 1u);
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.c_str(), "");
}

TEST(TextStore, GrowsInBlocksAndTakesTextsLargerThanABlock) {
    TextStore store;
    std::vector<std::pair<std::string_view, std::string>> copies;
    for (int i = 0; i < 2000; ++i) {
        std::string text(static_cast<std::size_t>(i % 97) + 16, static_cast<char>('a' + i % 26));
        // The returned views are kept while the store goes on growing and are compared only after
        // the last copy, so a block that moved would be noticed.
        copies.emplace_back(store.Copy(text), text);
    }
    const std::string huge(1 << 23, 'h');  // larger than the largest block
    copies.emplace_back(store.Copy(huge), huge);
    for (const auto& [copy, text] : copies) {
        EXPECT_EQ(copy, text);
        EXPECT_EQ(copy.data()[copy.size()], '\0');
    }
    // Blocks grow with what is stored: the room held stays in proportion.
    std::size_t bytes = 0;
    // Each copy needs its length plus the closing NUL. That adds up to 8,517,499 bytes here,
    // nearly all from the huge text, so the store may hold at most 25,552,497.
    for (const auto& [copy, text] : copies) bytes += text.size() + 1;
    EXPECT_LE(store.Capacity(), 3 * bytes);
}

// A table read from a file: its long texts lie in its store. Records copied
// out of it stay valid after it is freed; the table itself can be moved.
TEST(TableText, RecordsOfALoadedTableOutliveItWhenCopied) {
    using namespace text_fixture;
    const std::string msg = "a message text well past the fifteen bytes a field holds";
    TempDir dir;
    std::string path = dir.Write(
        "abevtact",
        Join(Concat({{kHeader, "[DEFSTART]", "DEFNUM 1"},
                     Event(1, {"HOSTSPC 1", "HOST a-host-name-longer-than-fifteen", "MSGTXTSPC 1",
                               "MSGTXT " + msg}),
                     Action("ACTMAIL", {"COMMENT first comment line", "COMMENT second one"}),
                     {"[DEFEND]"}})));
    TableLoad load = ReadTextDefinitionFile(path);
    ASSERT_EQ(load.code, 1);
    DefinitionTablePtr moved = std::move(load.table);
    // Copied while the table still lives; the checks below read it after the table and its store
    // are freed.
    EvntActDef copy = moved->definitions.at(0);
    FreeDefinitionTable(moved);
    ASSERT_NE(copy.luMsg(), nullptr);
    EXPECT_EQ(copy.luMsg()->MSGTXT, msg);
    EXPECT_EQ(copy.luMsg()->HOST, "a-host-name-longer-than-fifteen");
    ASSERT_EQ(copy.actions.size(), 1u);
    EXPECT_EQ(std::get<ActMail>(copy.actions[0].body).COMMENT, "first comment line\r\nsecond one");
}

}  // namespace
