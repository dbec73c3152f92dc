// Builders of the Windows data the event-log tests read: event-log files
// (records in a circular buffer behind a header) and message-resource
// modules (a small PE file holding a message table). Texts are given in
// UTF-8 and written as the files hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testdata {

// Stores the low 16 bits, low byte first, over bytes that must already exist: indexing does not
// grow the string, so callers size it beforehand.
inline void Put16(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}
// Rounds the size up to a multiple of four: 57 becomes 60, and 60 stays 60.
inline void Pad4(std::string& b) { b.resize((b.size() + 3) & ~std::size_t{3}, '\0'); }

// UTF-8 to UTF-16LE, without a terminator.
inline std::string Utf16(const std::string& utf8) {
    std::string out;
    auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xff);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        std::size_t n = 1;
        // The lead byte gives the sequence length and the top bits of the code point. For C3 A9, n
        // is 2 and cp starts as 3; the loop below makes it (3 << 6) | 0x29 = 0xE9.
        if (c >= 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            n = 2;
        }
        // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += n;
        // Code points above the 16-bit range need a surrogate pair: U+1F600 leaves 0xF600, whose
        // upper ten bits give D83D and lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

struct EvtRecord {
    std::uint32_t recordNumber = 1;
    std::uint32_t timeWritten = 0;
    std::uint32_t eventId = 0;
    std::uint16_t eventType = 4;
    std::uint16_t category = 0;
    std::string source = "Src";
    std::string computer = "PC1";
    std::vector<std::string> strings;
    std::string data;             // raw bytes
    bool dataOffsetZero = false;  // DataOffset 0: the record has no data at all
    // Overrides for broken records.
    int numStringsOverride = -1;
};

// One record as the log file holds it (texts in UTF-16LE).
inline std::string EncodeRecord(const EvtRecord& r) {
    // The fixed 56-byte header starts as zeros and is filled in last, because its length and
    // offsets are known only once the variable parts have been appended.
    std::string b(56, '\0');
    b += Utf16(r.source) + std::string(2, '\0');
    b += Utf16(r.computer) + std::string(2, '\0');
    Pad4(b);
    // No user SID is written, so its offset equals that of the strings and its length below is 0.
    const std::size_t sid = b.size();
    const std::size_t strings = b.size();
    for (const std::string& s : r.strings) b += Utf16(s) + std::string(2, '\0');
    const std::size_t data = b.size();
    b += r.data;
    Pad4(b);
    // Room for the closing copy of the length, which lets a reader step backwards through the log.
    // A default record has 56 header bytes and 8 for each of the two names, then these 4: length
    // 76.
    b.resize(b.size() + 4, '\0');
    const auto length = static_cast<std::uint32_t>(b.size());
    Put32(b, 0, length);
    Put32(b, 4, 0x654c664c);
    Put32(b, 8, r.recordNumber);
    Put32(b, 12, r.timeWritten);
    Put32(b, 16, r.timeWritten);
    Put32(b, 20, r.eventId);
    Put16(b, 24, r.eventType);
    // The override changes only the count, so a record can claim more or fewer strings than it
    // holds.
    Put16(b, 26,
          r.numStringsOverride >= 0 ? static_cast<std::uint32_t>(r.numStringsOverride)
                                    : static_cast<std::uint32_t>(r.strings.size()));
    Put16(b, 28, r.category);
    Put32(b, 36, static_cast<std::uint32_t>(strings));
    Put32(b, 40, 0);
    Put32(b, 44, static_cast<std::uint32_t>(sid));
    Put32(b, 48, static_cast<std::uint32_t>(r.data.size()));
    // Only the offset is zeroed here; the bytes and the length at 48 still follow r.data.
    Put32(b, 52, r.dataOffsetZero ? 0 : static_cast<std::uint32_t>(data));
    Put32(b, b.size() - 4, length);
    return b;
}

struct EvtLayout {
    std::size_t fileSize = 0;      // 0: just big enough, no wrap
    // Must lie from 48 up to, but not including, the file size, since the first 48 bytes are the
    // header.
    std::size_t startOffset = 48;  // where the oldest record starts
    bool padAtWrap = false;        // a record that does not fit at the end starts after the header
    bool dirty = false;            // header flag: offsets may be out of date
    bool staleHeaderOffsets = false;  // header offsets point nowhere useful
};

