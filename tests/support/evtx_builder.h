// A builder of .evtx files for the tests: events given as classic fields are
// written as records of BinXml (elements written directly, names stored once
// per chunk and referred back to), in chunks of 64 KiB behind a file header,
// with their checksums. The tests then damage the bytes where they mean to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/evt_builder.h"

namespace testdata {

struct EvtxTestEvent {
    std::string provider = "Provider";
    std::uint32_t eventId = 1;
    // When unset, EventID is written without a Qualifiers attribute.
    std::optional<std::uint32_t> qualifiers;
    int level = 4;
    int task = 0;
    std::string keywords = "0x8000000000000000";
    std::uint64_t fileTime = 0;  // 0: from the record's position
    std::string channel = "Application";
    std::string computer = "PC1";
    std::vector<std::string> strings;
    // Written only in the EventData form; with userData set it is ignored.
    std::optional<std::string> binaryHex;
    bool userData = false;  // the strings as leaves of UserData instead of EventData
};

struct EvtxBuildOptions {
    std::size_t eventsPerChunk = 1000;  // a new chunk after so many (or when full)
    // Leaves the checksum fields zero in the chunk headers and the file header alike.
    bool zeroChecksums = false;
    bool dirty = false;
    // Replaces only the count field of the file header; the chunks themselves are written as
    // usual.
    std::optional<std::uint16_t> headerChunkCount;  // what the header claims
};

// Where each record was put: file offset and size.
struct EvtxRecordPlace {
    std::size_t offset;
    std::size_t size;
};

// CRC-32 over the bytes from `from` up to, not including, `to`. The value is inverted on entry and
// exit, so passing an earlier result as `crc` continues it over another range, as Finish does to
// skip part of the header.
inline std::uint32_t EvtxCrc32(const std::string& b, std::size_t from, std::size_t to,
                               std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = from; i < to; ++i) {
        crc ^= static_cast<unsigned char>(b[i]);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

inline void Put64(std::string& b, std::size_t at, std::uint64_t v) {
    Put32(b, at, static_cast<std::uint32_t>(v));
    Put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// 2026-12-21 10:15:30 UTC as a FILETIME, plus `seconds`.
inline std::uint64_t EvtxTime(std::uint64_t seconds) {
    return (1798884930ULL + 11644473600ULL + seconds) * 10000000ULL;
}

class EvtxChunkWriter {
public:
    EvtxChunkWriter() : chunk_(512, '\0') {}

    std::string& Bytes() { return chunk_; }
    std::size_t Size() const { return chunk_.size(); }

    void U8(std::uint8_t v) { chunk_ += static_cast<char>(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xff));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xffff));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }

