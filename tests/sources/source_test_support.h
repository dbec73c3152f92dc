// Shared pieces of the message-source tests: a message sink that records the
// string ids it is shown, and a fixture that fixes the language, code page
// and date order and gives each test a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "sources/msg_reader.h"
#include "sources/read_msg_list.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

class SourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Numeric dates month first in English, year first in Japanese.
        ::setenv("LC_ALL", "C", 1);
        UseEnglish();
    }
    void TearDown() override { UseEnglish(); }

    static void UseEnglish() {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
    static void UseJapanese() {
        SetTestCodePage(CODEPAGE_SHIFT_JIS);
        SetTestLanguage(UiLanguage::Japanese);
        SetTestLanguage(UiLanguage::Japanese);
    }

    std::string Write(const std::string& content, const std::string& name = "source.log") {
        return dir.Write(name, content);
    }

    TempDir dir;
    CollectingSink sink;
};

// Shows the notices of a read on `sink`, as the callers of the readers do,
// and hands back its list.
inline std::unique_ptr<ReadMsgList> Shown(SourceRead read, CollectingSink& sink) {
    for (const ReadNotice& notice : read.notices) {
        sink.ids.push_back(notice.stringId);
    }
    return std::move(read.list);
}

// For sources whose times are shown in local time: the zone is UTC during
// each test, whatever the machine's.
class UtcSourcesTest : public SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        ::unsetenv("TZ");
        ::tzset();
        SourcesTest::TearDown();
    }

    // Reads the whole source; the string ids of its notices go to the sink.
    std::unique_ptr<ReadMsgList> ReadAll(MsgReader& reader) { return Shown(reader.Read(), sink); }
};

// The whole message texts of a list, in order.
inline std::vector<std::string> MessageTexts(const ReadMsgList& list) {
    std::vector<std::string> texts;
    for (const auto& item : list.items) {
        texts.push_back(item->m_message);
    }
    return texts;
}

// Every record's m_index is its position.
inline void ExpectIndexesInOrder(const ReadMsgList& list) {
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        EXPECT_EQ(list.items[i]->m_index, static_cast<int>(i));
    }
}
