// The message under check: one monitor message, or one Windows event-log
// event turned into a monitor message, with every attribute the monitored
// event table compares. Readers of message sources create one per message,
// the message windows keep one that the user edits, and MatchDefinitions
// compares it with every monitor-message line of a table.
//
// Strings are bytes in the code page of the text context the record is set
// with; every limit counts bytes and a double-byte character is never cut in
// half.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "message/code_value.h"
#include "message/error_type_value.h"
#include "message/event_type_value.h"
#include "message/host_value.h"
#include "message/occurred_time.h"
#include "platform/text_context.h"

// Field mask of SetMonitorMessage and SetEventLogMessage.
enum MessageSetMask : unsigned {
    MSGSET_HOST = 0x001,
    MSGSET_EVENTTYPE = 0x002,
    MSGSET_MSGTYPE = 0x004,
    MSGSET_DISPMODE = 0x008,
    MSGSET_NUMBER = 0x010,
    MSGSET_TIME = 0x020,
    MSGSET_TEXT = 0x040,
    MSGSET_LABEL = 0x080,
    MSGSET_ERRTYPE = 0x100,
    MSGSET_ALL = 0xffff,
};

// Longest message text, label and body, in bytes.
inline constexpr std::size_t kMessageTextLimit = 2048;
inline constexpr std::size_t kLabelLimit = 256;

// Windows event types as SetEventLogMessage takes them.
enum WindowsEventType : int {
    EVENTTYPE_SUCCESS = 0,
    EVENTTYPE_ERROR = 1,
    EVENTTYPE_WARNING = 2,
    EVENTTYPE_INFORMATION = 4,
    EVENTTYPE_AUDIT_SUCCESS = 8,
    EVENTTYPE_AUDIT_FAILURE = 16,
};

// Event-log kinds.
enum EventLogKind : int { LOGKIND_APPLICATION = 0, LOGKIND_SECURITY = 1, LOGKIND_SYSTEM = 2 };

// One entry of the error-type prefix table.
struct ErrorTypePrefix {
    std::string prefix;  // bytes in the context's code page
    int kind;
};
// The table of a context, in the order it is searched: 13 entries in the
// Japanese interface, 9 in the English. The Japanese entries are the
// Shift-JIS bytes in code page 932 and the UTF-8 bytes in 65001; a code page
// that cannot write them (1252) leaves them out.
const std::vector<ErrorTypePrefix>& ErrorTypePrefixTable(const TextContext& context);

// Splits a monitor message text into label (at most 256 bytes), error type
// (0-4) and body (at most 2048 bytes). The caller clears the outputs first;
// an empty text leaves them untouched.
void SplitMessageText(const TextContext& context, std::string_view text, std::string& label,
                      int& errorType, std::string& body);

// Cuts text to at most `limit` bytes without splitting a double-byte
// character of the code page (a character that would be cut in half is
// dropped whole).
void CutToByteLimit(std::string& text, std::size_t limit, int codePage);

// The display mode that an error type implies: 0 -> 2, 1 -> 3, 2 -> 4,
// 3 -> 2, 4 -> 1; any other kind gives 0 (leave the display mode as it is).
int DisplayModeForErrorType(int kind);

class CCheckMessage {
public:
    CCheckMessage() = default;
    CCheckMessage(const CCheckMessage&) = default;
    CCheckMessage& operator=(const CCheckMessage&) = default;
    CCheckMessage(CCheckMessage&&) noexcept = default;
    CCheckMessage& operator=(CCheckMessage&&) noexcept = default;
    ~CCheckMessage() = default;

    // Sets the fields in `mask` from a monitor message text. A text longer
    // than 2048 bytes is cut, in the caller's string too. time may be null.
    void SetMonitorMessage(const TextContext& context, std::string& text, const COccurredTime* time,
                           const std::string& host, int hostIsLocal, unsigned mask);
    // The same for a text the caller keeps unchanged.
    void SetMonitorMessage(const TextContext& context, std::string_view text,
                           const COccurredTime* time, const std::string& host, int hostIsLocal,
                           unsigned mask);

    // Builds the monitor message text of a Windows event-log event («AP:src:
    // Error: 1000:category:description») and sets the fields in `mask` from
    // it. eventId -1 means no event ID; eventType is the Windows number;
    // logKind 0 application, 1 security, anything else system.
    void SetEventLogMessage(const TextContext& context, const std::string& source,
                            const std::string& category, const std::string& description,
                            const std::string& host, const COccurredTime* time, int eventId,
                            int eventType, int logKind, int hostIsLocal, unsigned mask);

    // Derives the display mode from the current error type (kinds outside
    // 0-4 leave it).
    void DeriveDisplayMode();

    // The members are ordered so that the small ones share the padding that
    // a list of many messages would otherwise pay for each of them.
    int m_index = 0;
    CErrorTypeValue m_errorType;
    CHostValue m_host;
    CEventTypeValue m_eventType;
    CCodeValue m_displayMode{CCodeValue::Attribute::DisplayMode};
    CCodeValue m_messageType{CCodeValue::Attribute::MessageType};
    CCodeValue m_messageNumber{CCodeValue::Attribute::MessageNumber};
    COccurredTime m_occurred;
    std::string m_label;
    std::string m_text;
    std::string m_message;

private:
    // Sets the message text and, as `mask` asks, the label, error type and
    // body split from it.
    void SetMessageAndSplit(const TextContext& context, std::string message, unsigned mask);
    void ApplyTimeAndHost(const COccurredTime* time, const std::string& host, int hostIsLocal,
                          unsigned mask);
};

// The nine Description texts of the attribute list, in row order: label,
// error type name, text, occurred time, host, monitored event type, display
// mode, message type, message number. Null gives nine empty texts.
std::array<std::string, 9> AttributeListTexts(const StringTable& strings,
                                              const CCheckMessage* message);