// A log file holding the encoded records, oldest first.
inline std::string BuildEvtFile(const std::vector<std::string>& records, EvtLayout layout = {}) {
    // Starts at 40 for the end-of-file record that follows the newest record. One 76-byte record
    // makes used 116 and the default file size 48 + 116 + 8 = 172.
    std::size_t used = 40;
    for (const std::string& r : records) used += r.size();
    if (layout.fileSize == 0) layout.fileSize = 48 + used + 8;
    std::string b(layout.fileSize, '\0');
    const std::size_t ring = layout.fileSize - 48;
    // Maps an offset past the end to the place just behind the header. In a 172-byte file the ring
    // is 124 bytes, so 180 becomes 48 + 132 % 124 = 56.
    auto wrap = [&](std::size_t at) { return 48 + (at - 48) % ring; };
    // Copies byte by byte so that a record may be split across the end of the file. Later writes
    // overwrite earlier ones, so a given fileSize must leave room for all records and the end
    // record.
    auto write = [&](std::size_t at, const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) b[wrap(at + i)] = bytes[i];
    };
    std::size_t pos = layout.startOffset;
    for (const std::string& r : records) {
        // Instead of splitting the record, fills the tail with 0x27 words and goes on behind the
        // header. The end record does not take this path and may still be split.
        if (layout.padAtWrap && pos + r.size() > layout.fileSize) {
            for (; pos + 4 <= layout.fileSize; pos += 4) Put32(b, pos, 0x27);
            pos = 48;
        }
        write(pos, r);
        pos = wrap(pos + r.size());
    }
    // The end-of-file record carries its length at both ends and repeats the oldest offset, the
    // end offset and the next and oldest record numbers. The numbers assume records counted from
    // 1.
    std::string eof(40, '\0');
    Put32(eof, 0, 40);
    Put32(eof, 4, 0x11111111);
    Put32(eof, 8, 0x22222222);
    Put32(eof, 12, 0x33333333);
    Put32(eof, 16, 0x44444444);
    Put32(eof, 20, static_cast<std::uint32_t>(layout.startOffset));
    Put32(eof, 24, static_cast<std::uint32_t>(pos));
    Put32(eof, 28, static_cast<std::uint32_t>(records.size() + 1));
    Put32(eof, 32, 1);
    Put32(eof, 36, 40);
    write(pos, eof);

    Put32(b, 0, 48);
    Put32(b, 4, 0x654c664c);
    Put32(b, 8, 1);
    Put32(b, 12, 1);
    // Stale offsets affect the header only; the end record written above keeps the true positions,
    // so a reader can still recover them from there.
    Put32(b, 16, static_cast<std::uint32_t>(layout.staleHeaderOffsets ? 48 : layout.startOffset));
    Put32(b, 20, static_cast<std::uint32_t>(layout.staleHeaderOffsets ? 52 : pos));
    Put32(b, 24, static_cast<std::uint32_t>(records.size() + 1));
    Put32(b, 28, 1);
    Put32(b, 32, static_cast<std::uint32_t>(layout.fileSize));
    Put32(b, 36, layout.dirty ? 1 : 0);
    Put32(b, 40, 0);
    Put32(b, 44, 48);
    return b;
}

// One message of a table: UTF-8 text written as 8-bit bytes as given, or as
// UTF-16LE.
struct MessageEntry {
    std::string text;
    bool unicode = true;
};
using MessageTable = std::map<std::uint32_t, MessageEntry>;

// The bytes of a message table: consecutive numbers share a block.
inline std::string EncodeMessageTable(const MessageTable& messages) {
    // A run of consecutive message numbers; the entries point into the caller's map, which
    // outlives the blocks.
    struct Block {
        std::uint32_t low, high;
        std::vector<const MessageEntry*> entries;
    };
    std::vector<Block> blocks;
    for (const auto& [id, entry] : messages) {
        // The map is iterated in ascending order, so comparing with the last block is enough.
        // Numbers 1, 2, 3 and 7 give the blocks 1-3 and 7-7.
        if (blocks.empty() || blocks.back().high + 1 != id) blocks.push_back(Block{id, id, {}});
        blocks.back().high = id;
        blocks.back().entries.push_back(&entry);
    }
    std::string b(4 + 12 * blocks.size(), '\0');
    Put32(b, 0, static_cast<std::uint32_t>(blocks.size()));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Put32(b, 4 + 12 * i, blocks[i].low);
        Put32(b, 8 + 12 * i, blocks[i].high);
        // The block's entries are appended next, so the current size is their offset. With two
        // blocks the first entries start at 4 + 24 = 28.
        Put32(b, 12 + 12 * i, static_cast<std::uint32_t>(b.size()));
        for (const MessageEntry* e : blocks[i].entries) {
            std::string text = e->unicode ? Utf16(e->text) + std::string(2, '\0') : e->text + '\0';
            text.resize((text.size() + 3) & ~std::size_t{3}, '\0');
            std::string head(4, '\0');
            // The stored length includes this 4-byte head and the padding: "Hi" in UTF-16 takes 6
            // bytes with its terminator, is padded to 8 and is stored as 12.
            Put16(head, 0, static_cast<std::uint32_t>(text.size() + 4));
            Put16(head, 2, e->unicode ? 1 : 0);
            b += head + text;
        }
    }
    return b;
}

