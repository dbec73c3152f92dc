#include "formats/evtx_binxml.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/little_endian.h"
#include "platform/utf16.h"

namespace {

// Tokens; 0x40 on a token says more of its kind follows (attributes, text).
constexpr std::uint8_t kEof = 0x00;
constexpr std::uint8_t kOpenStart = 0x01;
constexpr std::uint8_t kCloseStart = 0x02;
constexpr std::uint8_t kCloseEmpty = 0x03;
constexpr std::uint8_t kEndElement = 0x04;
constexpr std::uint8_t kValueText = 0x05;
constexpr std::uint8_t kAttribute = 0x06;
constexpr std::uint8_t kCData = 0x07;
constexpr std::uint8_t kCharRef = 0x08;
constexpr std::uint8_t kEntityRef = 0x09;
constexpr std::uint8_t kPiTarget = 0x0a;
constexpr std::uint8_t kPiData = 0x0b;
constexpr std::uint8_t kTemplateInstance = 0x0c;
constexpr std::uint8_t kNormalSubstitution = 0x0d;
constexpr std::uint8_t kOptionalSubstitution = 0x0e;
constexpr std::uint8_t kFragmentHeader = 0x0f;
constexpr std::uint8_t kMoreBit = 0x40;

constexpr std::uint16_t kNoDependency = 0xffff;
// Nesting of elements, templates and BinXml values; and the tokens one
// record may cost (real records cost a few hundred), so that a template that
// refers to itself or repeats a nested value cannot make a small record take
// time or memory without bound.
constexpr int kMaxDepth = 64;
constexpr std::size_t kTokenBudget = 1 << 17;
// What one record may produce: the bytes of its texts, names and element
// nodes. Tokens alone do not bound it (one substitution of a large value
// repeated by a template costs one token each time), and the largest real
// record is far under 64 KiB of text.
constexpr std::size_t kOutputBudget = 1 << 20;
// A template definition: next-template offset, GUID, data size.
constexpr std::size_t kTemplateHeader = 24;

// UTF-16LE to UTF-8; most texts of a log are ASCII and are copied as they are.
std::string Utf16(std::string_view raw) {
    std::string text;
    text.resize(raw.size() / 2);
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(raw[i]);
        if (lo >= 0x80 || raw[i + 1] != 0) return Utf16LeToUtf8(raw);
        text[i / 2] = static_cast<char>(lo);
    }
    return text;
}

// UTF-16LE up to the first NUL unit.
std::string Utf16Text(std::string_view raw) {
    std::size_t n = raw.size() & ~std::size_t{1};
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        if (raw[i] == 0 && raw[i + 1] == 0) {
            n = i;
            break;
        }
    }
    return Utf16(raw.substr(0, n));
}

std::string HexUpper(std::string_view raw) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(raw.size() * 2);
    for (char ch : raw) {
        const auto b = static_cast<unsigned char>(ch);
        text += kDigits[b >> 4];
        text += kDigits[b & 0xf];
    }
    return text;
}

// Appends `digits` hex digits of v, upper or lower case.
void AppendHex(std::string& text, std::uint64_t v, int digits, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) text += set[(v >> (4 * i)) & 0xf];
}

std::string Guid(std::string_view raw) {
    const char* p = raw.data();
    std::string text;
    text.reserve(38);
    text += '{';
    AppendHex(text, Le32(p), 8, true);
    text += '-';
    AppendHex(text, Le16(p + 4), 4, true);
    text += '-';
    AppendHex(text, Le16(p + 6), 4, true);
    text += '-';
    text += HexUpper(raw.substr(8, 2));
    text += '-';
    text += HexUpper(raw.substr(10, 6));
    text += '}';
    return text;
}

std::string Sid(std::string_view raw) {
    if (raw.size() < 8) return HexUpper(raw);
    const auto revision = static_cast<unsigned char>(raw[0]);
    const auto count = static_cast<unsigned char>(raw[1]);
    std::uint64_t authority = 0;
    for (std::size_t i = 2; i < 8; ++i) {
        authority = (authority << 8) | static_cast<unsigned char>(raw[i]);
    }
    std::string text = "S-" + std::to_string(revision) + "-" + std::to_string(authority);
    for (std::size_t i = 0; i < count && 8 + 4 * i + 4 <= raw.size(); ++i) {
        text += '-';
        text += std::to_string(Le32(raw.data() + 8 + 4 * i));
    }
    return text;
}