    // A name reference; the name record itself the first time in the chunk.
    void Name(const std::string& name) {
        if (auto it = names_.find(name); it != names_.end()) {
            U32(it->second);
            return;
        }
        // The name record comes right behind its first reference: with the chunk at 600 bytes, the
        // reference at 600 holds 604. Later uses write only that offset.
        const auto at = static_cast<std::uint32_t>(chunk_.size() + 4);
        U32(at);
        names_[name] = at;
        const std::string units = Utf16(name);
        std::uint32_t hash = 0;
        for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
            // Runs over UTF-16 units, not bytes, and wraps at 32 bits; only the low 16 bits are
            // stored.
            hash = hash * 65599 + (static_cast<unsigned char>(units[i]) |
                                   (static_cast<unsigned char>(units[i + 1]) << 8));
        }
        U32(0);
        U16(static_cast<std::uint16_t>(hash & 0xffff));
        // The length counts units without the terminator, which is still written after them.
        U16(static_cast<std::uint16_t>(units.size() / 2));
        chunk_ += units;
        U16(0);
    }
    void Text(const std::string& text) {
        const std::string units = Utf16(text);
        U8(0x05);
        U8(0x01);
        // The length is in UTF-16 units, and unlike a name the text has no terminator.
        U16(static_cast<std::uint16_t>(units.size() / 2));
        chunk_ += units;
    }
    // Opens an element (no dependency identifier: it is not in a template);
    // the size is patched by Close.
    void Open(const std::string& name, bool attributes) {
        U8(attributes ? 0x41 : 0x01);
        // Remembers where the size field is. Elements nest, so these positions form a stack, and
        // each Open must be matched by one End or CloseEmpty.
        open_.push_back(chunk_.size());
        U32(0);
        Name(name);
        if (attributes) {
            // One slot is enough because an element's attribute list is ended before a child is
            // opened; EndAttributes must therefore come before the next Open with attributes.
            attrStart_ = chunk_.size();
            U32(0);
        }
    }
    void Attribute(const std::string& name, const std::string& text) {
        U8(0x06);
        Name(name);
        Text(text);
    }
    void EndAttributes() {
        // The size leaves out its own four bytes.
        Put32(chunk_, attrStart_, static_cast<std::uint32_t>(chunk_.size() - attrStart_ - 4));
    }
    void CloseStart() { U8(0x02); }
    void End() {
        U8(0x04);
        Patch();
    }
    // Ends an element that has no content, in place of the CloseStart and End pair.
    void CloseEmpty() {
        U8(0x03);
        Patch();
    }
    void Leaf(const std::string& name, const std::string& text) {
        Open(name, false);
        CloseStart();
        Text(text);
        End();
    }

    // Writes the event as one record; false (and nothing written) when it
    // does not fit the chunk.
    bool Record(const EvtxTestEvent& e, std::uint64_t recordId, std::uint64_t fileTime) {
        // Kept so that a record that does not fit can be undone. The names must go back too, or
        // later records would refer to names in the part that was cut off.
        const std::string before = chunk_;
        const auto names = names_;
        const std::size_t start = chunk_.size();
        U32(0x00002a2a);
        U32(0);
        U64(recordId);
        U64(fileTime);
        U8(0x0f);
        U8(1);
        U8(1);
        U8(0);
        Open("Event", true);
        Attribute("xmlns", "http://schemas.microsoft.com/win/2004/08/events/event");
        EndAttributes();
        CloseStart();
        Open("System", false);
        CloseStart();
        Open("Provider", true);
        Attribute("Name", e.provider);
        EndAttributes();
        CloseEmpty();
        // The attribute form and the plain form share the content and the End below; only the
        // opening differs.
        if (e.qualifiers) {
            Open("EventID", true);
            Attribute("Qualifiers", std::to_string(*e.qualifiers));
            EndAttributes();
        } else {
            Open("EventID", false);
        }
        CloseStart();
        Text(std::to_string(e.eventId));
        End();
        Leaf("Level", std::to_string(e.level));
        Leaf("Task", std::to_string(e.task));
        Leaf("Keywords", e.keywords);
        Open("EventRecordID", false);
        CloseStart();
        Text(std::to_string(recordId));
        End();
        Leaf("Channel", e.channel);
        Leaf("Computer", e.computer);
        End();  // System
        if (e.userData) {
            // <UserData><Cleared><Who><Name>s0</Name></Who><Rest>s1</Rest>...
            Open("UserData", false);
            CloseStart();
            Open("Cleared", true);
            Attribute("xmlns", "http://manifests.example/cleared");
            EndAttributes();
            CloseStart();
            for (std::size_t i = 0; i < e.strings.size(); ++i) {
                // The first string is put one level deeper than the others, so the leaves sit at
                // different depths.
                if (i == 0) {
                    Open("Who", false);
                    CloseStart();
                    Leaf("Name", e.strings[i]);
                    End();
                } else {
                    Leaf("Rest", e.strings[i]);
                }
            }
            End();  // Cleared
            End();  // UserData
        } else {
            Open("EventData", false);
            CloseStart();
            for (const std::string& s : e.strings) Leaf("Data", s);
            if (e.binaryHex) Leaf("Binary", *e.binaryHex);
            End();  // EventData
        }
        End();  // Event
        U8(0x00);
        // The 4 is for the closing copy of the size, not yet written. The same value then goes
        // into the record's header, whose field was left zero until now.
        const std::size_t size = chunk_.size() + 4 - start;
        U32(static_cast<std::uint32_t>(size));
        Put32(chunk_, start + 4, static_cast<std::uint32_t>(size));
        // A chunk of exactly 65536 bytes still fits. The open-element stack needs no undoing,
        // since every element has been closed by now.
        if (chunk_.size() > 65536) {
            chunk_ = before;
            names_ = names;
            return false;
        }
        // 0 stands for no record yet, which works because BuildEvtx counts identifiers from 1.
        if (first_ == 0) first_ = recordId;
        last_ = recordId;
        lastOffset_ = start;
        ++count_;
        return true;
    }

    // Writes one record whose event is an instance of a template: in the
    // template <Event><System> with Provider/@Name %0, EventID %1, Level %2,
    // Task %3, Keywords %4, TimeCreated/@SystemTime %5, EventRecordID %6,
    // Channel %7 and Computer %8, then <EventData> with `data` elements
    // <Data>%9</Data>, %10, ... (index 9 + i modulo `values`), each value
    // substituted `repeat` times in its element. The template is defined in
    // the first such record of the chunk and referred back to by the others.
    // Values are (type, bytes); false when it does not fit.
    bool TemplateRecord(std::uint64_t recordId, std::uint64_t fileTime,
                        const std::vector<std::pair<std::uint8_t, std::string>>& values,
                        std::size_t data, std::size_t repeat = 1) {
        const std::string before = chunk_;
        const auto names = names_;
        const std::size_t start = chunk_.size();
        U32(0x00002a2a);
        U32(0);
        U64(recordId);
        U64(fileTime);
        U8(0x0f);
        U8(1);
        U8(1);
        U8(0);
        U8(0x0c);
        U8(0x01);
        U32(1);
        if (templateAt_ == 0) {
            templateAt_ = static_cast<std::uint32_t>(chunk_.size() + 4);
            U32(templateAt_);
            U32(0);
            for (int i = 0; i < 16; ++i) U8(0);
            const std::size_t sizeAt = chunk_.size();
            U32(0);
            TemplateBody(values.size(), data, repeat);
            Put32(chunk_, sizeAt, static_cast<std::uint32_t>(chunk_.size() - sizeAt - 4));
        } else {
            U32(templateAt_);
        }
        U32(static_cast<std::uint32_t>(values.size()));
        for (const auto& [type, bytes] : values) {
            U16(static_cast<std::uint16_t>(bytes.size()));
            U8(type);
            U8(0);
        }
        for (const auto& value : values) chunk_ += value.second;
        U8(0x00);
        const std::size_t size = chunk_.size() + 4 - start;
        U32(static_cast<std::uint32_t>(size));
        Put32(chunk_, start + 4, static_cast<std::uint32_t>(size));
        if (chunk_.size() > 65536) {
            chunk_ = before;
            names_ = names;
            return false;
        }
        if (first_ == 0) first_ = recordId;
        last_ = recordId;
        lastOffset_ = start;
        ++count_;
        return true;
    }

    std::size_t Count() const { return count_; }

    // The value the template's System element depends on (0xffff: none).
    std::uint16_t systemDependency = 0xffff;

    // The chunk header, and the chunk padded to 64 KiB.
    std::string Finish(bool zeroChecksums) {
        std::string b = chunk_;
        // Taken before the padding: it marks the end of the used bytes and bounds the data
        // checksum.
        const std::size_t freeSpace = b.size();
        b.resize(65536, '\0');
        // Eight bytes, so the literal's terminating zero is copied as part of the signature.
        std::memcpy(b.data(), "ElfChnk", 8);
        // The range is written twice, once as record numbers and once as record identifiers, which
        // are the same here.
        Put64(b, 8, first_);
        Put64(b, 16, last_);
        Put64(b, 24, first_);
        Put64(b, 32, last_);
        Put32(b, 40, 128);
        Put32(b, 44, static_cast<std::uint32_t>(lastOffset_));
        Put32(b, 48, static_cast<std::uint32_t>(freeSpace));
        if (!zeroChecksums) {
            Put32(b, 52, EvtxCrc32(b, 512, freeSpace));
            // Must come after the data checksum, which lies at 52 within this range. Bytes 120 to
            // 127 are left out because the header checksum itself is stored at 124.
            std::uint32_t crc = EvtxCrc32(b, 0, 120);
            crc = EvtxCrc32(b, 128, 512, crc);
            Put32(b, 124, crc);
        }
        return b;
    }

