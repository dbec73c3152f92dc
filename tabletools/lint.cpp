#include "tabletools/lint.h"

#include <map>
#include <tuple>

#include "pattern/pattern.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"

namespace {

constexpr uint8_t kSpecNone = 255;

// A monitor-message condition reduced to what the comparison looks at: two
// conditions with the same key give every message the same verdict.
struct ConditionKey {
    int label = 0;  // 0 any, 1 pattern, 255 no label
    std::string labelPattern;
    int errorKind = 0;  // 0 any, 1-4, 255 no error type
    int text = 0;
    std::string textPattern;
    int host = 0;  // 0 any, 1 pattern, 2 local, 3 other
    std::string hostPattern;
    int eventType = 0;  // 0 any, 1 pattern, 255 none
    std::string eventTypePattern;
    int displayMode = 0;
    int messageType = 0;
    int numberSpec = 0;
    int number = 0;

    auto Tie() const {
        return std::tie(label, labelPattern, errorKind, text, textPattern, host, hostPattern,
                        eventType, eventTypePattern, displayMode, messageType, numberSpec, number);
    }
    bool operator==(const ConditionKey& other) const { return Tie() == other.Tie(); }
    bool Any() const { return *this == ConditionKey{}; }
};

ConditionKey KeyOf(const LuMsg& c) {
    ConditionKey k;
    if (c.LBLSPC == kSpecNone) {
        k.label = kSpecNone;
    } else if (c.LBLSPC != 0) {
        k.label = 1;
        k.labelPattern = c.LABEL;
    }
    if ((c.ERRKIND >= 1 && c.ERRKIND <= 4) || c.ERRKIND == kSpecNone) k.errorKind = c.ERRKIND;
    if (c.MSGTXTSPC != 0) {
        k.text = 1;
        k.textPattern = c.MSGTXT;
    }
    if (c.HOSTSPC == 2 || c.HOSTSPC == 3) {
        k.host = c.HOSTSPC;
    } else if (c.HOSTSPC != 0) {
        k.host = 1;
        k.hostPattern = c.HOST;
    }
    if (c.EVNTSPC == kSpecNone) {
        k.eventType = kSpecNone;
    } else if (c.EVNTSPC != 0) {
        k.eventType = 1;
        k.eventTypePattern = c.EVNTTYPE;
    }
    if (c.ATTRKIND >= 1 && c.ATTRKIND <= 4) k.displayMode = c.ATTRKIND;
    if (c.MSGTYPE >= 2 && c.MSGTYPE <= 4) k.messageType = c.MSGTYPE;
    if (c.REPNUMSPC != 0) {
        k.numberSpec = 1;
        k.number = c.REPNUM;
    }
    return k;
}

bool Compiles(const std::string& stored, const pattern::CompileConfig& config) {
    pattern::Program* program = pattern::Compile(stored.c_str(), config);
    pattern::Free(program);
    return program != nullptr;
}

// The patterns a condition compiles, with the attribute each belongs to.
std::vector<std::pair<const char*, const std::string*>> Patterns(const ConditionKey& k) {
    std::vector<std::pair<const char*, const std::string*>> patterns;
    if (k.label == 1) patterns.emplace_back("label", &k.labelPattern);
    if (k.text == 1) patterns.emplace_back("text", &k.textPattern);
    if (k.host == 1) patterns.emplace_back("host", &k.hostPattern);
    if (k.eventType == 1) patterns.emplace_back("event-type", &k.eventTypePattern);
    return patterns;
}

}  // namespace

std::vector<LintFinding> LintTable(const DefinitionTable& table,
                                  const pattern::CompileConfig& config) {
    std::vector<LintFinding> findings;
    std::map<uint32_t, uint32_t> seenNumbers;  // DEFNUM -> itself, first line with it

    struct Earlier {
        uint32_t defnum;
        ConditionKey key;
    };
    std::vector<Earlier> catching;  // switched-on monitor-message lines whose patterns compile

    for (const EvntActDef& def : table.definitions) {
        if (!seenNumbers.emplace(def.DEFNUM, def.DEFNUM).second) {
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "duplicate-number";
            f.text = "an earlier line has the same DEFNUM " + std::to_string(def.DEFNUM) +
                     ", so results and findings cannot tell the two apart";
            f.by = def.DEFNUM;
            findings.push_back(std::move(f));
        }
        const LuMsg* condition = def.EVNTTYPE == 1 ? def.luMsg() : nullptr;
        if (condition == nullptr) {
            continue;
        }
        const ConditionKey key = KeyOf(*condition);
        bool bad = false;
        for (const auto& [attribute, stored] : Patterns(key)) {
            if (Compiles(*stored, config)) continue;
            bad = true;
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "bad-pattern";
            f.severity = LintSeverity::Error;
            f.attribute = attribute;
            f.text = std::string("the ") + attribute + " pattern \"" + *stored +
                     "\" does not compile, so the line never matches and every check reports it";
            findings.push_back(std::move(f));
        }
        if (bad || def.DEFFLAG == 1) {
            continue;
        }
        for (const Earlier& e : catching) {
            if (!e.key.Any() && !(e.key == key)) continue;
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "shadowed";
            f.by = e.defnum;
            f.text = "line " + std::to_string(e.defnum) +
                     (e.key.Any() ? " has no condition and" : " has the same conditions and") +
                     " stands before it, so it catches every message this line would";
            findings.push_back(std::move(f));
            break;
        }
        catching.push_back(Earlier{def.DEFNUM, key});
    }
    return findings;
}

std::string LintText(const LintFinding& f) {
    return std::to_string(f.defnum) + ": " + f.code + ": " + f.text;
}

nlohmann::ordered_json LintJson(const std::vector<LintFinding>& findings) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LintFinding& f : findings) {
        nlohmann::ordered_json j;
        j["DEFNUM"] = f.defnum;
        j["code"] = f.code;
        j["severity"] = f.severity == LintSeverity::Error ? "error" : "warning";
        j["attribute"] = f.attribute.empty() ? nlohmann::ordered_json(nullptr)
                                             : nlohmann::ordered_json(f.attribute);
        j["text"] = ToUtf8(f.text);
        j["by"] = f.by ? nlohmann::ordered_json(*f.by) : nlohmann::ordered_json(nullptr);
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json doc;
    doc["findings"] = std::move(list);
    return doc;
}