void AppendDecimal(std::string& text, unsigned v, int digits) {
    char buf[12];
    for (int i = digits - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    text.append(buf, static_cast<std::size_t>(digits));
}

std::string FileTime(std::uint64_t ticks) {
    constexpr std::uint64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kEpochDifference = 11644473600;  // 1601-01-01 to 1970-01-01
    const auto seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
    const auto fraction = static_cast<unsigned>(ticks % kTicksPerSecond);
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) {
        return std::to_string(ticks);
    }
    std::string text;
    text.reserve(30);
    AppendDecimal(text, static_cast<unsigned>(tm.tm_year + 1900), 4);
    text += '-';
    AppendDecimal(text, static_cast<unsigned>(tm.tm_mon + 1), 2);
    text += '-';
    AppendDecimal(text, static_cast<unsigned>(tm.tm_mday), 2);
    text += 'T';
    AppendDecimal(text, static_cast<unsigned>(tm.tm_hour), 2);
    text += ':';
    AppendDecimal(text, static_cast<unsigned>(tm.tm_min), 2);
    text += ':';
    AppendDecimal(text, static_cast<unsigned>(tm.tm_sec), 2);
    text += '.';
    AppendDecimal(text, fraction, 7);
    text += "00Z";
    return text;
}

std::string SysTime(std::string_view raw) {
    const char* p = raw.data();
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", Le16(p), Le16(p + 2),
                  Le16(p + 6), Le16(p + 8), Le16(p + 10), Le16(p + 12), Le16(p + 14));
    return text;
}

std::string Hex64(std::uint64_t v) {
    int digits = 1;
    while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
    std::string text = "0x";
    AppendHex(text, v, digits, false);
    return text;
}

// The fixed size of an item of `type`; 0 for one of variable size.
std::size_t ItemSize(std::uint8_t type) {
    switch (type) {
        case BinXmlType::kInt8:
        case BinXmlType::kUInt8:
            return 1;
        case BinXmlType::kInt16:
        case BinXmlType::kUInt16:
            return 2;
        case BinXmlType::kInt32:
        case BinXmlType::kUInt32:
        case BinXmlType::kReal32:
        case BinXmlType::kHexInt32:
        case BinXmlType::kBool:
            return 4;
        case BinXmlType::kInt64:
        case BinXmlType::kUInt64:
        case BinXmlType::kReal64:
        case BinXmlType::kHexInt64:
        case BinXmlType::kFileTime:
        case BinXmlType::kSizeT:
            return 8;
        case BinXmlType::kGuid:
        case BinXmlType::kSysTime:
            return 16;
        default:
            return 0;
    }
}

std::string Scalar(std::uint8_t type, std::string_view raw) {
    const char* p = raw.data();
    const std::size_t n = raw.size();
    switch (type) {
        case BinXmlType::kNull:
            return std::string();
        case BinXmlType::kString:
            return Utf16Text(raw);
        case BinXmlType::kAnsiString:
            return std::string(raw.substr(0, raw.find('\0')));
        case BinXmlType::kInt8:
            if (n >= 1) return std::to_string(static_cast<signed char>(p[0]));
            break;
        case BinXmlType::kUInt8:
            if (n >= 1) return std::to_string(static_cast<unsigned char>(p[0]));
            break;
        case BinXmlType::kInt16:
            if (n >= 2) return std::to_string(static_cast<std::int16_t>(Le16(p)));
            break;
        case BinXmlType::kUInt16:
            if (n >= 2) return std::to_string(Le16(p));
            break;
        case BinXmlType::kInt32:
            if (n >= 4) return std::to_string(static_cast<std::int32_t>(Le32(p)));
            break;
        case BinXmlType::kUInt32:
            if (n >= 4) return std::to_string(Le32(p));
            break;
        case BinXmlType::kInt64:
            if (n >= 8) return std::to_string(static_cast<std::int64_t>(Le64(p)));
            break;
        case BinXmlType::kUInt64:
            if (n >= 8) return std::to_string(Le64(p));
            break;
        case BinXmlType::kReal32:
            if (n >= 4) {
                float f;
                const std::uint32_t bits = Le32(p);
                std::memcpy(&f, &bits, sizeof f);
                char text[32];
                std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
                return text;
            }
            break;
        case BinXmlType::kReal64:
            if (n >= 8) {
                double d;
                const std::uint64_t bits = Le64(p);
                std::memcpy(&d, &bits, sizeof d);
                char text[40];
                std::snprintf(text, sizeof text, "%.17g", d);
                return text;
            }
            break;
        case BinXmlType::kBool: {
            bool set = false;
            for (char ch : raw) set = set || ch != 0;
            return set ? "true" : "false";
        }
        case BinXmlType::kBinary:
            return HexUpper(raw);
        case BinXmlType::kGuid:
            if (n >= 16) return Guid(raw);
            break;
        case BinXmlType::kSizeT:
            if (n >= 8) return Hex64(Le64(p));
            if (n >= 4) return Hex64(Le32(p));
            break;
        case BinXmlType::kFileTime:
            if (n >= 8) return FileTime(Le64(p));
            break;
        case BinXmlType::kSysTime:
            if (n >= 16) return SysTime(raw);
            break;
        case BinXmlType::kSid:
            return Sid(raw);
        case BinXmlType::kHexInt32:
            if (n >= 4) return Hex64(Le32(p));
            break;
        case BinXmlType::kHexInt64:
            if (n >= 8) return Hex64(Le64(p));
            break;
        default:
            break;
    }
    return HexUpper(raw);
}

}  // namespace

