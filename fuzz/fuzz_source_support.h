// Shared by the fuzz targets of the message-source readers: the first byte
// chooses the interface language and code page, the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/text_context.h"
#include "sources/file_source.h"
#include "sources/msg_reader.h"
#include "sources/read_msg_list.h"

struct FuzzSource {
    int languageMode = 0;
    TextContext context;        // of the language, in its code page
    std::FILE* file = nullptr;  // over the bytes after the first; null when there are none
};

inline FuzzSource OpenFuzzSource(const uint8_t* data, size_t size) {
    FuzzSource source;
    if (size < 2) {
        return source;
    }
    source.languageMode = data[0] & 1;
    const int codePage = source.languageMode == 1 ? CODEPAGE_SHIFT_JIS
                         : (data[0] & 2) != 0     ? CODEPAGE_UTF8
                                                  : CODEPAGE_WINDOWS_1252;
    const UiLanguage language =
        source.languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English;
    source.context = MakeTextContext(language, codePage);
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

// Reads the file whole, then once more a batch at a time (the batch size
// from the first byte): both readings give the same messages and notices.
inline void CheckFuzzRead(FileMsgReader& reader, const FuzzSource& source, const uint8_t* data,
                          size_t size) {
    const SourceRead whole = reader.ReadFrom(source.file);
    CheckFuzzList(whole);
    std::FILE* again = ::fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (again == nullptr) {
        return;
    }
    SourceOpen open = reader.OpenFrom(again);
    if (open.stream) {
        const std::size_t max = 1 + (data[0] >> 2) % 5;
        std::vector<std::string> texts;
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        while (open.stream->Next(batch, max)) {
            for (const auto& m : batch) {
                if (m->m_index != static_cast<int>(texts.size())) __builtin_trap();
                texts.push_back(m->m_message);
            }
        }
        const ReadNotices& notices = open.stream->Notices();
        if (notices.size() != whole.notices.size()) __builtin_trap();
        for (std::size_t i = 0; i < notices.size(); ++i) {
            if (notices[i].stringId != whole.notices[i].stringId) __builtin_trap();
        }
        if (open.stream->Discarded() != (whole.list == nullptr)) __builtin_trap();
        if (whole.list) {
            if (texts.size() != whole.list->items.size()) __builtin_trap();
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i] != whole.list->items[i]->m_message) __builtin_trap();
            }
        }
    }
    open.stream.reset();
    std::fclose(again);
}
