/*
 * Builds the explanation of one table line against one message: the verdict and, for each
 * attribute, what the line asks for, what the message has and how the comparison came out.
 * ExplainLine finds the line, runs the whole table through MatchDefinitions and reads that line's
 * cells, so the words rest on the matcher's own results. It then goes through the attributes with
 * two lambdas, add appending an entry and kinds completing it with codes. SpanOf runs a matched
 * pattern once more to learn where in the value it matched.
 */
#include "tabletools/explain.h"

#include <algorithm>

#include "message/check_message.h"
#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "pattern/pattern.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "report/result_words.h"

namespace {

// In LBLSPC, ERRKIND and EVNTSPC this value asks for the attribute to be absent, whereas 0 puts no
// condition on it.
constexpr uint8_t kSpecNone = 255;

// The leftmost match of a stored pattern in a value, as the matcher finds it.
std::optional<std::pair<std::size_t, std::size_t>> SpanOf(const std::string& stored,
                                                          const std::string& value,
                                                          const pattern::CompileConfig& config) {
    pattern::Program* program = pattern::Compile(stored.c_str(), config);
    if (program == nullptr) return std::nullopt;
    std::optional<std::pair<std::size_t, std::size_t>> span;
    if (pattern::Execute(program, value.c_str()) != 0) {
        const char* start = nullptr;
        const char* end = nullptr;
        // The group pointers must lie within value before they are turned into offsets; group 0 is
        // the whole match. For "disk full" with the match "full" the span is 5 to 9, the end being
        // one past the last byte.
        if (pattern::GroupSpan(program, 0, &start, &end) && start != nullptr && end != nullptr &&
            start >= value.c_str() && end >= start && end <= value.c_str() + value.size()) {
            span.emplace(static_cast<std::size_t>(start - value.c_str()),
                         static_cast<std::size_t>(end - value.c_str()));
        }
    }
    // Freed after the offsets are taken, on the matched and the unmatched path alike.
    pattern::Free(program);
    return span;
}

std::string CodeText(const StringTable& strings, const CCodeValue& value, bool unknown) {
    if (unknown) return "unknown";
    // Gives the bare code when no text belongs to it, otherwise the code with its text in
    // parentheses.
    std::string text = std::to_string(value.Code());
    if (!value.Text(strings).empty()) text += " (" + value.Text(strings) + ")";
    return text;
}

}  // namespace