const BinXmlElement* BinXmlElement::Child(std::string_view childName) const {
    for (const BinXmlElement& c : children) {
        if (c.name == childName) return &c;
    }
    return nullptr;
}

const BinXmlAttribute* BinXmlElement::Attribute(std::string_view attributeName) const {
    for (const BinXmlAttribute& a : attributes) {
        if (a.name == attributeName) return &a;
    }
    return nullptr;
}

std::string RenderBinXmlValue(std::uint8_t type, std::string_view raw,
                              std::vector<std::string>* items) {
    if ((type & BinXmlType::kArray) == 0) return Scalar(type, raw);
    const auto item = static_cast<std::uint8_t>(type & ~BinXmlType::kArray);
    std::vector<std::string> parts;
    if (item == BinXmlType::kString) {
        std::size_t start = 0;
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            if (raw[i] == 0 && raw[i + 1] == 0) {
                parts.push_back(Utf16(raw.substr(start, i - start)));
                start = i + 2;
            }
        }
        if (start + 1 < raw.size()) parts.push_back(Utf16(raw.substr(start)));
    } else if (item == BinXmlType::kAnsiString) {
        std::size_t start = 0;
        while (start < raw.size()) {
            std::size_t stop = raw.find('\0', start);
            if (stop == std::string_view::npos) stop = raw.size();
            parts.emplace_back(raw.substr(start, stop - start));
            start = stop + 1;
        }
    } else if (item == BinXmlType::kSid) {
        std::size_t at = 0;
        while (at + 8 <= raw.size()) {
            const std::size_t size = 8 + 4 * static_cast<unsigned char>(raw[at + 1]);
            parts.push_back(Sid(raw.substr(at, size)));
            at += size;
        }
    } else if (const std::size_t size = ItemSize(item); size != 0) {
        for (std::size_t at = 0; at + size <= raw.size(); at += size) {
            parts.push_back(Scalar(item, raw.substr(at, size)));
        }
    } else {
        parts.push_back(HexUpper(raw));
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) text += ", ";
        text += parts[i];
    }
    if (items) *items = std::move(parts);
    return text;
}

bool BinXmlDecoder::Decode(std::size_t begin, std::size_t end, BinXmlElement& root) {
    if (begin > end || end > chunk_.size()) return false;
    budget_ = kTokenBudget;
    output_ = 0;
    Cursor c{begin, end};
    return Fragment(c, root, nullptr, false, 0);
}

bool BinXmlDecoder::Spend() {
    if (budget_ == 0) return false;
    --budget_;
    return true;
}

bool BinXmlDecoder::Produce(std::size_t bytes) {
    if (bytes > kOutputBudget - output_) {
        output_ = kOutputBudget;
        return false;
    }
    output_ += bytes;
    return true;
}

