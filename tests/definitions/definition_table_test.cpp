#include "definitions/definition_table.h"

#include <gtest/gtest.h>

namespace {

EvntActDef Def(uint32_t num) {
    EvntActDef def;
    def.DEFNUM = num;
    return def;
}

TEST(DefinitionTable, LookupTakesFirstDefinitionAtLeastN) {
    DefinitionTable table;
    for (uint32_t n : {5u, 3u, 10u, 3u, 20u}) {
        table.definitions.push_back(Def(n));
    }
    struct Case {
        uint32_t n;
        int index;  // -1: none
    } cases[] = {{1, 0}, {5, 0}, {6, 2}, {10, 2}, {11, 4}, {20, 4}, {21, -1}};
    for (const Case& c : cases) {
        const EvntActDef* found = FindDefinitionByLineNumber(&table, c.n);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr) << c.n;
        } else {
            EXPECT_EQ(found, &table.definitions[static_cast<std::size_t>(c.index)]) << c.n;
        }
    }
    EXPECT_EQ(FindDefinitionByLineNumber(nullptr, 1), nullptr);
}

TEST(DefinitionTable, RepeatedNumbersAreSeparateDefinitions) {
    DefinitionTable table;
    table.definitions.push_back(Def(7));
    table.definitions.push_back(Def(7));
    EXPECT_EQ(FindDefinitionByLineNumber(&table, 7), &table.definitions[0]);
    EXPECT_EQ(table.definitions.size(), 2u);
}

TEST(DefinitionTable, ActionKindFollowsItsBody) {
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_EQ(MakeAction(kind).kind(), kind);
    }
    EXPECT_THROW(MakeAction(0), std::invalid_argument);
    EXPECT_THROW(MakeAction(10), std::invalid_argument);
}

TEST(DefinitionTable, HasActionOfKind) {
    EvntActDef def = Def(1);
    def.actions.push_back(MakeAction(ACTKIND_MAIL));
    def.actions.push_back(MakeAction(ACTKIND_SNMP));
    def.actions.push_back(MakeAction(ACTKIND_MAIL));
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(HasActionOfKind(def, k), k == ACTKIND_MAIL || k == ACTKIND_SNMP) << k;
    }
    EXPECT_FALSE(HasActionOfKind(Def(2), ACTKIND_MSG));
}

TEST(DefinitionTable, ConditionIsReadOnlyThroughItsOwnRecord) {
    EvntActDef def = Def(1);
    def.EVNTTYPE = 2;
    def.condition = EvntLog{};
    EXPECT_EQ(def.luMsg(), nullptr);
    EXPECT_NE(def.evntLog(), nullptr);
    EXPECT_EQ(def.logWatch(), nullptr);
    EvntActDef none = Def(2);
    EXPECT_EQ(none.luMsg(), nullptr);
    EXPECT_EQ(none.evntLog(), nullptr);
}

TEST(DefinitionTable, FreeingReleasesLargeTablesAndAcceptsNull) {
    DefinitionTablePtr table = std::make_unique<DefinitionTable>();
    for (uint32_t i = 1; i <= 200000; ++i) {
        EvntActDef def = Def(i);
        ActDef mail = MakeAction(ACTKIND_MAIL);
        std::get<ActMail>(mail.body).addresses.resize(2);
        def.actions.push_back(std::move(mail));
        table->definitions.push_back(std::move(def));
    }
    FreeDefinitionTable(table);
    EXPECT_EQ(table, nullptr);
    FreeDefinitionTable(table);
    EXPECT_EQ(table, nullptr);
}

}  // namespace
