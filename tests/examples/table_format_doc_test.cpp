// docs/table-format.md: every example file in it loads, and together the
// examples of each format show every condition kind and every action kind,
// so a reader who copies them starts from files that work.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definitions/csv_reader.h"
#include "definitions/load_message.h"
#include "definitions/text_reader.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

struct Example {
    std::string kind;  // the fence's info string: abevtact or csv
    std::string text;
    int line = 0;  // line of the opening fence in the document
};

std::vector<Example> DocumentExamples(const std::string& page = "table-format.md") {
    std::ifstream in(std::string(VEXORIN_SOURCE_DIR) + "/docs/" + page);
    std::vector<Example> examples;
    std::string line;
    Example* open = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (open == nullptr && (line == "```abevtact" || line == "```csv")) {
            examples.push_back({line.substr(3), "", number});
            open = &examples.back();
        } else if (open != nullptr && line == "```") {
            open = nullptr;
        } else if (open != nullptr) {
            open->text += line + "\n";
        }
    }
    return examples;
}

std::string WriteTemp(const std::string& text) {
    char name[] = "/tmp/vexorin-doc-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return name;
}

struct Kinds {
    std::set<int> conditions;       // EVNTTYPE of every definition
    std::set<std::size_t> actions;  // variant index of every action body
};

void Collect(const DefinitionTable& table, Kinds& kinds) {
    for (const EvntActDef& def : table.definitions) {
        kinds.conditions.insert(def.EVNTTYPE);
        for (const ActDef& action : def.actions) {
            kinds.actions.insert(action.body.index());
        }
    }
}

const std::set<int> kEveryCondition{1, 2, 3};
std::set<std::size_t> EveryAction() {
    std::set<std::size_t> all;
    for (std::size_t i = 0; i < std::variant_size_v<ActionBody>; ++i) all.insert(i);
    return all;
}

TEST(TableFormatDoc, EveryExampleLoadsAndTheyShowEveryKind) {
    std::vector<Example> examples = DocumentExamples();
    ASSERT_GE(examples.size(), 4u) << "the document's example blocks were not found";
    Kinds text, csv;
    int csvFiles = 0;
    for (const Example& e : examples) {
        std::string path = WriteTemp(e.text);
        TableLoad load =
            e.kind == "csv" ? ReadCsvDefinitionFile(path) : ReadTextDefinitionFile(path);
        std::remove(path.c_str());
        ASSERT_GE(load.code, 0) << "example at line " << e.line << " of docs/table-format.md: code "
                                << load.code
                                << (load.details.empty() ? "" : "\n" + load.details[0]);
        ASSERT_NE(load.table, nullptr);
        EXPECT_FALSE(load.table->definitions.empty()) << "example at line " << e.line;
        if (e.kind == "csv") {
            ++csvFiles;
            if (csvFiles == 1) Collect(*load.table, csv);  // the current layout
        } else {
            Collect(*load.table, text);
        }
    }
    EXPECT_EQ(text.conditions, kEveryCondition);
    EXPECT_EQ(text.actions, EveryAction());
    EXPECT_EQ(csv.actions, EveryAction());
    EXPECT_EQ(csvFiles, 2);  // the current and the earlier layout
}

// The continuation row of the CSV example adds a second mail recipient.
TEST(TableFormatDoc, CsvContinuationRowAddsARecipient) {
    for (const Example& e : DocumentExamples()) {
        if (e.kind != "csv") continue;
        std::string path = WriteTemp(e.text);
        TableLoad load = ReadCsvDefinitionFile(path);
        std::remove(path.c_str());
        ASSERT_EQ(load.code, 0);
        ASSERT_EQ(load.table->definitions.size(), 2u);
        const EvntActDef& second = load.table->definitions[1];
        EXPECT_EQ(second.DEFNUM, 20u);
        for (const ActDef& a : second.actions) {
            if (const ActMail* mail = std::get_if<ActMail>(&a.body)) {
                EXPECT_EQ(mail->ADDRNUM, 2);
                return;
            }
        }
        ADD_FAILURE() << "no mail action in definition 20";
    }
}

// The error the page shows is the one the tool prints for its example with
// the mail address's length miscounted.
TEST(TableFormatDoc, TheErrorShownIsTheErrorPrinted) {
    const StringTable& english = StringTable::Of(UiLanguage::English, ActiveCodePage());
    std::vector<Example> examples = DocumentExamples();
    ASSERT_GE(examples.size(), 2u);
    std::string text = examples[1].text;
    const std::string good = "ADDR 2 2 15 pay@example.com";
    const std::size_t at = text.find(good);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, good.size(), "ADDR 2 2 16 pay@example.com");
    const std::string path = WriteTemp(text);
    TableLoad load = ReadTextDefinitionFile(path);
    std::remove(path.c_str());
    ASSERT_LT(load.code, 0);

    std::ifstream in(std::string(VEXORIN_SOURCE_DIR) + "/docs/table-format.md");
    std::vector<std::string> shown;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    vexorin-check: shop/abevtact", 0) == 0) shown.push_back(line.substr(4));
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "vexorin-check: " + DescribeLoadFault(english, "shop/abevtact", load));
    EXPECT_EQ(shown[1], "vexorin-check: " + DescribeLoadCode(english, "shop/abevtact", false, load.code));
}

// The Japanese page carries the same example files, byte for byte.
TEST(TableFormatDoc, JapanesePageHasTheSameExamples) {
    std::vector<Example> en = DocumentExamples();
    std::vector<Example> ja = DocumentExamples("table-format.ja.md");
    ASSERT_EQ(ja.size(), en.size());
    for (std::size_t i = 0; i < en.size(); ++i) {
        EXPECT_EQ(ja[i].kind, en[i].kind);
        EXPECT_EQ(ja[i].text, en[i].text) << "example " << i + 1;
    }
}

}  // namespace