bool ExplainLine(const DefinitionTable& table, const CCheckMessage& message, uint32_t defnum,
                 const TextContext& context, MessageSink& sink, LineExplanation& out) {
    const pattern::CompileConfig config{context.codePage};
    const StringTable& strings = context.Strings();
    std::size_t row = 0;
    const EvntActDef* line = nullptr;
    // row counts the monitor-message lines alone, because the matcher's results have one entry for
    // each of those. If the wanted line follows two other monitor-message lines and one line of
    // another type, row is 2, not 3. With a repeated DEFNUM the first line is taken.
    for (const EvntActDef& def : table.definitions) {
        if (def.EVNTTYPE != 1) continue;
        if (def.DEFNUM == defnum) {
            line = &def;
            break;
        }
        ++row;
    }
    if (line == nullptr) return false;

    std::vector<LineResult> results(CountMonitorMessageLines(&table), LineResult{});
    MatchDefinitions(message, &table, config, results, sink, strings);
    const LineResult& r = results[row];

    out = LineExplanation{};
    out.defnum = defnum;
    out.verdict = std::string(VerdictWord(r));
    const LuMsg* c = line->luMsg();
    // A line without a condition, or with DEFFLAG 1, is still described, but its attributes are
    // reported as "not-compared" and no pattern is run for them.
    const bool compared = c != nullptr && line->DEFFLAG != 1;
    // Appends one attribute. stored is the pattern text, or null when the condition is not a
    // pattern; matchedValue is the text it was compared with. A span is looked up just for a cell
    // that says match.
    auto add = [&](const char* name, std::string condition, std::string value, int cell,
                   const TableText* stored, const std::string* matchedValue) {
        AttributeExplanation a;
        a.name = name;
        a.condition = std::move(condition);
        a.value = std::move(value);
        a.result = compared ? std::string(AttributeResultWord(r[cell])) : "not-compared";
        if (compared && r[cell] == RESULT_MATCH && stored != nullptr && matchedValue != nullptr) {
            a.span = SpanOf(*stored, *matchedValue, config);
        }
        // A row whose cells are all 0 may stem from a pattern that does not compile, so each
        // stored pattern is tried until one fails. The first failure supplies the note, and the
        // test for an empty note keeps later attributes from replacing it.
        if (compared && stored != nullptr && out.note.empty() &&
            std::all_of(r.begin(), r.end(), [](int32_t cell) { return cell == 0; })) {
            pattern::Program* program = pattern::Compile(stored->c_str(), config);
            if (program == nullptr) {
                out.note =
                    "the " + a.name + " pattern does not compile, so the line is not matched";
                // The attribute is pushed after this, so the present size is the index it will
                // get.
                out.noteAttribute = static_cast<int>(out.attributes.size());
            }
            pattern::Free(program);
        }
        out.attributes.push_back(std::move(a));
    };
    // The kinds of the attribute just added.
    auto kinds = [&](ConditionKind condition, int conditionCode, ValueKind value, int valueCode) {
        AttributeExplanation& a = out.attributes.back();
        a.conditionKind = condition;
        a.conditionCode = conditionCode;
        a.valueKind = value;
        a.valueCode = valueCode;
    };
    auto codeKind = [](bool specified) {
        return specified ? ConditionKind::Code : ConditionKind::Any;
    };
    // Stands in for a missing condition so that the code below can read the fields without testing
    // for null; static, so the reference stays valid.
    static const LuMsg kNoCondition{};
    const LuMsg& cond = c != nullptr ? *c : kNoCondition;

    // Label.
    const bool labelPattern = cond.LBLSPC != 0 && cond.LBLSPC != kSpecNone;
    add("label",
        cond.LBLSPC == 0           ? "any"
        : cond.LBLSPC == kSpecNone ? "no label"
                                   : cond.LABEL,
        message.m_label, CELL_LABEL, labelPattern ? &cond.LABEL : nullptr, &message.m_label);
    kinds(cond.LBLSPC == 0           ? ConditionKind::Any
          : cond.LBLSPC == kSpecNone ? ConditionKind::NoLabel
                                     : ConditionKind::Pattern,
          0, ValueKind::Text, 0);

    // Error type.
    const int kind = message.m_errorType.Kind();
    // Kinds 1 to 4 are shown as numbers; a value outside them and other than 255 reads as "any".
    // The same test is repeated for the kind below, and the two must agree.
    std::string errorCondition = (cond.ERRKIND >= 1 && cond.ERRKIND <= 4)
                                     ? std::to_string(cond.ERRKIND)
                                 : cond.ERRKIND == kSpecNone ? "no error type"
                                                             : "any";
    std::string errorValue = std::to_string(kind);
    if (!message.m_errorType.Name(strings).empty()) {
        errorValue += " (" + message.m_errorType.Name(strings) + ")";
    }
    add("error-type", errorCondition, errorValue, CELL_ERRTYPE, nullptr, nullptr);
    kinds(cond.ERRKIND >= 1 && cond.ERRKIND <= 4 ? ConditionKind::Code
          : cond.ERRKIND == kSpecNone            ? ConditionKind::NoErrorType
                                                 : ConditionKind::Any,
          cond.ERRKIND, ValueKind::Code, kind);

    // Message text.
    add("text", cond.MSGTXTSPC == 0 ? "any" : cond.MSGTXT, message.m_text, CELL_MSGTEXT,
        cond.MSGTXTSPC != 0 ? &cond.MSGTXT : nullptr, &message.m_text);
    kinds(cond.MSGTXTSPC == 0 ? ConditionKind::Any : ConditionKind::Pattern, 0, ValueKind::Text, 0);

    // Host.
    const CHostValue& host = message.m_host;
    std::string hostValue = host.IsUnknown()  ? "unknown"
                            : host.local == 1 ? host.Name() + " (local)"
                                              : host.Name();
    // 2 and 3 ask whether the host is local and use no name, so HOST is compiled as a pattern just
    // for the other non-zero values.
    const bool hostPattern = cond.HOSTSPC != 0 && cond.HOSTSPC != 2 && cond.HOSTSPC != 3;
    add("host",
        cond.HOSTSPC == 0   ? "any"
        : cond.HOSTSPC == 2 ? "local host"
        : cond.HOSTSPC == 3 ? "other than local host"
                            : cond.HOST,
        hostValue, CELL_HOST, hostPattern ? &cond.HOST : nullptr, &host.Name());
    kinds(cond.HOSTSPC == 0   ? ConditionKind::Any
          : cond.HOSTSPC == 2 ? ConditionKind::LocalHost
          : cond.HOSTSPC == 3 ? ConditionKind::OtherHost
                              : ConditionKind::Pattern,
          0, host.IsUnknown() ? ValueKind::Unknown : ValueKind::Text, 0);
    // Kept apart from the value text, in which a local host is marked by the added " (local)".
    out.attributes.back().localHost = !host.IsUnknown() && host.local == 1;

    // Monitored event type.
    const CEventTypeValue& eventType = message.m_eventType;
    // On the message side the event type has three states, unknown, none and a text, which value
    // and kind below tell apart in the same order.
    const bool eventPattern = cond.EVNTSPC != 0 && cond.EVNTSPC != kSpecNone;
    add("event-type",
        cond.EVNTSPC == 0           ? "any"
        : cond.EVNTSPC == kSpecNone ? "none"
                                    : cond.EVNTTYPE,
        eventType.IsUnknown() ? "unknown"
        : eventType.IsNone()  ? "none"
                              : eventType.Text(),
        CELL_EVENTTYPE, eventPattern ? &cond.EVNTTYPE : nullptr, &eventType.Text());
    kinds(cond.EVNTSPC == 0           ? ConditionKind::Any
          : cond.EVNTSPC == kSpecNone ? ConditionKind::NoEvent
                                      : ConditionKind::Pattern,
          0,
          eventType.IsUnknown() ? ValueKind::Unknown
          : eventType.IsNone()  ? ValueKind::None
                                : ValueKind::Text,
          0);

    // Display mode, message type, message number.
    add("display-mode",
        cond.ATTRKIND >= 1 && cond.ATTRKIND <= 4 ? std::to_string(cond.ATTRKIND) : "any",
        CodeText(strings, message.m_displayMode,
                 message.m_displayMode.Code() == CCodeValue::CODE_UNKNOWN),
        CELL_DISPMODE, nullptr, nullptr);
    kinds(codeKind(cond.ATTRKIND >= 1 && cond.ATTRKIND <= 4), cond.ATTRKIND,
          message.m_displayMode.Code() == CCodeValue::CODE_UNKNOWN ? ValueKind::Unknown
                                                                    : ValueKind::Code,
          message.m_displayMode.Code());
    add("message-type",
        cond.MSGTYPE >= 2 && cond.MSGTYPE <= 4 ? std::to_string(cond.MSGTYPE) : "any",
        CodeText(strings, message.m_messageType,
                 message.m_messageType.Code() == CCodeValue::CODE_UNKNOWN),
        CELL_MSGTYPE, nullptr, nullptr);
    kinds(codeKind(cond.MSGTYPE >= 2 && cond.MSGTYPE <= 4), cond.MSGTYPE,
          message.m_messageType.Code() == CCodeValue::CODE_UNKNOWN ? ValueKind::Unknown
                                                                    : ValueKind::Code,
          message.m_messageType.Code());
    // REPNUMSPC decides whether there is a condition, so a line can ask for number 0. An unknown
    // message number has its own constant, NUMBER_UNKNOWN, not the CODE_UNKNOWN of the two
    // attributes above.
    add("number", cond.REPNUMSPC != 0 ? std::to_string(cond.REPNUM) : "any",
        message.m_messageNumber.Code() == CCodeValue::NUMBER_UNKNOWN
            ? std::string("unknown")
            : std::to_string(message.m_messageNumber.Code()),
        CELL_NUMBER, nullptr, nullptr);
    kinds(codeKind(cond.REPNUMSPC != 0), static_cast<int>(cond.REPNUM),
          message.m_messageNumber.Code() == CCodeValue::NUMBER_UNKNOWN ? ValueKind::Unknown
                                                                        : ValueKind::Code,
          message.m_messageNumber.Code());
    return true;
}
