// BinXml, the token form of XML in which an .evtx file holds its events,
// decoded to a small element tree with the values rendered as text.
//
// A record is a fragment whose element and attribute names, and whose
// template definitions, are mostly stored once per chunk and referred to by
// their chunk offset; so a fragment is always decoded against the bytes of
// its whole chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Value types of BinXml substitutions. An array type is its item's type with
// 0x80 added.
namespace BinXmlType {
inline constexpr std::uint8_t kNull = 0x00;
inline constexpr std::uint8_t kString = 0x01;
inline constexpr std::uint8_t kAnsiString = 0x02;
inline constexpr std::uint8_t kInt8 = 0x03;
inline constexpr std::uint8_t kUInt8 = 0x04;
inline constexpr std::uint8_t kInt16 = 0x05;
inline constexpr std::uint8_t kUInt16 = 0x06;
inline constexpr std::uint8_t kInt32 = 0x07;
inline constexpr std::uint8_t kUInt32 = 0x08;
inline constexpr std::uint8_t kInt64 = 0x09;
inline constexpr std::uint8_t kUInt64 = 0x0a;
inline constexpr std::uint8_t kReal32 = 0x0b;
inline constexpr std::uint8_t kReal64 = 0x0c;
inline constexpr std::uint8_t kBool = 0x0d;
inline constexpr std::uint8_t kBinary = 0x0e;
inline constexpr std::uint8_t kGuid = 0x0f;
inline constexpr std::uint8_t kSizeT = 0x10;
inline constexpr std::uint8_t kFileTime = 0x11;
inline constexpr std::uint8_t kSysTime = 0x12;
inline constexpr std::uint8_t kSid = 0x13;
inline constexpr std::uint8_t kHexInt32 = 0x14;
inline constexpr std::uint8_t kHexInt64 = 0x15;
inline constexpr std::uint8_t kBinXml = 0x21;
inline constexpr std::uint8_t kArray = 0x80;
}  // namespace BinXmlType

struct BinXmlAttribute {
    std::string name;
    std::string text;
    std::uint8_t type = BinXmlType::kString;  // of the last value substituted, else kString
    std::string raw;                          // the bytes of a SID or FILETIME value
};

struct BinXmlElement {
    std::string name;
    std::vector<BinXmlAttribute> attributes;
    std::vector<BinXmlElement> children;
    std::string text;                // the character data, values rendered
    std::vector<std::string> items;  // the items, when the content is one array value
    bool hasItems = false;

    const BinXmlElement* Child(std::string_view childName) const;
    const BinXmlAttribute* Attribute(std::string_view attributeName) const;
};

// The text of a value of `type` held in `raw`; for an array, its items in
// `items` and the text joins them with ", ". Values that do not fit their
// type are rendered from what there is.
std::string RenderBinXmlValue(std::uint8_t type, std::string_view raw,
                              std::vector<std::string>* items = nullptr);

// Decodes fragments of one chunk. Names read are kept for the chunk's other
// records.
class BinXmlDecoder {
public:
    explicit BinXmlDecoder(std::string_view chunk) : chunk_(chunk) {}

    // Decodes the fragment at [begin, end) of the chunk; its top-level
    // elements become the children of `root`. False when the fragment is
    // damaged (a token, offset or size that does not fit) or too costly (too many
    // tokens, or more output than any real record has).
    bool Decode(std::size_t begin, std::size_t end, BinXmlElement& root);

private:
    struct Value {
        std::uint8_t type = 0;
        std::size_t at = 0;  // chunk offset
        std::size_t size = 0;
    };
    struct Cursor {
        std::size_t pos;
        std::size_t end;
    };

    bool Fragment(Cursor& c, BinXmlElement& parent, const std::vector<Value>* values,
                  bool inTemplate, int depth);
    bool Element(Cursor& c, BinXmlElement& parent, const std::vector<Value>* values,
                 bool inTemplate, int depth);
    bool TemplateInstance(Cursor& c, BinXmlElement& parent, int depth);
    bool Substitute(Cursor& c, BinXmlElement* element, BinXmlAttribute* attribute,
                    const std::vector<Value>* values, int depth, bool& present);
    bool Name(Cursor& c, std::string& name);
    bool NameAt(std::size_t offset, std::string& name);
    bool LengthPrefixed(Cursor& c, std::string& text);
    bool Spend();
    // Counts bytes the record produces; false once it is past its budget.
    bool Produce(std::size_t bytes);

    bool U8(Cursor& c, std::uint8_t& v);
    bool U16(Cursor& c, std::uint16_t& v);
    bool U32(Cursor& c, std::uint32_t& v);

    std::string_view chunk_;
    std::unordered_map<std::uint32_t, std::string> names_;
    std::size_t budget_ = 0;
    std::size_t output_ = 0;
};
