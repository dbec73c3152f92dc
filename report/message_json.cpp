/*
 * Writes a message as JSON in two ways that have to agree: MessageToJson builds a document for
 * JsonLine to dump, and AppendMessageJsonLine appends the text straight to a string. The direct
 * way looks up each byte in a class table of the code page, copies runs of unchanged bytes, and
 * converts a whole text once one byte needs it. The tables are built once and then shared by all
 * calls. A key that is added, moved or renamed in one way has to change in the other as well.
 */
#include "report/message_json.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "message/check_message.h"
#include "platform/codepage.h"

namespace {

nlohmann::ordered_json CodeJson(const TextContext& context, const CCodeValue& value) {
    nlohmann::ordered_json json;
    json["code"] = value.Code();
    json["text"] = ToUtf8(value.Text(context.Strings()), context.codePage);
    return json;
}

// Both writers take the state from here, so the word is the same in each; it needs no JSON
// escaping.
const char* EventTypeState(const CEventTypeValue& value) {
    if (value.IsSpecified()) {
        return "specified";
    }
    return value.IsNone() ? "none" : "unknown";
}

}  // namespace

nlohmann::ordered_json MessageToJson(const TextContext& context, const CCheckMessage& message) {
    const int codePage = context.codePage;
    const StringTable& strings = context.Strings();
    // An ordered_json keeps its keys in the order of insertion, so the order of these assignments
    // is the order in the output.
    nlohmann::ordered_json json;
    json["index"] = message.m_index;
    json["message"] = ToUtf8(message.m_message, codePage);
    json["label"] = ToUtf8(message.m_label, codePage);
    json["errorType"] = message.m_errorType.Kind();
    json["errorTypeName"] = ToUtf8(message.m_errorType.Name(strings), codePage);
    json["text"] = ToUtf8(message.m_text, codePage);

    nlohmann::ordered_json host;
    host["state"] = message.m_host.IsSpecified() ? "specified" : "unknown";
    host["name"] = ToUtf8(message.m_host.Name(), codePage);
    host["local"] = message.m_host.local;
    host["display"] = ToUtf8(message.m_host.DisplayText(strings), codePage);
    json["host"] = std::move(host);

    nlohmann::ordered_json eventType;
    eventType["state"] = EventTypeState(message.m_eventType);
    eventType["text"] = ToUtf8(message.m_eventType.Text(), codePage);
    json["eventType"] = std::move(eventType);

    json["displayMode"] = CodeJson(context, message.m_displayMode);
    json["messageType"] = CodeJson(context, message.m_messageType);
    json["messageNumber"] = CodeJson(context, message.m_messageNumber);

    nlohmann::ordered_json occurred;
    occurred["valid"] = message.m_occurred.IsValid();
    occurred["withYear"] = message.m_occurred.WithYear();
    occurred["text"] = ToUtf8(message.m_occurred.Text(), codePage);
    json["occurred"] = std::move(occurred);
    return json;
}

std::string JsonLine(const nlohmann::ordered_json& value) {
    // An indent of -1 puts everything on one line, false leaves non-ASCII characters unescaped,
    // and the replace handler writes U+FFFD for invalid UTF-8 where the default would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// What a byte of a text needs on its way into a JSON string.
enum ByteClass : unsigned char {
    kCopy,     // stands for itself in UTF-8 and in JSON
    kEscape,   // stands for itself in UTF-8 but is escaped in JSON
    kConvert,  // the code page turns it into something else
};

// The byte classes of a code page.
struct ByteClasses {
    int codePage = 0;
    std::array<ByteClass, 256> of{};
    // Whether every printable ASCII byte but '"' and '\\' is kCopy, so that
    // eight bytes at a time can be passed over.
    bool asciiCopies = false;
};

// 0x7F is not in the set: JSON allows it unescaped, and dump leaves it so when it is not asked for
// pure ASCII.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Asks ToUtf8 about each single byte instead of keeping a fixed list, so the classes follow the
// conversion itself.
ByteClasses ClassesOf(int codePage) {
    ByteClasses classes;
    classes.codePage = codePage;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const char byte = static_cast<char>(b);
        // A lead byte never stands for itself: it joins the next byte.
        const bool same =
            b < 0x80 && !IsDBCSLeadByteEx(codePage, c) &&
            ToUtf8(std::string_view(&byte, 1), codePage) == std::string_view(&byte, 1);
        // Conversion comes before escaping: a byte that does not stand for itself is kConvert even
        // if it is a control byte. Bytes from 0x80 up are kConvert for UTF-8 too, which sends such
        // texts through the validity check.
        classes.of[c] = !same ? kConvert : NeedsEscape(c) ? kEscape : kCopy;
    }
    classes.asciiCopies = true;
    // The range takes in 0x7F because PlainAsciiPrefix passes over that byte as well.
    for (int b = 0x20; b < 0x80; ++b) {
        if (b != '"' && b != '\\' && classes.of[static_cast<std::size_t>(b)] != kCopy) {
            classes.asciiCopies = false;
        }
    }
    return classes;
}

