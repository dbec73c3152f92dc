/*
 * Turns a check message into a JSON object, and a JSON value into one line of text. Texts go
 * through ToUtf8 before they are stored, and ordered_json keeps the keys in the order of the
 * assignments, so moving a line here moves the key in the output. Host, event type and time become
 * nested objects, and the coded attributes share one helper.
 */
#include "cli/message_json.h"

#include <nlohmann/json.hpp>

#include "checking/check_message.h"
#include "platform/codepage.h"

namespace {

nlohmann::ordered_json CodeJson(const CCodeValue& value) {
    nlohmann::ordered_json json;
    json["code"] = value.Code();
    json["text"] = ToUtf8(value.Text());
    return json;
}

// Whatever is neither specified nor none is reported as unknown.
const char* EventTypeState(const CEventTypeValue& value) {
    if (value.IsSpecified()) {
        return "specified";
    }
    return value.IsNone() ? "none" : "unknown";
}

}  // namespace

nlohmann::ordered_json MessageToJson(const CCheckMessage& message) {
    nlohmann::ordered_json json;
    json["index"] = message.m_index;
    json["message"] = ToUtf8(message.m_message);
    json["label"] = ToUtf8(message.m_label);
    json["errorType"] = message.m_errorType.Kind();
    json["errorTypeName"] = ToUtf8(message.m_errorType.Name());
    json["text"] = ToUtf8(message.m_text);

    nlohmann::ordered_json host;
    // Name and display text are written in either state.
    host["state"] = message.m_host.IsSpecified() ? "specified" : "unknown";
    host["name"] = ToUtf8(message.m_host.Name());
    host["local"] = message.m_host.local;
    host["display"] = ToUtf8(message.m_host.DisplayText());
    json["host"] = std::move(host);

    nlohmann::ordered_json eventType;
    eventType["state"] = EventTypeState(message.m_eventType);
    eventType["text"] = ToUtf8(message.m_eventType.Text());
    json["eventType"] = std::move(eventType);

    json["displayMode"] = CodeJson(message.m_displayMode);
    json["messageType"] = CodeJson(message.m_messageType);
    json["messageNumber"] = CodeJson(message.m_messageNumber);

    nlohmann::ordered_json occurred;
    occurred["valid"] = message.m_occurred.IsValid();
    occurred["withYear"] = message.m_occurred.WithYear();
    occurred["text"] = ToUtf8(message.m_occurred.Text());
    json["occurred"] = std::move(occurred);
    return json;
}

std::string JsonLine(const nlohmann::ordered_json& value) {
    // Indent -1 keeps the result on one line, and non-ASCII characters are not escaped. With
    // replace, invalid UTF-8 becomes U+FFFD instead of making dump throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
