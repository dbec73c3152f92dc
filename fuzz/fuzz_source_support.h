// Shared by the fuzz targets of the message-source readers: the first byte
// chooses the interface language and code page, the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "checking/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "sources/msg_reader.h"
#include "sources/read_msg_list.h"

struct FuzzSource {
    int languageMode = 0;
    std::FILE* file = nullptr;  // over the bytes after the first; null when there are none
};

inline FuzzSource OpenFuzzSource(const uint8_t* data, size_t size) {
    FuzzSource source;
    if (size < 2) {
        return source;
    }
    source.languageMode = data[0] & 1;
    // Switching re-converts the string table, so only on a change.
    const int codePage = source.languageMode == 1 ? CODEPAGE_SHIFT_JIS
                         : (data[0] & 2) != 0     ? CODEPAGE_UTF8
                                                  : CODEPAGE_WINDOWS_1252;
    const UiLanguage language =
        source.languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English;
    if (ActiveCodePage() != codePage || ResourceLanguage() != language) {
        SetActiveCodePage(codePage);
        SetResourceLanguage(language);
    }
    SetMessageLanguageMode(source.languageMode);
    source.file = ::fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    return source;
}

// Every record the reader returns is whole and numbered in order, and it has
// no more to say than a read that stops at its first fault can.
inline void CheckFuzzList(const SourceRead& read) {
    if (read.notices.size() > 3) {
        __builtin_trap();
    }
    const std::unique_ptr<ReadMsgList>& list = read.list;
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const CCheckMessage& m = *list->items[i];
        if (m.m_index != static_cast<int>(i) || m.m_message.size() > kMessageTextLimit) {
            __builtin_trap();
        }
    }
}