// The classes of every code page the program supports, worked out together
// on first use and read-only after.
const ByteClasses& ClassesOfCodePage(int codePage) {
    static const ByteClasses classes[] = {ClassesOf(CODEPAGE_WINDOWS_1252),
                                          ClassesOf(CODEPAGE_SHIFT_JIS), ClassesOf(CODEPAGE_UTF8)};
    // The index has to match the order of the initializers above. A code page that is neither
    // Shift_JIS nor UTF-8 gets the Windows-1252 entry, and AppendText then converts with that
    // entry's code page.
    return classes[codePage == CODEPAGE_SHIFT_JIS ? 1 : codePage == CODEPAGE_UTF8 ? 2 : 0];
}

// Whether `text` is valid UTF-8 (what the document writer would take as it
// is).
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // n is the number of continuation bytes that the lead byte calls for, and cp collects the
        // code point from the payload bits.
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
        // The last continuation byte sits at i + n, so E3 81 at the end of a text (n is 2, two
        // bytes left) is refused before the loop could read past it.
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
        // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 gives 0, ED A0 80
        // gives 0xD800, F4 90 80 80 gives 0x110000. Two-byte forms need no test, since their lead
        // bytes start at C2.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

// The short forms and the lower-case hex digits are those that dump writes, which keeps both ways
// equal byte for byte.
void AppendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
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

// Valid UTF-8 as the inside of a JSON string.
void AppendEscaped(std::string& out, std::string_view utf8) {
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!NeedsEscape(c)) {
            continue;
        }
        // The pending run goes out before the escape to keep the order. For a"b this copies a,
        // writes the escaped quote, and leaves b to the append after the loop.
        out.append(utf8.data() + run, i - run);
        run = i + 1;
        AppendEscape(out, c);
    }
    out.append(utf8.data() + run, utf8.size() - run);
}

// A text of the code page as a JSON string. Most texts need no conversion
// at all and are escaped in the same pass that finds that out.
// How many of the leading bytes are printable ASCII other than '"' and
// '\\', looked at eight at a time.
std::size_t PlainAsciiPrefix(std::string_view bytes, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    // Subtracting 1 from a zero byte borrows into its high bit, and ~v drops bytes that had that
    // bit already. A borrow can also mark a neighbour, but only beside a real zero, so the yes or
    // no is exact.
    auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    std::size_t i = from;
    while (i + 8 <= bytes.size()) {
        std::uint64_t w;
        // Copied because the position need not be aligned for a 64-bit read. The byte order does
        // not matter, as the tests only ask whether some byte of the eight qualifies.
        std::memcpy(&w, bytes.data() + i, 8);
        // Stops at a byte from 0x80 up, a byte below 0x20, a quote or a backslash; the XOR turns a
        // byte equal to the sought one into zero.
        const bool stop = (w & kHigh) != 0 || ((w - 0x20 * kOnes) & ~w & kHigh) != 0 ||
                          hasZero(w ^ ('"' * kOnes)) || hasZero(w ^ ('\\' * kOnes));
        if (stop) {
            break;
        }
        i += 8;
    }
    return i;
}