bool BinXmlDecoder::U8(Cursor& c, std::uint8_t& v) {
    if (c.pos + 1 > c.end) return false;
    v = static_cast<std::uint8_t>(chunk_[c.pos]);
    c.pos += 1;
    return true;
}
bool BinXmlDecoder::U16(Cursor& c, std::uint16_t& v) {
    if (c.pos + 2 > c.end) return false;
    v = Le16(chunk_.data() + c.pos);
    c.pos += 2;
    return true;
}
bool BinXmlDecoder::U32(Cursor& c, std::uint32_t& v) {
    if (c.pos + 4 > c.end) return false;
    v = Le32(chunk_.data() + c.pos);
    c.pos += 4;
    return true;
}

bool BinXmlDecoder::NameAt(std::size_t offset, std::string& name) {
    const auto key = static_cast<std::uint32_t>(offset);
    if (auto it = names_.find(key); it != names_.end()) {
        name = it->second;
        return true;
    }
    // Next name in the bucket, hash, character count, characters, NUL.
    if (offset + 8 > chunk_.size()) return false;
    const std::size_t count = Le16(chunk_.data() + offset + 6);
    if (offset + 8 + 2 * count > chunk_.size()) return false;
    name = Utf16(chunk_.substr(offset + 8, 2 * count));
    names_.emplace(key, name);
    return true;
}

bool BinXmlDecoder::Name(Cursor& c, std::string& name) {
    std::uint32_t offset = 0;
    if (!U32(c, offset)) return false;
    if (offset == c.pos) {
        // Defined right here: step over the name record.
        if (c.pos + 8 > c.end) return false;
        const std::size_t count = Le16(chunk_.data() + c.pos + 6);
        const std::size_t size = 8 + 2 * count + 2;
        if (c.pos + size > c.end) return false;
        if (!NameAt(offset, name)) return false;
        c.pos += size;
        return true;
    }
    return NameAt(offset, name);
}

bool BinXmlDecoder::LengthPrefixed(Cursor& c, std::string& text) {
    std::uint16_t count = 0;
    if (!U16(c, count)) return false;
    const std::size_t size = 2 * static_cast<std::size_t>(count);
    if (c.pos + size > c.end) return false;
    text = Utf16(chunk_.substr(c.pos, size));
    c.pos += size;
    return true;
}

bool BinXmlDecoder::Fragment(Cursor& c, BinXmlElement& parent, const std::vector<Value>* values,
                             bool inTemplate, int depth) {
    if (depth > kMaxDepth) return false;
    while (c.pos < c.end) {
        if (!Spend()) return false;
        const auto token = static_cast<std::uint8_t>(chunk_[c.pos]);
        switch (token & ~kMoreBit) {
            case kEof:
                ++c.pos;
                return true;
            case kFragmentHeader:
                if (c.pos + 4 > c.end) return false;
                c.pos += 4;
                break;
            case kOpenStart:
                if (!Element(c, parent, values, inTemplate, depth + 1)) return false;
                break;
            case kTemplateInstance:
                if (!TemplateInstance(c, parent, depth + 1)) return false;
                break;
            case kPiTarget: {
                ++c.pos;
                std::string name;
                if (!Name(c, name)) return false;
                break;
            }
            case kPiData: {
                ++c.pos;
                std::string text;
                if (!LengthPrefixed(c, text)) return false;
                break;
            }
            default:
                return false;
        }
    }
    // A fragment may end with its bytes rather than with an EOF token.
    return true;
}

bool BinXmlDecoder::TemplateInstance(Cursor& c, BinXmlElement& parent, int depth) {
    if (depth > kMaxDepth) return false;
    ++c.pos;  // the token
    std::uint8_t unknown = 0;
    std::uint32_t id = 0;
    std::uint32_t defOffset = 0;
    if (!U8(c, unknown) || !U32(c, id) || !U32(c, defOffset)) return false;
    std::size_t bodyBegin = 0;
    std::size_t bodyEnd = 0;
    if (defOffset == c.pos) {
        if (c.pos + kTemplateHeader > c.end) return false;
        const std::uint32_t size = Le32(chunk_.data() + c.pos + 20);
        bodyBegin = c.pos + kTemplateHeader;
        if (size > c.end - bodyBegin) return false;
        bodyEnd = bodyBegin + size;
        c.pos = bodyEnd;
    } else {
        if (defOffset + kTemplateHeader > chunk_.size()) return false;
        const std::uint32_t size = Le32(chunk_.data() + defOffset + 20);
        bodyBegin = defOffset + kTemplateHeader;
        if (size > chunk_.size() - bodyBegin) return false;
        bodyEnd = bodyBegin + size;
    }
    std::uint32_t count = 0;
    if (!U32(c, count)) return false;
    if (count > (c.end - c.pos) / 4) return false;
    std::vector<Value> values(count);
    for (Value& v : values) {
        std::uint16_t size = 0;
        std::uint8_t type = 0;
        std::uint8_t zero = 0;
        if (!U16(c, size) || !U8(c, type) || !U8(c, zero)) return false;
        v.type = type;
        v.size = size;
    }
    for (Value& v : values) {
        if (v.size > c.end - c.pos) return false;
        v.at = c.pos;
        c.pos += v.size;
    }
    Cursor body{bodyBegin, bodyEnd};
    return Fragment(body, parent, &values, true, depth + 1);
}

