/*
 * Reads messages back from JSON, one object a line, and checks each member for presence, type and
 * range before it goes into a message. Open takes a path or standard input and OpenWith chooses
 * between a parallel stream and JsonlSource; both hand their lines to JsonlLineParser, so a line
 * is judged by the same rules either way. From there ParseMessageJsonLine parses the text and
 * ParseObject fills the message through the small typed helpers. The first failure is passed up as
 * a text in `error` and ends the reading with a notice that carries the line number.
 */
#include "sources/jsonl_reader.h"

#include <cstdint>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/codepage.h"
#include "sources/file_source.h"
#include "sources/parallel_lines.h"
#include "sources/record_stream.h"
#include "sources/source_strings.h"

namespace {

using nlohmann::json;

// The member `key` of `object`, which must be of the given type.
const json* Member(const json& object, const char* key, json::value_t type, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("\"") + key + "\" is missing";
        return nullptr;
    }
    // The JSON library stores a parsed 5 as unsigned and -5 as signed, so comparing type() with
    // number_integer would refuse 5; is_number_integer() takes both.
    const bool ok = type == json::value_t::number_integer
                        ? it->is_number_integer()
                        : (type == json::value_t::boolean ? it->is_boolean() : it->type() == type);
    if (!ok) {
        error = std::string("\"") + key + "\" has the wrong type";
        return nullptr;
    }
    // The pointer leads into `object` and lasts only as long as the parsed document does.
    return &*it;
}

// Gives the string in the context's code page, so lengths measured on `out` afterwards count
// converted bytes, not those of the UTF-8 in the file.
bool Text(const json& object, const char* key, int codePage, std::string& out, std::string& error) {
    const json* v = Member(object, key, json::value_t::string, error);
    if (v == nullptr) return false;
    out = FromUtf8(v->get_ref<const std::string&>(), codePage);
    return true;
}

// Both bounds are inclusive. `high` must not be negative, because it is cast to unsigned for the
// first comparison.
bool Integer(const json& object, const char* key, long long low, long long high, long long& out,
             std::string& error) {
    const json* v = Member(object, key, json::value_t::number_integer, error);
    if (v == nullptr) return false;
    // Unsigned values above the signed range are out of range too.
    if (v->is_number_unsigned() &&
        v->get<unsigned long long>() > static_cast<unsigned long long>(high)) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    // Large unsigned values must be refused before this conversion: 18446744073709551615 would
    // turn into -1 here and pass as a messageNumber, whose range starts at -1.
    out = v->get<long long>();
    if (out < low || out > high) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    return true;
}

const json* Object(const json& object, const char* key, std::string& error) {
    return Member(object, key, json::value_t::object, error);
}

