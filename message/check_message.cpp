/*
 * Breaks raw message text into label, error type and body, and fills the fields of a CCheckMessage
 * from it. SetMonitorMessage and SetEventLogMessage both cut their text to kMessageTextLimit and
 * pass it to SetMessageAndSplit, which runs SplitMessageText and stores the parts the mask
 * selects. Splitting removes a message-ID tag, then looks for an error-type prefix from a table
 * chosen by code page and language. The display mode is derived from the stored error type, so the
 * split has to come first. AttributeListTexts turns the finished fields into display strings.
 */
#include "message/check_message.h"

#include "message/message_strings.h"
#include "platform/codepage.h"
#include "platform/text_context.h"

namespace {

// A message kept in a list holds its texts without spare capacity: a text
// cut out of a longer one would otherwise keep the longer one's buffer.
// (A copy rather than shrink_to_fit, which hides a failed allocation.)
void KeepTight(std::string& text) {
    if (text.capacity() > text.size()) {
        std::string tight(text.data(), text.size());
        // The swap hands the oversized buffer to `tight`, which frees it at the end of the block.
        text.swap(tight);
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the character at i: 2 for a lead byte with a byte after it.
std::size_t CharLength(std::string_view text, std::size_t i, int codePage) {
    // A lead byte that ends the text counts as one byte, so a walk by this length never steps past
    // the end.
    return IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(text[i])) && i + 1 < text.size()
               ? 2
               : 1;
}

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view what) {
    // The bound is tested first because substr throws when `at` lies beyond the end; at the end
    // itself it gives an empty view, which matches no non-empty `what`.
    return at <= text.size() && text.substr(at).substr(0, what.size()) == what;
}

// Removes a message-ID tag («[ID 123 facility.level]») from the work text:
// a tag at the very start goes together with the "] " after it; a later one
// from its leading blank through the "]", so the blank after it remains.
void StripMessageIdTag(std::string& work, int codePage) {
    // `tagStart` stays 0 for a tag at the start. Text with no "] " after an opened tag is left as
    // it is, including when the "]" is its last byte.
    std::size_t i = 0;
    std::size_t tagStart = 0;
    bool seen = false;
    if (StartsWithAt(work, 0, "[ID ") && work.size() > 4 && IsDigit(work[4])) {
        seen = true;
        i = 5;
    }
    while (i < work.size()) {
        // The digit after "[ID " is required, so other bracketed text is not taken for a tag. A
        // second opening before the first "] " moves the start of the cut to itself.
        if (StartsWithAt(work, i, " [ID ") && i + 5 < work.size() && IsDigit(work[i + 5])) {
            tagStart = i;
            seen = true;
            i += 6;
        }
        if (seen && StartsWithAt(work, i, "] ")) {
            if (tagStart == 0) {
                work.erase(0, i + 2);
            } else {
                // In "su: [ID 12 a.b] up" the cut runs from the blank at 3 through the "]" and
                // leaves "su: up".
                work.erase(tagStart, i + 1 - tagStart);
            }
            return;
        }
        // Stepping over " [ID 1" may have reached the end, where there is no byte left for
        // CharLength to read.
        if (i < work.size()) {
            i += CharLength(work, i, codePage);
        }
    }
}

// The first match in table order wins, and the comparison is case-sensitive: "Error:" and "ERROR:"
// are found, "error:" is not.
const ErrorTypePrefix* PrefixAt(const std::vector<ErrorTypePrefix>& table, std::string_view text,
                                std::size_t at) {
    for (const ErrorTypePrefix& entry : table) {
        if (StartsWithAt(text, at, entry.prefix)) {
            return &entry;
        }
    }
    return nullptr;
}

// What follows a prefix at `at`: the kind, and the body after the prefix and
// the one character after it (normally the blank).
void TakeErrorTypeAndBody(std::string_view work, std::size_t at, const ErrorTypePrefix& entry,
                          int codePage, int& errorType, std::string& body) {
    errorType = entry.kind;
    std::size_t after = at + entry.prefix.size();
    // When the prefix ends the text, `body` keeps the value the caller gave it, so callers should
    // pass it in empty.
    if (after < work.size()) {
        body.assign(work.substr(after + CharLength(work, after, codePage)));
    }
}

struct PrefixSpelling {
    const char* shiftJis;
    const char* utf8;
    int kind;
};

const PrefixSpelling kJapanesePrefixes[] = {
    {"\x8f\xee\x95\xf1:", "\xe6\x83\x85\xe5\xa0\xb1:", 1},                      // 情報:
    {"\x8c\x78\x8d\x90:", "\xe8\xad\xa6\xe5\x91\x8a:", 2},                      // 警告:
    {"\x83\x47\x83\x89\x81\x5b:", "\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc:", 3},  // エラー:
    {"\x92\xe2\x8e\x7e:", "\xe5\x81\x9c\xe6\xad\xa2:", 4},                      // 停止:
};

const PrefixSpelling kEnglishPrefixes[] = {
    {":", ":", 0},
    {"INFO:", "INFO:", 1},
    {"Information:", "Information:", 1},
    {"WARNING:", "WARNING:", 2},
    {"Warning:", "Warning:", 2},
    {"ERROR:", "ERROR:", 3},
    {"Error:", "Error:", 3},
    {"HALT:", "HALT:", 4},
    {"Stop:", "Stop:", 4},
};

// The Japanese spellings are added only for Shift_JIS and UTF-8; with any other code page a
// Japanese table equals the English one. The English spellings are the same bytes in both columns,
// so either column serves every code page.
std::vector<ErrorTypePrefix> BuildPrefixTable(bool japanese, int codePage) {
    std::vector<ErrorTypePrefix> table;
    if (japanese) {
        for (const PrefixSpelling& p : kJapanesePrefixes) {
            if (codePage == CODEPAGE_SHIFT_JIS) {
                table.push_back({p.shiftJis, p.kind});
            } else if (codePage == CODEPAGE_UTF8) {
                table.push_back({p.utf8, p.kind});
            }
        }
    }
    for (const PrefixSpelling& p : kEnglishPrefixes) {
        table.push_back({p.shiftJis, p.kind});
    }
    return table;
}

}  // namespace