bool BinXmlDecoder::Substitute(Cursor& c, BinXmlElement* element, BinXmlAttribute* attribute,
                               const std::vector<Value>* values, int depth, bool& present) {
    const auto token = static_cast<std::uint8_t>(chunk_[c.pos]);
    ++c.pos;
    std::uint16_t index = 0;
    std::uint8_t declared = 0;
    if (!U16(c, index) || !U8(c, declared)) return false;
    if (values == nullptr) return false;
    if (index >= values->size()) {
        // A value the instance does not give is left out.
        present = present || token == kNormalSubstitution;
        return true;
    }
    const Value& v = (*values)[index];
    if (v.type == BinXmlType::kNull || (token == kOptionalSubstitution && v.size == 0)) {
        return true;
    }
    present = true;
    const std::string_view raw = chunk_.substr(v.at, v.size);
    if (v.type == BinXmlType::kBinXml) {
        if (element == nullptr) return true;  // no elements inside an attribute value
        Cursor nested{v.at, v.at + v.size};
        return Fragment(nested, *element, nullptr, false, depth + 1);
    }
    if (attribute) {
        const std::string text = RenderBinXmlValue(v.type, raw);
        const bool keepRaw = v.type == BinXmlType::kSid || v.type == BinXmlType::kFileTime;
        if (!Produce(text.size() + (keepRaw ? raw.size() : 0))) return false;
        attribute->text += text;
        attribute->type = v.type;
        if (keepRaw) attribute->raw = std::string(raw);
        return true;
    }
    if ((v.type & BinXmlType::kArray) != 0 && element->text.empty() && !element->hasItems) {
        std::vector<std::string> items;
        std::string text = RenderBinXmlValue(v.type, raw, &items);
        std::size_t bytes = text.size();
        for (const std::string& item : items) bytes += sizeof(std::string) + item.size();
        if (!Produce(bytes)) return false;
        element->text = std::move(text);
        element->items = std::move(items);
        element->hasItems = true;
        return true;
    }
    const std::string text = RenderBinXmlValue(v.type, raw);
    if (!Produce(text.size())) return false;
    element->text += text;
    return true;
}