// Fills `m` member by member as the checks pass, so after false it may be half filled and must be
// dropped. Members of the object that are not asked for here are ignored.
bool ParseObject(const json& j, const TextContext& context, CCheckMessage& m, std::string& error) {
    const int codePage = context.codePage;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    long long index = 0;
    long long kind = 0;
    // The chain stops at its first failure, which keeps `error` on the member that caused it.
    if (!Integer(j, "index", 0, INT32_MAX, index, error) ||
        !Text(j, "message", codePage, m.m_message, error) ||
        !Text(j, "label", codePage, m.m_label, error) ||
        !Integer(j, "errorType", 0, 4, kind, error) ||
        !Text(j, "text", codePage, m.m_text, error)) {
        return false;
    }
    // The limits every reader keeps; read never writes longer texts.
    if (m.m_message.size() > kMessageTextLimit || m.m_text.size() > kMessageTextLimit ||
        m.m_label.size() > kLabelLimit) {
        error = "a text is longer than a message can be";
        return false;
    }
    // The range checks above make these casts lossless: index is at most INT32_MAX and errorType
    // at most 4.
    m.m_index = static_cast<int>(index);
    m.m_errorType.Set(static_cast<int>(kind));

    const json* host = Object(j, "host", error);
    if (host == nullptr) return false;
    std::string state;
    std::string name;
    long long local = 0;
    if (!Text(*host, "state", codePage, state, error) ||
        !Text(*host, "name", codePage, name, error) ||
        !Integer(*host, "local", 0, 1, local, error)) {
        return false;
    }
    if (state != "specified" && state != "unknown") {
        error = "\"host\": \"state\" is neither specified nor unknown";
        return false;
    }
    m.m_host.Set(state == "specified" ? CHostValue::STATE_SPECIFIED : CHostValue::STATE_UNKNOWN,
                 name, static_cast<int>(local));

    const json* eventType = Object(j, "eventType", error);
    if (eventType == nullptr) return false;
    std::string text;
    if (!Text(*eventType, "state", codePage, state, error) ||
        !Text(*eventType, "text", codePage, text, error))
        return false;
    // The text is required in all three states, and is handed on even with "none" and "unknown".
    if (state == "specified") {
        m.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, text);
    } else if (state == "none") {
        m.m_eventType.Set(CEventTypeValue::STATE_NONE, text);
    } else if (state == "unknown") {
        m.m_eventType.Set(CEventTypeValue::STATE_UNKNOWN, text);
    } else {
        error = "\"eventType\": \"state\" is not specified, unknown or none";
        return false;
    }

    // One variable serves the three codes in turn; a failed Integer returns at once, so a code
    // left from the member before is never used.
    long long code = 0;
    const json* displayMode = Object(j, "displayMode", error);
    if (displayMode == nullptr || !Integer(*displayMode, "code", 1, 5, code, error)) return false;
    m.m_displayMode.SetDisplayMode(static_cast<int>(code));
    const json* messageType = Object(j, "messageType", error);
    if (messageType == nullptr || !Integer(*messageType, "code", 2, 5, code, error)) return false;
    m.m_messageType.SetMessageType(static_cast<int>(code));
    const json* number = Object(j, "messageNumber", error);
    if (number == nullptr || !Integer(*number, "code", -1, 999, code, error)) return false;
    // -1 is the one negative value the range lets through and stands for an unknown number; 0 to
    // 999 are taken as they are.
    if (code < 0) {
        m.m_messageNumber.SetNumberUnknown();
    } else {
        m.m_messageNumber.SetMessageNumber(static_cast<int>(code));
    }

    // The occurred time is shown, never compared; it comes back as far as the
    // interface language's format reads it.
    const json* occurred = Object(j, "occurred", error);
    if (occurred == nullptr) return false;
    const json* valid = Member(*occurred, "valid", json::value_t::boolean, error);
    long long withYear = 0;
    if (valid == nullptr || !Integer(*occurred, "withYear", 0, 1, withYear, error) ||
        !Text(*occurred, "text", codePage, text, error)) {
        return false;
    }
    // When `valid` is false, m_occurred stays as the message was made with, though "withYear" and
    // "text" must still be present and well typed.
    if (valid->get<bool>() && m.m_occurred.Parse(text, static_cast<int>(withYear), context) == 0) {
        // A time without its year (syslog's) does not parse back; it stays
        // valid with the text it was shown with.
        m.m_occurred.status = COccurredTime::Status::Valid;
        m.m_occurred.withYear = static_cast<int>(withYear);
        m.m_occurred.SetShownText(text);
    }
    return true;
}

}  // namespace

bool ParseMessageJsonLine(std::string_view line, const TextContext& context, CCheckMessage& message,
                          std::string& error) {
    error.clear();
    // The last argument turns exceptions off: malformed text, an empty line included, comes back
    // as a discarded value instead of being thrown.
    json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    return ParseObject(j, context, message, error);
}

namespace {

// One line: a line of white space gives nothing, any other its message or,
// when it is not one, the end of the reading after a notice naming it.
class JsonlLineParser final : public LineParser {
public:
    explicit JsonlLineParser(const TextContext& context) : context_(context) {}