// A 32-bit (or 64-bit) PE file whose resources hold one message table per
// language.
inline std::string BuildMessageModule(const std::map<std::uint16_t, MessageTable>& languages,
                                      bool pe64 = false) {
    const std::size_t optionalSize = pe64 ? 240 : 224;
    // The section is mapped at 0x1000 but lies at 0x200 in the file. Directory offsets count from
    // the section start, while data entries hold mapped addresses.
    const std::size_t rsrcRva = 0x1000;
    const std::size_t rawAt = 0x200;

    // Resource tree: type 11 -> name 1 -> languages -> data entries -> tables.
    std::string r(16 + 8, '\0');
    Put16(r, 14, 1);
    Put32(r, 16, 11);
    // The high bit marks a subdirectory rather than a data entry; 24 is the 16-byte directory plus
    // its single 8-byte entry.
    Put32(r, 20, 0x80000000u | 24);
    r.resize(24 + 16 + 8, '\0');
    Put16(r, 24 + 14, 1);
    Put32(r, 40, 1);
    Put32(r, 44, 0x80000000u | 48);
    const std::size_t langDir = 48;
    r.resize(langDir + 16 + 8 * languages.size(), '\0');
    Put16(r, langDir + 14, static_cast<std::uint32_t>(languages.size()));
    // Data entries follow the language directory, one of 16 bytes per language. For two languages
    // they start at 48 + 16 + 16 = 80 and the first table at 112.
    std::size_t dataEntries = r.size();
    r.resize(dataEntries + 16 * languages.size(), '\0');
    std::size_t i = 0;
    for (const auto& [lang, table] : languages) {
        Put32(r, langDir + 16 + 8 * i, lang);
        Put32(r, langDir + 20 + 8 * i, static_cast<std::uint32_t>(dataEntries + 16 * i));
        Pad4(r);
        const std::string bytes = EncodeMessageTable(table);
        // Taken after the padding and before the table is appended, so it is the table's aligned
        // start.
        Put32(r, dataEntries + 16 * i, static_cast<std::uint32_t>(rsrcRva + r.size()));
        Put32(r, dataEntries + 16 * i + 4, static_cast<std::uint32_t>(bytes.size()));
        r += bytes;
        ++i;
    }
    Pad4(r);

    std::string b(rawAt, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 64);
    b[64] = 'P';
    b[65] = 'E';
    const std::size_t coff = 68;
    Put16(b, coff, pe64 ? 0x8664 : 0x14c);
    Put16(b, coff + 2, 1);
    Put16(b, coff + 16, static_cast<std::uint32_t>(optionalSize));
    Put16(b, coff + 18, 0x2102);
    const std::size_t opt = coff + 20;
    Put16(b, opt, pe64 ? 0x20b : 0x10b);
    // The directory count sits at a different offset in the two optional header forms. The 8-byte
    // directories follow it, and the resource one is third, hence the 16 below.
    const std::size_t rvaCount = pe64 ? 108 : 92;
    Put32(b, opt + rvaCount, 16);
    Put32(b, opt + rvaCount + 4 + 16, static_cast<std::uint32_t>(rsrcRva));
    Put32(b, opt + rvaCount + 4 + 20, static_cast<std::uint32_t>(r.size()));
    const std::size_t section = opt + optionalSize;
    // Replaces six bytes with six, so no later offset moves. The headers end at 368 at most,
    // within the 512 bytes before the section.
    b.replace(section, 6, ".rsrc\0", 6);
    Put32(b, section + 8, static_cast<std::uint32_t>(r.size()));
    Put32(b, section + 12, static_cast<std::uint32_t>(rsrcRva));
    Put32(b, section + 16, static_cast<std::uint32_t>(r.size()));
    Put32(b, section + 20, static_cast<std::uint32_t>(rawAt));
    return b + r;
}

// Shorthand for a 32-bit module with a single table, under US English.
inline std::string BuildMessageModule(const MessageTable& table) {
    return BuildMessageModule(std::map<std::uint16_t, MessageTable>{{0x0409, table}});
}

}  // namespace testdata
