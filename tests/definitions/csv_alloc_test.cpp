// A CSV load that runs out of memory anywhere reports it and keeps nothing.
#include <gtest/gtest.h>

#include "tests/definitions/csv_test_files.h"
#include "tests/support/alloc_fault.h"

namespace {

using namespace csv_test;

// Both lambdas work on the locals above through references: the first runs one load and copies out
// what matters, the second judges that copy once told whether the run had a failed allocation. The
// TableLoad itself is gone by then, so the table and its definitions have to be read inside the
// first lambda.
void ExpectEveryAllocationFailureReported(const std::string& content, std::size_t definitions) {
    TempDir dir;
    std::string path = dir.Write("table.csv", content);
    int code = 0;
    bool hadTable = false;
    std::size_t count = 0;
    std::vector<std::string> details;
    long failures = alloc_fault::ForEachAllocation(
        [&] {
            TableLoad load = ReadCsvDefinitionFile(path);
            code = load.code;
            hadTable = load.table != nullptr;
            // The table pointer is null after a failed load, so the size is taken behind the check
            // and a missing table counts as 0 definitions.
            count = hadTable ? load.table->definitions.size() : 0;
            details = std::move(load.details);
        },
        [&](bool failed) {
            if (failed) {
                EXPECT_EQ(code, LOAD_NO_MEMORY);
                EXPECT_FALSE(hadTable);
                // An out-of-memory load may come back without any detail text, and that is
                // accepted. If there is text, it has to be exactly this one line, with no leftover
                // message from the part that had already been read.
                if (!details.empty()) {
                    EXPECT_EQ(details, std::vector<std::string>{"ERROR: Insufficient memory."});
                }
            } else {
                // The text after the check is built from details[0], which exists only if the list
                // is not empty, hence the guard.
                EXPECT_EQ(code, 0) << (details.empty() ? "" : details[0]);
                EXPECT_EQ(count, definitions);
            }
        });
    // Guards against a run that proves nothing: if hardly any allocation had been made to fail,
    // the checks above would pass without having tested the error paths.
    EXPECT_GT(failures, 10);
}

TEST(CsvAllocation, CurrentLayoutLoadSurvivesEveryFailedAllocation) {
    // Texts of 30 characters and more exceed the inline buffer of the usual std::string
    // implementations, so copying them allocates and adds failure points. The columns switch on
    // many kinds of action for the same reason.
    std::string rows =
        CurrentRow("1", {{3, std::string(40, 'h')},
                         {11, "1"},
                         {12, "1"},
                         {13, "calendar"},
                         {14, "0900-1800"},
                         {24, "2"},
                         {25, "1"},
                         {26, std::string(30, 'p')},
                         {27, "id"},
                         {29, "1"},
                         {30, std::string(60, 'm')},
                         {31, "1"},
                         {32, "2"},
                         {33, "mail"},
                         {35, "E"},
                         {37, std::string(100, 'b')},
                         {42, "1"},
                         {43, "2"},
                         {44, "u"},
                         {47, "1"},
                         {48, "B"},
                         {54, "d"},
                         {55, "1"},
                         {56, "INFO"},
                         {57, std::string(50, 't')},
                         {58, "1"},
                         {59, "prog"},
                         {63, "1"},
                         {64, "host"},
                         {65, "cmd"},
                         {67, "1"},
                         {68, "c"},
                         {69, "h"},
                         {70, "m"}}) +
        CurrentRow("1", {{25, "2"}, {26, std::string(30, 'q')}, {28, "e"}, {54, "d2"}}) +
        "#comment\r\n" + CurrentRow(";2", {{2, "1"}, {4, std::string(40, 's')}, {81, "2"}});
    // Two definitions are expected from three rows: both rows numbered 1 merge into one, and the
    // row after the comment line gives the second.
    ExpectEveryAllocationFailureReported(CurrentFile("V3.00", rows), 2);
}

TEST(CsvAllocation, EarlierLayoutLoadSurvivesEveryFailedAllocation) {
    // Text columns carry their own quotes in this layout, while numbers are written bare. The body
    // in column 37 also holds a line break, so a quoted field that spans lines is loaded under
    // failing allocations too.
    std::string rows =
        EarlierRow("1", {{3, "\"" + std::string(40, 'h') + "\""},
                         {24, "1"},
                         {25, "1"},
                         {26, "\"" + std::string(30, 'p') + "\""},
                         {27, "\"i\""},
                         {29, "1"},
                         {31, "1"},
                         {32, "2"},
                         {33, "\"m\""},
                         {35, "2"},
                         {37, "\"a\n" + std::string(40, 'b') + "\""},
                         {46, "1"},
                         {47, "2"},
                         {65, "1"},
                         {66, "\"c\""},
                         {67, "\"h\""},
                         {68, "\"m\""}}) +
        EarlierRow("1", {{25, "2"}, {26, "\"" + std::string(30, 'q') + "\""}, {28, "\"e\""}}) +
        EarlierRow("2", {{2, "2"}, {3, "\"" + std::string(40, 'l') + "\""}});
    ExpectEveryAllocationFailureReported(EarlierFile("V2.50", rows), 2);
}

}  // namespace
