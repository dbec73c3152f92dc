// Puts the message record into one interface language for a test and back.
#pragma once

#include <gtest/gtest.h>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

class EnglishMode : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveCodePage(CODEPAGE_WINDOWS_1252);
        SetResourceLanguage(UiLanguage::English);
        SetMessageLanguageMode(0);
    }
    void TearDown() override {
        SetActiveCodePage(CODEPAGE_WINDOWS_1252);
        SetResourceLanguage(UiLanguage::English);
        SetMessageLanguageMode(0);
    }
};

// The Japanese interface on a Shift-JIS system.
class JapaneseMode : public EnglishMode {
protected:
    void SetUp() override {
        SetActiveCodePage(CODEPAGE_SHIFT_JIS);
        SetResourceLanguage(UiLanguage::Japanese);
        SetMessageLanguageMode(1);
    }
};

// Shift-JIS spellings used across the tests.
inline const char kSjisInfo[] = "\x8f\xee\x95\xf1";           // 情報
inline const char kSjisWarning[] = "\x8c\x78\x8d\x90";        // 警告
inline const char kSjisError[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
inline const char kSjisStop[] = "\x92\xe2\x8e\x7e";           // 停止