private:
    // An element of a template (with a dependency identifier); its size is
    // patched by Patch.
    void TemplateOpen(const std::string& name, bool attributes,
                      std::uint16_t dependency = 0xffff) {
        U8(attributes ? 0x41 : 0x01);
        U16(dependency);
        open_.push_back(chunk_.size());
        U32(0);
        Name(name);
        if (attributes) {
            attrStart_ = chunk_.size();
            U32(0);
        }
    }
    void Substitution(std::size_t index, std::size_t count, std::uint8_t type) {
        U8(0x0e);
        U16(static_cast<std::uint16_t>(count == 0 ? index : index % count));
        U8(type);
    }
    void TemplateLeaf(const std::string& name, std::size_t index, std::size_t count,
                      std::uint8_t type, std::size_t repeat = 1) {
        TemplateOpen(name, false);
        U8(0x02);
        for (std::size_t i = 0; i < repeat; ++i) Substitution(index, count, type);
        End();
    }
    void TemplateBody(std::size_t count, std::size_t data, std::size_t repeat) {
        U8(0x0f);
        U8(1);
        U8(1);
        U8(0);
        TemplateOpen("Event", false);
        U8(0x02);
        TemplateOpen("System", false, systemDependency);
        U8(0x02);
        TemplateOpen("Provider", true);
        U8(0x06);
        Name("Name");
        Substitution(0, count, 0x01);
        EndAttributes();
        CloseEmpty();
        TemplateLeaf("EventID", 1, count, 0x06);
        TemplateLeaf("Level", 2, count, 0x04);
        TemplateLeaf("Task", 3, count, 0x06);
        TemplateLeaf("Keywords", 4, count, 0x15);
        TemplateOpen("TimeCreated", true);
        U8(0x06);
        Name("SystemTime");
        Substitution(5, count, 0x11);
        EndAttributes();
        CloseEmpty();
        TemplateLeaf("EventRecordID", 6, count, 0x0a);
        TemplateLeaf("Channel", 7, count, 0x01);
        TemplateLeaf("Computer", 8, count, 0x01);
        End();  // System
        TemplateOpen("EventData", false);
        U8(0x02);
        for (std::size_t i = 0; i < data; ++i) TemplateLeaf("Data", 9 + i, count, 0x01, repeat);
        End();  // EventData
        End();  // Event
        U8(0x00);
    }

    void Patch() {
        // Fills in the size of the innermost open element, not counting the field itself: a field
        // at 100 in a chunk now 150 bytes long gets 46.
        const std::size_t at = open_.back();
        open_.pop_back();
        Put32(chunk_, at, static_cast<std::uint32_t>(chunk_.size() - at - 4));
    }

    std::string chunk_;
    std::map<std::string, std::uint32_t> names_;
    std::vector<std::size_t> open_;
    std::size_t attrStart_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    std::size_t lastOffset_ = 0;
    std::size_t count_ = 0;
    std::uint32_t templateAt_ = 0;
};