    // Works only from its arguments and context_ and changes no member, so the result for a line
    // does not depend on the lines read before it.
    RecordStep ParseLine(std::string_view line, std::uint64_t number,
                         std::vector<std::unique_ptr<CCheckMessage>>& out,
                         ReadNotices& notices) const override {
        if (Skips(line)) {
            return RecordStep::Skip;
        }
        // The message reaches `out` only once it is complete; on failure it is freed here with
        // whatever was filled in.
        auto message = std::make_unique<CCheckMessage>();
        std::string why;
        if (!ParseMessageJsonLine(line, context_, *message, why)) {
            // The notice reads, for example, 7 ("label" is missing).
            notices.Add(IDS_NOT_A_MESSAGE_LINE, std::to_string(number) + " (" + why + ")");
            return RecordStep::Stop;
        }
        out.push_back(std::move(message));
        return RecordStep::Message;
    }

    // An empty line is skipped as well, since the search finds nothing in it.
    bool Skips(std::string_view line) const override {
        return line.find_first_not_of(" \t") == std::string_view::npos;
    }

    // ParseObject takes m_index from the line's own "index", so the number is part of the data and
    // not the line's position.
    bool KeepsIndex() const override { return true; }

private:
    TextContext context_;
};

// The sequential way through the file, giving at most one message for each call of Next.
class JsonlSource final : public FileRecordSource {
public:
    JsonlSource(std::FILE* file, const TextContext& context)
        : FileRecordSource(file, context.codePage), parser_(context) {}

    bool KeepsIndex() const override { return true; }

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        std::string_view line;
        if (!NextLine(line, notices)) {
            return EndOfLines(notices);
        }
        // The vector is a member so that its storage is reused. It must be emptied first: the
        // pointer moved out for the previous line is still at the front, now null, and would be
        // handed out again.
        made_.clear();
        const RecordStep step = parser_.ParseLine(line, LineNumber(), made_, notices);
        if (step == RecordStep::Message) message = std::move(made_.front());
        return step;
    }

private:
    JsonlLineParser parser_;
    std::vector<std::unique_ptr<CCheckMessage>> made_;
};

}  // namespace

JsonlReader::JsonlReader(const TextContext& context, std::string path)
    : MsgReader(context), path_(std::move(path)) {}

MsgSourceInfo JsonlReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_JSONL, FileNameOfPath(path_), MSGTIME_WITH_YEAR};
}

SourceOpen JsonlReader::Open() {
    // Standard input is passed without an owner, so the stream does not close it.
    if (path_ == "-") {
        return OpenFrom(stdin);
    }
    FilePtr file = OpenSourceFile(path_);
    if (!file) {
        SourceOpen open;
        open.notices.Add(IDS_CANNOT_OPEN_FILE);
        return open;
    }
    std::FILE* raw = file.get();
    return OpenWith(std::move(file), raw);
}

SourceOpen JsonlReader::OpenFrom(std::FILE* file) { return OpenWith(nullptr, file); }

SourceOpen JsonlReader::OpenWith(FilePtr owned, std::FILE* file) {
    SourceOpen open;
    try {
        if (readThreads_ > 1) {
            // No record cutter is given, because each line is a whole record.
            open.stream = std::make_unique<ParallelLineStream>(
                file, Context().codePage, std::move(owned),
                std::make_unique<JsonlLineParser>(Context()), readThreads_);
            return open;
        }
        auto source = std::make_unique<JsonlSource>(file, Context());
        source->Own(std::move(owned));
        open.stream = std::make_unique<RecordStream>(std::move(source));
    } catch (const std::bad_alloc&) {
        // Callers get either a stream or a notice, so nothing half made may remain beside the
        // notice.
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    }
    return open;
}

SourceRead JsonlReader::ReadFrom(std::FILE* file) { return ReadWhole(OpenFrom(file), *this); }