const std::vector<ErrorTypePrefix>& ErrorTypePrefixTable(const TextContext& context) {
    // Every table the record can use, built together on first use and
    // read-only after.
    static const std::vector<ErrorTypePrefix> tables[] = {
        BuildPrefixTable(false, CODEPAGE_WINDOWS_1252), BuildPrefixTable(true, CODEPAGE_WINDOWS_1252),
        BuildPrefixTable(false, CODEPAGE_SHIFT_JIS),    BuildPrefixTable(true, CODEPAGE_SHIFT_JIS),
        BuildPrefixTable(false, CODEPAGE_UTF8),         BuildPrefixTable(true, CODEPAGE_UTF8),
    };
    // The index must follow the order of the array above: two tables per code page, English first.
    // Japanese UTF-8 gives 2 * 2 + 1 = 5. A code page other than Shift_JIS and UTF-8 uses the
    // first pair.
    const int page = context.codePage == CODEPAGE_SHIFT_JIS ? 1
                     : context.codePage == CODEPAGE_UTF8    ? 2
                                                            : 0;
    return tables[page * 2 + (context.Japanese() ? 1 : 0)];
}

// Shortens `text` to at most `limit` bytes without splitting a double-byte character. With limit 5
// and a two-byte character starting at 4, the step would end at 6, so the text is cut to 4 bytes.
void CutToByteLimit(std::string& text, std::size_t limit, int codePage) {
    if (text.size() <= limit) {
        return;
    }
    std::size_t i = 0;
    while (i < limit) {
        std::size_t step = CharLength(text, i, codePage);
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    text.resize(i);
}

// Maps an error-type kind to a display mode. The result 0 means there is none for this kind, and
// DeriveDisplayMode then leaves the mode alone.
int DisplayModeForErrorType(int kind) {
    switch (kind) {
        case 0:
            return 2;
        case 1:
            return 3;
        case 2:
            return 4;
        case 3:
            return 2;
        case 4:
            return 1;
        default:
            return 0;
    }
}

void SplitMessageText(const TextContext& context, std::string_view text, std::string& label,
                      int& errorType, std::string& body) {
    // Empty text leaves all three outputs untouched, so the caller must have initialised them.
    if (text.empty()) {
        return;
    }
    const int codePage = context.codePage;
    const std::vector<ErrorTypePrefix>& prefixes = ErrorTypePrefixTable(context);
    std::string work(text);
    // The limit applies before the tag is removed, so the tag's bytes count towards it.
    CutToByteLimit(work, kMessageTextLimit, codePage);
    StripMessageIdTag(work, codePage);

    // «ERROR: body»: an error type with no label.
    if (const ErrorTypePrefix* entry = PrefixAt(prefixes, work, 0)) {
        TakeErrorTypeAndBody(work, 0, *entry, codePage, errorType, body);
        label.clear();
        return;
    }

    // «label: ERROR: body»: the first ": " within the first 256 bytes that an
    // error-type prefix follows ends the label.
    for (std::size_t p = 1; p <= kLabelLimit && p + 1 < work.size(); ++p) {
        if (work[p] != ':' || work[p + 1] != ' ') {
            continue;
        }
        const ErrorTypePrefix* entry = PrefixAt(prefixes, work, p + 2);
        if (entry == nullptr) {
            continue;
        }
        TakeErrorTypeAndBody(work, p + 2, *entry, codePage, errorType, body);
        std::string candidate = work.substr(0, p + 2);
        // Drop a syslog program tag such as «prog[123]: » before the label.
        if (candidate.size() >= 4) {
            // Searches backwards from the last place where a digit and "]: " still fit, so the
            // last such tag decides. "prog[123]: disk: " matches at the 3, index 7, and erasing 11
            // bytes leaves "disk: ".
            for (std::size_t j = candidate.size() - 4 + 1; j-- > 0;) {
                if (IsDigit(candidate[j]) && candidate.compare(j + 1, 3, "]: ") == 0) {
                    candidate.erase(0, j + 4);
                    break;
                }
            }
        }
        // The candidate may be empty by now, when the program tag was all that stood before the
        // prefix; the label is then empty too.
        if (candidate.size() > 2 && candidate.compare(candidate.size() - 2, 2, ": ") == 0) {
            candidate.resize(candidate.size() - 2);
        }
        label = std::move(candidate);
        return;
    }

    // Without a prefix the whole work text is the body, already cut and without its message-ID
    // tag.
    label.clear();
    errorType = 0;
    body = std::move(work);
}

// Splits `message` and stores the parts named in `mask`. The full message, message-ID tag
// included, is stored as soon as any of the text, label or error-type bits is set.
void CCheckMessage::SetMessageAndSplit(const TextContext& context, std::string message,
                                       unsigned mask) {
    std::string label;
    std::string body;
    int kind = 0;
    // The split must come before `message` is moved from below; its results are strings of their
    // own and don't refer to it.
    SplitMessageText(context, message, label, kind, body);
    if (mask & (MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE)) {
        m_message = std::move(message);
        KeepTight(m_message);
    }
    if (mask & MSGSET_LABEL) {
        m_label = std::move(label);
        KeepTight(m_label);
    }
    if (mask & MSGSET_ERRTYPE) {
        m_errorType.Set(kind);
    }
    if (mask & MSGSET_TEXT) {
        m_text = std::move(body);
        KeepTight(m_text);
    }
}

void CCheckMessage::SetMonitorMessage(const TextContext& context, std::string& text,
                                      const COccurredTime* time, const std::string& host,
                                      int hostIsLocal, unsigned mask) {
    // This shortens the caller's own string, as `text` is a non-const reference.
    CutToByteLimit(text, kMessageTextLimit, context.codePage);
    SetMessageAndSplit(context, text, mask);
    ApplyTimeAndHost(time, host, hostIsLocal, mask);
    if (mask & MSGSET_DISPMODE) {
        // Reads m_errorType, which the split has just set if MSGSET_ERRTYPE is in the mask;
        // otherwise the mode follows the error type stored earlier.
        DeriveDisplayMode();
    }
    if (mask & MSGSET_EVENTTYPE) {
        m_eventType.Set(CEventTypeValue::STATE_UNKNOWN, nullptr);
    }
    if (mask & MSGSET_MSGTYPE) {
        m_messageType.SetMessageType(4);
    }
    if (mask & MSGSET_NUMBER) {
        m_messageNumber.SetMessageNumber(0);
    }
}

void CCheckMessage::SetMonitorMessage(const TextContext& context, std::string_view text,
                                      const COccurredTime* time, const std::string& host,
                                      int hostIsLocal, unsigned mask) {
    std::string copy(text);
    // `copy` is a non-const std::string, so this picks the overload above, and the cut to the
    // limit touches only the copy.
    SetMonitorMessage(context, copy, time, host, hostIsLocal, mask);
}

void CCheckMessage::SetEventLogMessage(const TextContext& context, const std::string& source,
                                       const std::string& category, const std::string& description,
                                       const std::string& host, const COccurredTime* time,
                                       int eventId, int eventType, int logKind, int hostIsLocal,
                                       unsigned mask) {
    // The error type is set before the text is built because its display name goes into that text.
    if (mask & MSGSET_ERRTYPE) {
        int kind = 0;
        switch (eventType) {
            case EVENTTYPE_SUCCESS:
            case EVENTTYPE_ERROR:
            case EVENTTYPE_AUDIT_FAILURE:
                kind = 3;
                break;
            case EVENTTYPE_WARNING:
                kind = 2;
                break;
            case EVENTTYPE_INFORMATION:
            case EVENTTYPE_AUDIT_SUCCESS:
                kind = 1;
                break;
            default:
                kind = 0;
                break;
        }
        m_errorType.Set(kind);
    }

    // The text is laid out so that SplitMessageText can take it apart again. If the display name
    // is "ERROR", source "Disk", event 7 and description "bad block" give "AP:Disk: ERROR: 7:bad
    // block", hence label "AP:Disk" and body "7:bad block". A log kind other than application and
    // security counts as system.
    std::string built = logKind == LOGKIND_APPLICATION ? "AP:"
                        : logKind == LOGKIND_SECURITY  ? "SE:"
                                                       : "SY:";
    if (!source.empty()) {
        built += source;
        built += ':';
    }
    built += ' ';
    built += m_errorType.DisplayName(context.Strings());
    built += ": ";
    // An event ID of -1 means none and is left out; 0 is written like any other number.
    if (eventId != -1) {
        built += std::to_string(eventId);
        built += ':';
    }
    if (!category.empty()) {
        built += category;
        built += ':';
    }
    built += description;
    CutToByteLimit(built, kMessageTextLimit, context.codePage);
    // With MSGSET_ERRTYPE the split sets m_errorType a second time, from the prefix it finds in
    // the built text.
    SetMessageAndSplit(context, std::move(built), mask);
    ApplyTimeAndHost(time, host, hostIsLocal, mask);
    if (mask & MSGSET_MSGTYPE) {
        m_messageType.SetMessageType(4);
    }
    if (mask & MSGSET_NUMBER) {
        m_messageNumber.SetMessageNumber(0);
    }
    if (mask & MSGSET_DISPMODE) {
        // Success has kind 3 above, which would derive mode 2, so its mode 1 is set directly.
        if (eventType == EVENTTYPE_SUCCESS) {
            m_displayMode.SetDisplayMode(1);
        } else {
            DeriveDisplayMode();
        }
    }
    if (mask & MSGSET_EVENTTYPE) {
        const int id = logKind == LOGKIND_APPLICATION ? IDS_LOG_APPLICATION
                       : logKind == LOGKIND_SECURITY  ? IDS_LOG_SECURITY
                                                      : IDS_LOG_SYSTEM;
        m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, context.Text(id));
    }
}

