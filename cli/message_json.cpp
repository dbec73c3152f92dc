#include "cli/message_json.h"

#include <array>
#include <charconv>

#include "checking/check_message.h"
#include "platform/codepage.h"

namespace {

nlohmann::ordered_json CodeJson(const CCodeValue& value) {
    nlohmann::ordered_json json;
    json["code"] = value.Code();
    json["text"] = ToUtf8(value.Text());
    return json;
}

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
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// Which bytes the active code page turns into themselves: those need no
// conversion. Worked out once per code page.
struct IdentityBytes {
    int codePage = -1;
    std::array<bool, 256> same{};
};

const IdentityBytes& IdentityOfActiveCodePage() {
    thread_local IdentityBytes identity;
    const int codePage = ActiveCodePage();
    if (identity.codePage != codePage) {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            // A lead byte alone never stands for itself.
            identity.same[static_cast<std::size_t>(b)] =
                b < 0x80 && !IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(b)) &&
                ToUtf8(std::string_view(&byte, 1), codePage) == std::string_view(&byte, 1);
        }
        identity.codePage = codePage;
    }
    return identity;
}

// Whether `text` is valid UTF-8 (what the document writer would take as it
// is).
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(utf8.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default: {
                const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(u, sizeof u);
            }
        }
    }
    out.append(utf8.data() + run, utf8.size() - run);
}

// A text of the code page as a JSON string.
void AppendText(std::string& out, std::string_view bytes) {
    const IdentityBytes& identity = IdentityOfActiveCodePage();
    bool plain = true;
    for (char c : bytes) {
        if (!identity.same[static_cast<unsigned char>(c)]) {
            plain = false;
            break;
        }
    }
    out.push_back('"');
    if (plain) {
        AppendEscaped(out, bytes);
    } else {
        const std::string utf8 = ToUtf8(bytes);
        if (IsValidUtf8(utf8)) {
            AppendEscaped(out, utf8);
        } else {
            // What the conversion left undecoded: the document writer's own
            // replacement, byte for byte.
            const std::string quoted = nlohmann::ordered_json(utf8).dump(
                -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            out.append(quoted, 1, quoted.size() - 2);
        }
    }
    out.push_back('"');
}

void AppendInt(std::string& out, long long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendCode(std::string& out, const char* key, const CCodeValue& value) {
    out.append(key);
    out.append("{\"code\":");
    AppendInt(out, value.Code());
    out.append(",\"text\":");
    AppendText(out, value.Text());
    out.push_back('}');
}

}  // namespace

void AppendMessageJsonLine(std::string& out, const CCheckMessage& message) {
    out.append("{\"index\":");
    AppendInt(out, message.m_index);
    out.append(",\"message\":");
    AppendText(out, message.m_message);
    out.append(",\"label\":");
    AppendText(out, message.m_label);
    out.append(",\"errorType\":");
    AppendInt(out, message.m_errorType.Kind());
    out.append(",\"errorTypeName\":");
    AppendText(out, message.m_errorType.Name());
    out.append(",\"text\":");
    AppendText(out, message.m_text);

    out.append(",\"host\":{\"state\":");
    out.append(message.m_host.IsSpecified() ? "\"specified\"" : "\"unknown\"");
    out.append(",\"name\":");
    AppendText(out, message.m_host.Name());
    out.append(",\"local\":");
    AppendInt(out, message.m_host.local);
    out.append(",\"display\":");
    AppendText(out, message.m_host.DisplayText());
    out.append("},\"eventType\":{\"state\":\"");
    out.append(EventTypeState(message.m_eventType));
    out.append("\",\"text\":");
    AppendText(out, message.m_eventType.Text());
    out.push_back('}');

    AppendCode(out, ",\"displayMode\":", message.m_displayMode);
    AppendCode(out, ",\"messageType\":", message.m_messageType);
    AppendCode(out, ",\"messageNumber\":", message.m_messageNumber);

    out.append(",\"occurred\":{\"valid\":");
    out.append(message.m_occurred.IsValid() ? "true" : "false");
    out.append(",\"withYear\":");
    AppendInt(out, message.m_occurred.WithYear());
    out.append(",\"text\":");
    AppendText(out, message.m_occurred.Text());
    out.append("}}\n");
}