bool BinXmlDecoder::Element(Cursor& c, BinXmlElement& parent, const std::vector<Value>* values,
                            bool inTemplate, int depth) {
    if (depth > kMaxDepth) return false;
    const auto token = static_cast<std::uint8_t>(chunk_[c.pos]);
    ++c.pos;
    std::uint16_t dependency = kNoDependency;
    std::uint32_t size = 0;
    if (inTemplate && !U16(c, dependency)) return false;
    if (!U32(c, size)) return false;
    // Built in its place among the parent's children (nothing else is added
    // to them meanwhile), and taken out again when it is left out.
    BinXmlElement& element = parent.children.emplace_back();
    if (!Name(c, element.name) || !Produce(sizeof(BinXmlElement) + element.name.size())) {
        return false;
    }
    if ((token & kMoreBit) != 0) {
        std::uint32_t attributesSize = 0;
        if (!U32(c, attributesSize)) return false;
    }

    // Attributes, each with its run of values.
    while (c.pos < c.end && (static_cast<std::uint8_t>(chunk_[c.pos]) & ~kMoreBit) == kAttribute) {
        if (!Spend()) return false;
        ++c.pos;
        BinXmlAttribute attribute;
        if (!Name(c, attribute.name) ||
            !Produce(sizeof(BinXmlAttribute) + attribute.name.size())) {
            return false;
        }
        bool present = false;
        bool any = false;
        for (bool more = true; more && c.pos < c.end;) {
            if (!Spend()) return false;
            const auto t = static_cast<std::uint8_t>(chunk_[c.pos]);
            switch (t & ~kMoreBit) {
                case kValueText: {
                    c.pos += 1;
                    std::uint8_t type = 0;
                    std::string text;
                    if (!U8(c, type) || !LengthPrefixed(c, text)) return false;
                    if (!Produce(text.size())) return false;
                    attribute.text += text;
                    present = true;
                    break;
                }
                case kNormalSubstitution:
                case kOptionalSubstitution:
                    if (!Substitute(c, nullptr, &attribute, values, depth, present)) return false;
                    break;
                case kCharRef: {
                    c.pos += 1;
                    std::uint16_t ch = 0;
                    if (!U16(c, ch)) return false;
                    const char units[2] = {static_cast<char>(ch & 0xff),
                                           static_cast<char>(ch >> 8)};
                    attribute.text += Utf16(std::string_view(units, 2));
                    present = true;
                    break;
                }
                case kEntityRef: {
                    c.pos += 1;
                    std::string name;
                    if (!Name(c, name)) return false;
                    attribute.text += name == "amp"    ? "&"
                                      : name == "lt"   ? "<"
                                      : name == "gt"   ? ">"
                                      : name == "quot" ? "\""
                                      : name == "apos" ? "'"
                                                       : "&" + name + ";";
                    present = true;
                    break;
                }
                default:
                    more = false;
                    continue;
            }
            any = true;
        }
        if (present || !any) element.attributes.push_back(std::move(attribute));
    }

    if (c.pos >= c.end) return false;
    const auto close = static_cast<std::uint8_t>(chunk_[c.pos]);
    ++c.pos;
    if (close == kCloseStart) {
        // The content, up to the end of the element.
        for (;;) {
            if (!Spend() || c.pos >= c.end) return false;
            const auto t = static_cast<std::uint8_t>(chunk_[c.pos]);
            const auto kind = static_cast<std::uint8_t>(t & ~kMoreBit);
            if (t == kEndElement) {
                ++c.pos;
                break;
            }
            switch (kind) {
                case kOpenStart:
                    if (!Element(c, element, values, inTemplate, depth + 1)) return false;
                    break;
                case kValueText: {
                    c.pos += 1;
                    std::uint8_t type = 0;
                    std::string text;
                    if (!U8(c, type) || !LengthPrefixed(c, text)) return false;
                    if (!Produce(text.size())) return false;
                    element.text += text;
                    break;
                }
                case kNormalSubstitution:
                case kOptionalSubstitution: {
                    bool present = false;
                    if (!Substitute(c, &element, nullptr, values, depth, present)) return false;
                    break;
                }
                case kCData: {
                    c.pos += 1;
                    std::string text;
                    if (!LengthPrefixed(c, text)) return false;
                    if (!Produce(text.size())) return false;
                    element.text += text;
                    break;
                }
                case kCharRef: {
                    c.pos += 1;
                    std::uint16_t ch = 0;
                    if (!U16(c, ch)) return false;
                    const char units[2] = {static_cast<char>(ch & 0xff),
                                           static_cast<char>(ch >> 8)};
                    element.text += Utf16(std::string_view(units, 2));
                    break;
                }
                case kEntityRef: {
                    c.pos += 1;
                    std::string name;
                    if (!Name(c, name)) return false;
                    element.text += name == "amp"    ? "&"
                                    : name == "lt"   ? "<"
                                    : name == "gt"   ? ">"
                                    : name == "quot" ? "\""
                                    : name == "apos" ? "'"
                                                     : "&" + name + ";";
                    break;
                }
                case kPiTarget: {
                    c.pos += 1;
                    std::string name;
                    if (!Name(c, name)) return false;
                    break;
                }
                case kPiData: {
                    c.pos += 1;
                    std::string text;
                    if (!LengthPrefixed(c, text)) return false;
                    break;
                }
                case kTemplateInstance:
                    if (!TemplateInstance(c, element, depth + 1)) return false;
                    break;
                default:
                    return false;
            }
        }
    } else if (close != kCloseEmpty) {
        return false;
    }

    // An element that depends on a value the instance left empty is left out.
    if (dependency != kNoDependency && values != nullptr && dependency < values->size() &&
        (*values)[dependency].type == BinXmlType::kNull) {
        parent.children.pop_back();
    }
    return true;
}
