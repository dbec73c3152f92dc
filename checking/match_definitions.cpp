#include "checking/match_definitions.h"

#include "checking/check_message.h"
#include "checking/message_strings.h"
#include "checking/pattern.h"
#include "definitions/definition_table.h"
#include "platform/message_box.h"

namespace {

constexpr uint8_t kSpecNone = 255;

// A pattern that does not compile.
struct BadPattern {};

// Compiles the stored pattern exactly as stored, runs it once over text and
// frees it.
int32_t RunPattern(const std::string& stored, const std::string& text) {
    pattern::Program* program = pattern::Compile(stored.c_str());
    if (program == nullptr) {
        throw BadPattern{};
    }
    const int result = pattern::Execute(program, text.c_str());
    pattern::Free(program);
    return result != 0 ? RESULT_MATCH : RESULT_NO_MATCH;
}

int32_t Flag(bool value) { return value ? RESULT_MATCH : RESULT_NO_MATCH; }

// Cells 1 to 8 of a line that is switched on, in the order they are
// computed; a bad pattern stops at its cell.
void CompareAttributes(const CCheckMessage& message, const LuMsg& condition, LineResult& r) {
    // Label.
    if (condition.LBLSPC == kSpecNone) {
        r[CELL_LABEL] = Flag(message.m_label.empty());
    } else if (condition.LBLSPC == 0) {
        r[CELL_LABEL] = RESULT_MATCH;
    } else {
        r[CELL_LABEL] = message.m_label.empty() ? RESULT_NO_MATCH
                                                : RunPattern(condition.LABEL, message.m_label);
    }

    // Error type.
    const int kind = message.m_errorType.Kind();
    if (condition.ERRKIND >= 1 && condition.ERRKIND <= 4) {
        r[CELL_ERRTYPE] = Flag(condition.ERRKIND == kind);
    } else if (condition.ERRKIND == kSpecNone) {
        r[CELL_ERRTYPE] = Flag(kind == 0);
    } else {
        r[CELL_ERRTYPE] = RESULT_MATCH;
    }

    // Message text.
    r[CELL_MSGTEXT] =
        condition.MSGTXTSPC == 0 ? RESULT_MATCH : RunPattern(condition.MSGTXT, message.m_text);

    // Host.
    const CHostValue& host = message.m_host;
    switch (condition.HOSTSPC) {
        case 0:
            r[CELL_HOST] = RESULT_MATCH;
            break;
        case 2:
            r[CELL_HOST] = host.IsUnknown() ? RESULT_UNKNOWN : Flag(host.local == 1);
            break;
        case 3:
            r[CELL_HOST] = host.IsUnknown() ? RESULT_UNKNOWN : Flag(host.local == 0);
            break;
        default:
            r[CELL_HOST] = host.IsSpecified() && !host.Name().empty()
                               ? RunPattern(condition.HOST, host.Name())
                               : RESULT_UNKNOWN;
            break;
    }

    // Monitored event type.
    const CEventTypeValue& eventType = message.m_eventType;
    if (condition.EVNTSPC == 0) {
        r[CELL_EVENTTYPE] = RESULT_MATCH;
    } else if (eventType.IsUnknown()) {
        r[CELL_EVENTTYPE] = RESULT_UNKNOWN;
    } else if (condition.EVNTSPC == kSpecNone) {
        r[CELL_EVENTTYPE] = Flag(eventType.IsNone());
    } else if (eventType.IsSpecified()) {
        r[CELL_EVENTTYPE] = RunPattern(condition.EVNTTYPE, eventType.Text());
    } else {
        r[CELL_EVENTTYPE] = RESULT_NO_MATCH;
    }

    // Display mode.
    if (condition.ATTRKIND >= 1 && condition.ATTRKIND <= 4) {
        r[CELL_DISPMODE] = message.m_displayMode.Code() == CCodeValue::CODE_UNKNOWN
                               ? RESULT_UNKNOWN
                               : Flag(message.m_displayMode.Code() == condition.ATTRKIND);
    } else {
        r[CELL_DISPMODE] = RESULT_MATCH;
    }

    // Message type.
    if (condition.MSGTYPE >= 2 && condition.MSGTYPE <= 4) {
        r[CELL_MSGTYPE] = message.m_messageType.Code() == CCodeValue::CODE_UNKNOWN
                              ? RESULT_UNKNOWN
                              : Flag(message.m_messageType.Code() == condition.MSGTYPE);
    } else {
        r[CELL_MSGTYPE] = RESULT_MATCH;
    }

    // Message number.
    if (condition.REPNUMSPC == 0) {
        r[CELL_NUMBER] = RESULT_MATCH;
    } else if (message.m_messageNumber.Code() == CCodeValue::NUMBER_UNKNOWN) {
        r[CELL_NUMBER] = RESULT_UNKNOWN;
    } else {
        r[CELL_NUMBER] = Flag(message.m_messageNumber.Code() == condition.REPNUM);
    }
}

int32_t Verdict(const LineResult& r) {
    bool all = true;
    bool anyFailed = false;
    for (int cell = CELL_LABEL; cell <= CELL_NUMBER; ++cell) {
        all = all && r[cell] == RESULT_MATCH;
        anyFailed = anyFailed || r[cell] == RESULT_NO_MATCH;
    }
    if (all) {
        return LINE_MATCHED;
    }
    return anyFailed ? LINE_NOT_MATCHED : LINE_UNKNOWN;
}

}  // namespace

std::size_t CountMonitorMessageLines(const DefinitionTable* table) {
    std::size_t count = 0;
    if (table != nullptr) {
        for (const EvntActDef& def : table->definitions) {
            count += def.EVNTTYPE == 1 ? 1 : 0;
        }
    }
    return count;
}

void MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                      std::vector<LineResult>& results, MessageSink& sink) {
    if (table == nullptr) {
        return;
    }
    std::size_t k = 0;
    for (const EvntActDef& def : table->definitions) {
        if (def.EVNTTYPE != 1) {
            continue;
        }
        if (k >= results.size()) {
            return;
        }
        LineResult& r = results[k++];
        r[CELL_LINE] = LINE_NOT_MATCHED;
        const LuMsg* condition = def.luMsg();
        if (condition == nullptr) {
            continue;
        }
        if (def.DEFFLAG == 1) {
            for (int cell = CELL_LINE; cell <= CELL_NUMBER; ++cell) {
                r[cell] = RESULT_NOT_COMPARED;
            }
            continue;
        }
        try {
            CompareAttributes(message, *condition, r);
        } catch (const BadPattern&) {
            ShowMessage(sink, IDS_FATAL_TESTING_CONDITIONS, MsgIcon::None, MsgButtons::Ok);
            r.fill(0);
            continue;
        }
        r[CELL_SCHEDULE] = def.actCond.ACTRANGE != 0 ? 1 : 0;
        r[CELL_LINE] = Verdict(r);
    }
}

void MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                      std::vector<LineResult>& results) {
    MatchDefinitions(message, table, results, DefaultMessageSink());
}
