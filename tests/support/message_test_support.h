// Puts the message record into one interface language for a test and back.
#pragma once

#include <gtest/gtest.h>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/test_text.h"

class EnglishMode : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
    void TearDown() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
};

// The Japanese interface on a Shift-JIS system.
class JapaneseMode : public EnglishMode {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_SHIFT_JIS);
        SetTestLanguage(UiLanguage::Japanese);
        SetTestLanguage(UiLanguage::Japanese);
    }
};

// Shift-JIS spellings used across the tests.
inline const char kSjisInfo[] = "\x8f\xee\x95\xf1";           // 情報
inline const char kSjisWarning[] = "\x8c\x78\x8d\x90";        // 警告
inline const char kSjisError[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
inline const char kSjisStop[] = "\x92\xe2\x8e\x7e";           // 停止
