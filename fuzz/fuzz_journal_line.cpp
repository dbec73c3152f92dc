// Journal entries: whatever bytes their fields hold (split from the input at
// NUL bytes: time, host, tag, pid, message), the syslog line made of an entry
// is one line, the syslog reader makes exactly one message of it, and the
// journal source's step from line to message makes the same message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_source_support.h"
#include "platform/string_table.h"
#include "sources/journal_reader.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"
#include "sources/syslog_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const int codePage = CODEPAGE_UTF8;
    JournalEntryFields entry;
    for (int i = 0; i < 8; ++i) entry.realtimeUsec = (entry.realtimeUsec << 8) | data[i];
    // Times of the journal: up to the year 9999.
    entry.realtimeUsec %= 253402300799000000ULL;
    std::vector<std::string> parts(1);
    for (size_t i = 8; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 4) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    parts.resize(4);
    entry.hostname = parts[0].substr(0, 64);  // a host name has at most 64 bytes
    entry.identifier = parts[1];
    entry.pid = parts[2];
    entry.message = parts[3];
    // Journal fields hold no line breaks in host, tag or pid; the message
    // may, and its line must still be one.
    for (std::string* field : {&entry.hostname, &entry.identifier, &entry.pid}) {
        for (char& c : *field) {
            if (c == '\n' || c == '\r' || c == ' ' || c == '\t') c = '_';
        }
    }
    const std::string line = JournalSyslogLine(entry);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
        __builtin_trap();
    }
    std::FILE* file = ::fmemopen(const_cast<char*>(line.data()), line.size(), "rb");
    if (file == nullptr) return 0;
    const TextContext context = MakeTextContext(UiLanguage::English, codePage);
    SyslogReader reader(context, "journal");
    std::unique_ptr<ReadMsgList> list = reader.ReadFrom(file).list;
    std::fclose(file);
    if (!list || list->size() != 1) __builtin_trap();
    // The journal source makes its message of the line as the file reader
    // does: cut to the longest line read, then the same one-line step.
    const std::string_view taken =
        std::string_view(line).substr(0, WholeCharsPrefix(CODEPAGE_UTF8, line, kSourceLineLimit));
    ReadNotices notices;
    std::unique_ptr<CCheckMessage> message =
        ParseSyslogLine(taken, context, context.Text(IDS_EVENTTYPE_SYSTEM), notices);
    if (!message || message->m_message != list->items[0]->m_message ||
        message->m_host.Name() != list->items[0]->m_host.Name() ||
        message->m_occurred.Text() != list->items[0]->m_occurred.Text()) {
        __builtin_trap();
    }
    return 0;
}