void AppendText(std::string& out, std::string_view bytes, const ByteClasses& classes) {
    const std::array<ByteClass, 256>& of = classes.of;
    // Marks where this text begins in `out`, so that a later conversion can take back what was
    // already written without touching earlier output.
    const std::size_t start = out.size();
    out.push_back('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (classes.asciiCopies) {
            // Bytes passed over stay in the pending run, so moving i is enough. When i does not
            // move, the byte there is handled by its class below.
            i = PlainAsciiPrefix(bytes, i);
            if (i >= bytes.size()) {
                break;
            }
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        const ByteClass cls = of[c];
        if (cls == kCopy) {
            continue;
        }
        if (cls == kConvert) {
            // Keeps the opening quote and drops the rest, because the conversion starts again from
            // the first byte: a double-byte character must not be split, and escapes already
            // written would otherwise appear twice. In Windows-1252, a"é is undone at its third
            // byte and converted whole.
            out.resize(start + 1);
            const std::string utf8 = ToUtf8(bytes, classes.codePage);
            if (IsValidUtf8(utf8)) {
                AppendEscaped(out, utf8);
            } else {
                // What the conversion left undecoded: the document writer's
                // own replacement, byte for byte.
                const std::string quoted = nlohmann::ordered_json(utf8).dump(
                    -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
                // The dump brings its own quotes; skipping the first character and taking two
                // fewer leaves the inside.
                out.append(quoted, 1, quoted.size() - 2);
            }
            out.push_back('"');
            return;
        }
        // Only kEscape bytes get this far, and they need no conversion.
        out.append(bytes.data() + run, i - run);
        run = i + 1;
        AppendEscape(out, c);
    }
    out.append(bytes.data() + run, bytes.size() - run);
    out.push_back('"');
}

void AppendInt(std::string& out, long long value) {
    // The longest value, the smallest 64-bit number, takes 20 characters with its sign, so
    // to_chars cannot run out of room and its error code can be ignored.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// `key` is appended as it stands, so it has to bring its leading comma, its quotes and its colon.
// The object has the same shape as the one from CodeJson.
void AppendCode(std::string& out, const char* key, const StringTable& strings,
                const CCodeValue& value, const ByteClasses& classes) {
    out.append(key);
    out.append("{\"code\":");
    AppendInt(out, value.Code());
    out.append(",\"text\":");
    AppendText(out, value.Text(strings), classes);
    out.push_back('}');
}

}  // namespace

void AppendJsonText(std::string& out, std::string_view bytes, int codePage) {
    AppendText(out, bytes, ClassesOfCodePage(codePage));
}

void AppendMessageJsonLine(std::string& out, const TextContext& context,
                           const CCheckMessage& message) {
    // Looked up once and used for each text of the message; the reference stays valid because the
    // tables are static.
    const ByteClasses& classes = ClassesOfCodePage(context.codePage);
    const StringTable& strings = context.Strings();
    out.append("{\"index\":");
    AppendInt(out, message.m_index);
    out.append(",\"message\":");
    AppendText(out, message.m_message, classes);
    out.append(",\"label\":");
    AppendText(out, message.m_label, classes);
    out.append(",\"errorType\":");
    AppendInt(out, message.m_errorType.Kind());
    out.append(",\"errorTypeName\":");
    AppendText(out, message.m_errorType.Name(strings), classes);
    out.append(",\"text\":");
    AppendText(out, message.m_text, classes);

    out.append(",\"host\":{\"state\":");
    out.append(message.m_host.IsSpecified() ? "\"specified\"" : "\"unknown\"");
    out.append(",\"name\":");
    AppendText(out, message.m_host.Name(), classes);
    out.append(",\"local\":");
    // Goes out as a number, as withYear does below, whereas valid is written as true or false.
    AppendInt(out, message.m_host.local);
    out.append(",\"display\":");
    AppendText(out, message.m_host.DisplayText(strings), classes);
    out.append("},\"eventType\":{\"state\":\"");
    out.append(EventTypeState(message.m_eventType));
    out.append("\",\"text\":");
    AppendText(out, message.m_eventType.Text(), classes);
    out.push_back('}');

    AppendCode(out, ",\"displayMode\":", strings, message.m_displayMode, classes);
    AppendCode(out, ",\"messageType\":", strings, message.m_messageType, classes);
    AppendCode(out, ",\"messageNumber\":", strings, message.m_messageNumber, classes);

    out.append(",\"occurred\":{\"valid\":");
    out.append(message.m_occurred.IsValid() ? "true" : "false");
    out.append(",\"withYear\":");
    AppendInt(out, message.m_occurred.WithYear());
    out.append(",\"text\":");
    AppendText(out, message.m_occurred.Text(), classes);
    // Closes "occurred" and then the message; the line feed is the one thing JsonLine does not
    // write.
    out.append("}}\n");
}