// An .evtx file of finished chunks (EvtxChunkWriter::Finish).
inline std::string EvtxFileOfChunks(const std::vector<std::string>& chunks,
                                    std::uint64_t nextRecordId) {
    std::string file(4096, '\0');
    std::memcpy(file.data(), "ElfFile", 8);
    Put64(file, 8, 0);
    Put64(file, 16, chunks.empty() ? 0 : chunks.size() - 1);
    Put64(file, 24, nextRecordId);
    Put32(file, 32, 128);
    Put16(file, 36, 1);
    Put16(file, 38, 3);
    Put16(file, 40, 4096);
    Put16(file, 42, static_cast<std::uint16_t>(chunks.size()));
    Put32(file, 124, EvtxCrc32(file, 0, 120));
    for (const std::string& c : chunks) file += c;
    return file;
}

// An .evtx file of the events, record identifiers from 1, in the order given
// (oldest first). `places` receives where each record went.
inline std::string BuildEvtx(const std::vector<EvtxTestEvent>& events,
                             const EvtxBuildOptions& options = {},
                             std::vector<EvtxRecordPlace>* places = nullptr) {
    std::vector<std::string> chunks;
    EvtxChunkWriter writer;
    std::vector<std::pair<std::size_t, std::size_t>> inChunk;  // chunk index, offset in chunk
    std::vector<std::size_t> sizes;
    std::uint64_t id = 1;
    for (const EvtxTestEvent& e : events) {
        const std::uint64_t time = e.fileTime != 0 ? e.fileTime : EvtxTime(id);
        std::size_t before = writer.Size();
        // The count is tested first, so a chunk that has reached its limit gets no further record.
        // A refused Record leaves the writer as it was, so the chunk can be finished and the event
        // written to a new one.
        if (writer.Count() >= options.eventsPerChunk || !writer.Record(e, id, time)) {
            chunks.push_back(writer.Finish(options.zeroChecksums));
            writer = EvtxChunkWriter();
            before = writer.Size();
            writer.Record(e, id, time);
        }
        // The current chunk is not in the list yet, so the list's size is the index it will get.
        inChunk.emplace_back(chunks.size(), before);
        sizes.push_back(writer.Size() - before);
        ++id;
    }
    // Stores the last, partly filled chunk; without events the file is only its header block.
    if (writer.Count() > 0) chunks.push_back(writer.Finish(options.zeroChecksums));

    std::string file(4096, '\0');
    std::memcpy(file.data(), "ElfFile", 8);
    Put64(file, 8, 0);
    Put64(file, 16, chunks.empty() ? 0 : chunks.size() - 1);
    // By now id is one past the last record, the next identifier to be given out.
    Put64(file, 24, id);
    Put32(file, 32, 128);
    Put16(file, 36, 1);
    Put16(file, 38, 3);
    Put16(file, 40, 4096);
    Put16(file, 42, options.headerChunkCount.value_or(static_cast<std::uint16_t>(chunks.size())));
    Put32(file, 120, options.dirty ? 1 : 0);
    // Covers the first 120 bytes, so the fields above must be set first; the dirty flag at 120
    // lies outside and does not alter it.
    if (!options.zeroChecksums) Put32(file, 124, EvtxCrc32(file, 0, 120));
    for (const std::string& c : chunks) file += c;
    if (places) {
        places->clear();
        for (std::size_t i = 0; i < inChunk.size(); ++i) {
            // Turns chunk positions into file offsets: offset 512 in chunk 1 becomes 4096 + 65536
            // + 512 = 70144.
            places->push_back({4096 + inChunk[i].first * 65536 + inChunk[i].second, sizes[i]});
        }
    }
    return file;
}

}  // namespace testdata
