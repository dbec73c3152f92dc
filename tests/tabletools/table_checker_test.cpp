// The checking seam of the table tools: the same rows as MatchDefinitions,
// in message order, on any number of jobs; a bad pattern told once.
#include <gtest/gtest.h>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "sources/message_stream.h"
#include "tabletools/table_checker.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/test_text.h"
#include "tests/tabletools/tabletools_test_support.h"

namespace {

std::unique_ptr<ReadMsgList> Corpus(int n) {
    auto list = std::make_unique<ReadMsgList>(MSGSOURCE_SYSLOG, "corpus", MSGTIME_NONE);
    const char* texts[] = {"AGNT: ERROR: disk C full", "Service Spooler stopped", "plain",
                           "disk ([ full"};
    const char* hosts[] = {"", "web01", "db01"};
    for (int i = 0; i < n; ++i) list->Append(TestMessage(texts[i % 4], hosts[i % 3]));
    return list;
}

class Collect final : public CheckVisitor {
public:
    // The results hold one pointer per checker, in the order the checkers were passed. The rows
    // are copied out, so the later comparison does not depend on how long the pointed-to vectors
    // live.
    void Visit(const CCheckMessage& message,
               const std::vector<const std::vector<LineResult>*>& results) override {
        indexes.push_back(message.m_index);
        rows.push_back(*results[0]);
        if (results.size() > 1) second.push_back(*results[1]);
    }
    std::vector<int> indexes;
    std::vector<std::vector<LineResult>> rows;
    std::vector<std::vector<LineResult>> second;
};

TEST(TableChecker, RowsAreThoseOfMatchDefinitionsInOrderOnAnyNumberOfJobs) {
    TableLoad load = LoadTestTable();
    ASSERT_TRUE(load.table);
    CollectingSink quiet;
    std::vector<std::vector<LineResult>> expected;
    {
        auto list = Corpus(1500);
        for (const auto& m : list->items) {
            std::vector<LineResult> r(CountMonitorMessageLines(load.table.get()), LineResult{});
            MatchDefinitions(*m, load.table.get(), pattern::CompileConfig{TestText().codePage}, r,
                             quiet, TestText().Strings());
            expected.push_back(r);
        }
    }
    for (unsigned jobs : {1u, 3u, 8u}) {
        for (std::size_t tables : {1u, 2u}) {
            CollectingSink sink;
            TableChecker checker(load.table.get(), TestText(), sink);
            TableChecker again(load.table.get(), TestText(), sink);
            checker.SetJobs(jobs);
            again.SetJobs(jobs);
            ListMessageStream stream(Corpus(1500));
            Collect collect;
            std::vector<TableChecker*> checkers = {&checker};
            if (tables == 2) checkers.push_back(&again);
            CheckStream(stream, checkers, collect, 7);
            ASSERT_EQ(collect.rows.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(collect.indexes[i], static_cast<int>(i)) << jobs;
                ASSERT_EQ(collect.rows[i], expected[i]) << "jobs " << jobs << " message " << i;
                if (tables == 2) {
                    ASSERT_EQ(collect.second[i], expected[i]);
                }
            }
            // Line 60's pattern does not compile: told once per table, not
            // once per message.
            EXPECT_EQ(sink.ids.size(), tables) << jobs;
        }
    }
}

TEST(TableChecker, ATableWithoutLinesGivesEmptyRows) {
    CollectingSink sink;
    TableChecker checker(nullptr, TestText(), sink);
    std::vector<LineResult> results(3);
    checker.Check(*TestMessage("x"), results);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(checker.Defnums().empty());
}

}  // namespace