void CCheckMessage::DeriveDisplayMode() {
    const int mode = DisplayModeForErrorType(m_errorType.Kind());
    if (mode != 0) {
        m_displayMode.SetDisplayMode(mode);
    }
}

void CCheckMessage::ApplyTimeAndHost(const COccurredTime* time, const std::string& host,
                                     int hostIsLocal, unsigned mask) {
    // A null time keeps the stored one even when its bit is set, whereas an empty host below
    // replaces the stored host with the unknown state.
    if ((mask & MSGSET_TIME) && time != nullptr) {
        m_occurred = *time;
    }
    if (mask & MSGSET_HOST) {
        if (host.empty()) {
            m_host.Set(CHostValue::STATE_UNKNOWN, std::string(), 0);
        } else {
            m_host.Set(CHostValue::STATE_SPECIFIED, host, hostIsLocal);
        }
    }
}

std::array<std::string, 9> AttributeListTexts(const StringTable& strings,
                                              const CCheckMessage* message) {
    // A null message gives nine empty strings. Otherwise the positions are fixed by the order
    // below, and callers that index the array depend on it.
    if (message == nullptr) {
        return {};
    }
    return {message->m_label,
            message->m_errorType.Name(strings),
            message->m_text,
            message->m_occurred.Text(),
            message->m_host.DisplayText(strings),
            message->m_eventType.Text(),
            message->m_displayMode.Text(strings),
            message->m_messageType.Text(strings),
            message->m_messageNumber.Text(strings)};
}
