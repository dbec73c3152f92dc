/*
 * Finds message texts by id in the message table of a PE image, or in a given map, and expands
 * their % sequences. LoadAsDataFile opens the file and takes its table from the cache or goes
 * through FromBytes, where ReadResources locates the table and FromTable builds a module that
 * keeps just that part. FormatMessage asks the given module, then the system one, and hands the
 * text to ExpandMessageText, which formats numbered inserts with FormatInsert. Tables are held by
 * shared pointers, so a module goes on working after the cache has dropped its entry.
 */
#include "formats/message_module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <list>
#include <new>
#include <utility>

#include "platform/codepage.h"
#include "platform/environment.h"
#include "platform/string_table.h"
#include "platform/utf16.h"
#include "platform/windows_path.h"

namespace {

constexpr std::uint32_t kMessageTableType = 11;
// Set in an entry's target when it leads to another directory; the remaining 31 bits are then that
// directory's offset from the start of the resource data.
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint16_t kLangNeutral = 0x0000;
constexpr std::uint16_t kLangJapanese = 0x0411;
constexpr std::uint16_t kLangEnglishUs = 0x0409;
constexpr std::uint16_t kUnicodeEntry = 0x0001;

// Bounds-checked little-endian reads over a byte range.
struct Bytes {
    const unsigned char* data;
    std::size_t size;

    // Compared by subtraction so that a huge `at` or `n` cannot wrap the sum and pass.
    bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    // U16 and U32 do no check of their own: the caller must have covered the bytes with Has or an
    // equivalent test.
    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
    }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(data[at]) |
               (static_cast<std::uint32_t>(data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(data[at + 3]) << 24);
    }
};

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The file offset of `length` bytes at a relative virtual address, when a
// section holds them in the file.
std::optional<std::size_t> RvaToOffset(const Bytes& b, const std::vector<Section>& sections,
                                       std::uint32_t rva, std::uint32_t length) {
    for (const Section& s : sections) {
        // Works with the size stored in the file, not the size in memory. For a section at address
        // 0x2000 with 0x600 bytes stored at offset 0x800, address 0x2100 with length 0x80 gives
        // 0x900. A zero length at the very end of the section is accepted.
        if (rva >= s.virtualAddress && rva - s.virtualAddress <= s.rawSize &&
            length <= s.rawSize - (rva - s.virtualAddress)) {
            const std::size_t at = std::size_t{s.rawOffset} + (rva - s.virtualAddress);
            if (b.Has(at, length)) return at;
        }
    }
    return std::nullopt;
}

// One entry of a resource directory: its id and where it points.
struct DirEntry {
    // For an entry with a text name the high bit is set here, so it cannot equal the small numeric
    // ids this is compared with.
    std::uint32_t name;
    std::uint32_t target;
};

// The entries of the directory at `at` (relative to the resource section at
// `base`, which holds `limit` bytes). Nothing when it does not fit.
std::optional<std::vector<DirEntry>> ReadDirectory(const Bytes& b, std::size_t base,
                                                   std::size_t limit, std::uint32_t at) {
    // A directory is a 16-byte head followed by 8-byte entries. Reading the head relies on the
    // caller having clamped `limit` to the bytes the file really has.
    if (at > limit || limit - at < 16) return std::nullopt;
    // Named and numeric entries are counted separately in the head but stored in one run, so the
    // sum is what has to be read.
    const std::size_t count = std::size_t{b.U16(base + at + 12)} + b.U16(base + at + 14);
    // Dividing the room avoids a product: with 40 bytes left, (40 - 16) / 8 = 3 entries are the
    // most that pass.
    if ((limit - at - 16) / 8 < count) return std::nullopt;
    std::vector<DirEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = base + at + 16 + 8 * i;
        entries.push_back(DirEntry{b.U32(e), b.U32(e + 4)});
    }
    return entries;
}

// Skips leading blanks, takes one sign, then digits up to the first other character; no digits
// give 0. A negative number comes back in two's complement, so " -12abc" gives 2^64 - 12, and the
// caller narrows it to the width it needs. Overflow wraps.
std::uint64_t TextAsNumber(const std::string& text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return negative ? ~value + 1 : value;
}

// Appends one printf conversion; `spec` is built only from checked parts.
template <class T>
bool Printf(std::string& out, const std::string& spec, T value) {
    // The first call only measures, the second writes. The string is grown by one byte more for
    // the terminating NUL, which is then taken off again. The type of `value` must match the
    // conversion in `spec`: long long for "lld", int for "c".
    const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n < 0) return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, spec.c_str(), value);
    out.pop_back();
    return true;
}

// The printf flags that have a meaning for a conversion; any other flag is
// dropped, since C leaves it undefined ("#" or "0" with "s") or gives it no
// effect.
std::string_view FlagsFor(char conversion) {
    switch (conversion) {
        case 'd':
        case 'i':
            return "-+ 0";
        case 'u':
            return "-0";
        case 'x':
        case 'X':
        case 'o':
            return "-#0";
        default:  // s, S, c, C
            return "-";
    }
}

// An insert's printf format, checked and rebuilt for the C library.
struct InsertSpec {
    std::string spec;  // the whole C conversion, "%...lld" and so on
    char conversion;   // as given: s S d i u x X o c C
    int bits;          // the argument's width for numeric conversions
};

// Takes flags, width, precision, size prefix and conversion in that order, and refuses whatever is
// left over. "#06x" becomes "%#06llx" with 32 bits; "05s" becomes "%5s", since "0" is dropped for
// text.
std::optional<InsertSpec> ParseInsertFormat(std::string_view format) {
    std::size_t i = 0;
    std::string flags;
    while (i < format.size() &&
           std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
        flags += format[i++];
    }
    // Width and precision: plain numbers of a bounded size ("*" is not taken).
    auto number = [&](std::string& to) {
        std::size_t digits = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            // Four digits at most, so 9999 passes and 12345 is refused; this bounds how much
            // padding one insert can produce.
            if (++digits > 4) return false;
            to += format[i++];
        }
        return true;
    };
    std::string width;
    std::string precision;
    if (!number(width)) return std::nullopt;
    if (i < format.size() && format[i] == '.') {
        precision += format[i++];
        if (!number(precision)) return std::nullopt;
    }
    int bits = 32;
    // "ll" has to be tried before the single "l" below, which would leave the second "l" to be
    // taken for the conversion.
    if (format.substr(i, 3) == "I64" || format.substr(i, 2) == "ll") {
        bits = 64;
        i += format[i] == 'I' ? 3 : 2;
    } else if (format.substr(i, 3) == "I32") {
        i += 3;
    } else if (i < format.size() && (format[i] == 'l' || format[i] == 'w')) {
        ++i;
    } else if (i < format.size() && format[i] == 'h') {
        bits = 16;
        ++i;
    }
    // Exactly one character must remain, the conversion. This refuses an empty format and trailing
    // text, and it makes the read of format[i] valid.
    if (i + 1 != format.size()) return std::nullopt;
    const char conversion = format[i];
    if (std::string_view("sSdiuxXocC").find(conversion) == std::string_view::npos) {
        return std::nullopt;
    }

    InsertSpec insert{"%", conversion, bits};
    const std::string_view allowed = FlagsFor(conversion);
    // Each flag is kept once, in the order given; repeated ones add nothing.
    for (char flag : flags) {
        if (allowed.find(flag) != std::string_view::npos &&
            insert.spec.find(flag) == std::string::npos) {
            insert.spec += flag;
        }
    }
    insert.spec += width;
    // A precision means nothing to a character either.
    if (conversion != 'c' && conversion != 'C') insert.spec += precision;
    // Numeric conversions are rebuilt with "ll" whatever prefix was given, because FormatInsert
    // narrows the value itself and then passes a 64-bit argument. S and C are treated as s and c,
    // since arguments are 8-bit strings here.
    switch (conversion) {
        case 's':
        case 'S':
            insert.spec += 's';
            break;
        case 'd':
        case 'i':
            insert.spec += "lld";
            break;
        case 'c':
        case 'C':
            insert.spec += 'c';
            break;
        default:
            insert.spec += "ll";
            insert.spec += conversion;
            break;
    }
    return insert;
}

// One insert with its printf format ("s" when none was given).
bool FormatInsert(std::string_view format, const std::string& argument, std::string& out) {
    const std::optional<InsertSpec> insert = ParseInsertFormat(format);
    if (!insert) return false;
    bool negative = false;
    // Arguments arrive as text, so a number is parsed out of them first; the text conversions
    // ignore it.
    const std::uint64_t raw = TextAsNumber(argument, negative);
    const int bits = insert->bits;
    switch (insert->conversion) {
        case 's':
        case 'S':
            return Printf(out, insert->spec, argument.c_str());
        case 'd':
        case 'i': {
            // Narrowing comes before printing, so values wrap as they would in a variable of that
            // width: "70000" with "hd" prints 4464, and "4294967295" with "d" prints -1.
            long long value = bits == 64   ? static_cast<long long>(raw)
                              : bits == 16 ? static_cast<short>(raw)
                                           : static_cast<int>(static_cast<std::uint32_t>(raw));
            return Printf(out, insert->spec, value);
        }
        case 'c':
        case 'C':
            // The argument is a character code, not a character: "65" prints "A". Only the low 8
            // bits count.
            return Printf(out, insert->spec, static_cast<int>(static_cast<unsigned char>(raw)));
        default: {
            // A negative argument shows its bits at the chosen width: "-1" with "x" prints
            // ffffffff, with "I64x" sixteen f's.
            unsigned long long value = bits == 64   ? raw
                                       : bits == 16 ? static_cast<std::uint16_t>(raw)
                                                    : static_cast<std::uint32_t>(raw);
            return Printf(out, insert->spec, value);
        }
    }
}

}  // namespace

MessageModule::~MessageModule() = default;

// Which file, in which state, a message table was read from, and for which
// interface language (the language chooses the table).
struct ModuleFileId {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    // The change time moves even when a program sets the modification time back, so a rewritten
    // file of equal size is still told apart.
    struct timespec changed {};
    UiLanguage language = UiLanguage::English;

    bool operator==(const ModuleFileId& o) const {
        return path == o.path && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec &&
               language == o.language;
    }
};

// The tables themselves: most recently used first.
struct MessageModuleCache::Tables {
    static constexpr std::size_t kEntries = 8;
    // Compared with the size of the table alone, not of the file it came from. A larger table is
    // still used by its module, just not kept.
    static constexpr std::size_t kLargestCached = 4u * 1024 * 1024;
    std::list<std::pair<ModuleFileId, std::shared_ptr<const std::string>>> entries;
};

MessageModuleCache::MessageModuleCache() : tables_(std::make_unique<Tables>()) {}
MessageModuleCache::~MessageModuleCache() = default;

// A hit moves its entry to the front, so a lookup changes the list too. The result is null on a
// miss; otherwise it shares ownership and stays valid when the entry is evicted later.
std::shared_ptr<const std::string> MessageModuleCache::Find(const ModuleFileId& id) {
    auto& entries = tables_->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == id) {
            entries.splice(entries.begin(), entries, it);
            return entries.front().second;
        }
    }
    return nullptr;
}

// Adds without looking for an equal id, so it belongs after a Find that missed, as in
// LoadAsDataFile. The ninth entry pushes out the one unused for longest. `table` must not be null.
void MessageModuleCache::Put(const ModuleFileId& id, std::shared_ptr<const std::string> table) {
    if (table->size() > Tables::kLargestCached) return;
    auto& entries = tables_->entries;
    entries.emplace_front(id, std::move(table));
    if (entries.size() > Tables::kEntries) entries.pop_back();
}

namespace {

// Reads the rest of an open file of `size` bytes; what is read is what
// counts, should the file change meanwhile.
std::string ReadWhole(int fd, std::size_t size) {
    std::string data(size, '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        // A signal is no reason to stop; an error or the end of the file is, and leaves the data
        // shorter than asked for.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

}  // namespace

std::unique_ptr<MessageModule> MessageModule::LoadAsDataFile(std::string_view windowsPath,
                                                             const TextContext& context,
                                                             MessageModuleCache* cache) {
    std::optional<std::string> path = MapWindowsPath(windowsPath, context.codePage);
    if (!path) return nullptr;
    const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Closes the descriptor on every way out from here on, the exception path included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Runs before anything is allocated. The test for zero or less comes ahead of the cast, which
    // would turn a negative size into a huge one.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<std::uint64_t>(info.st_size) > kMaxMessageModuleSize) {
        return nullptr;
    }
    // Running out of memory on a large file counts as a failed load, like a file without a message
    // table.
    try {
        // Built from fstat on the open descriptor, so it describes the very file that will be read
        // even if the path is replaced meanwhile. The code page is left out because the table is
        // stored undecoded and FindMessage converts on each lookup.
        const ModuleFileId id{*path,        info.st_dev,  info.st_ino,     info.st_size,
                              info.st_mtim, info.st_ctim, context.language};
        if (cache) {
            if (std::shared_ptr<const std::string> table = cache->Find(id)) {
                return FromTable(std::move(table), context.codePage);
            }
        }
        std::unique_ptr<MessageModule> module =
            FromBytes(ReadWhole(fd, static_cast<std::size_t>(info.st_size)), context);
        // Only successes are stored; a file that failed is read again the next time.
        if (module && cache) cache->Put(id, module->table_);
        return module;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<MessageModule> MessageModule::FromBytes(std::string bytes,
                                                        const TextContext& context) {
    std::unique_ptr<MessageModule> module(new MessageModule);
    // bytes_ is taken after the move, because it has to point into the string's final place. This
    // module is a temporary that holds the whole image until the table has been copied out.
    module->owned_ = std::move(bytes);
    module->bytes_ = reinterpret_cast<const unsigned char*>(module->owned_.data());
    module->size_ = module->owned_.size();
    if (!module->ReadResources(context.language)) return nullptr;
    // Only the message table is kept: the module holds no more than it reads.
    auto table = std::make_shared<const std::string>(
        module->owned_.substr(module->tableOffset_, module->tableSize_));
    return FromTable(std::move(table), context.codePage);
}

std::unique_ptr<MessageModule> MessageModule::FromTable(std::shared_ptr<const std::string> table,
                                                        int codePage) {
    std::unique_ptr<MessageModule> module(new MessageModule);
    module->codePage_ = codePage;
    module->table_ = std::move(table);
    // Points into the shared string, which table_ keeps alive for as long as the module exists.
    module->bytes_ = reinterpret_cast<const unsigned char*>(module->table_->data());
    module->size_ = module->table_->size();
    module->tableOffset_ = 0;
    module->tableSize_ = module->table_->size();
    return module;
}

std::unique_ptr<MessageModule> MessageModule::FromTexts(
    std::map<std::uint32_t, std::string> texts) {
    std::unique_ptr<MessageModule> module(new MessageModule);
    // No bytes are set for such a module; fromTexts_ keeps FindMessage from looking at a table.
    module->texts_ = std::move(texts);
    module->fromTexts_ = true;
    return module;
}

// Goes from the DOS header to the PE header, the data directories, the sections and the resource
// tree. tableOffset_ and tableSize_ are set only at the very end, so a failure leaves them as they
// were.
bool MessageModule::ReadResources(UiLanguage language) {
    const Bytes b{bytes_, size_};
    if (!b.Has(0, 64) || b.data[0] != 'M' || b.data[1] != 'Z') return false;
    const std::size_t pe = b.U32(0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte COFF header, which covers the section
    // count and optional header size read next.
    if (!b.Has(pe, 24) || b.U32(pe) != 0x00004550) return false;  // "PE\0\0"
    const std::size_t coff = pe + 4;
    const std::size_t sectionCount = b.U16(coff + 2);
    const std::size_t optionalSize = b.U16(coff + 16);
    const std::size_t opt = coff + 20;
    if (!b.Has(opt, optionalSize) || optionalSize < 2) return false;
    // Offset in the optional header of the number of data directories. It differs because some
    // fields of a 64-bit image are wider.
    std::size_t rvaCountAt = 0;
    switch (b.U16(opt)) {
        case 0x10b:
            rvaCountAt = 92;
            break;  // 32-bit image
        case 0x20b:
            rvaCountAt = 108;
            break;  // 64-bit image
        default:
            return false;
    }
    const std::size_t dirs = rvaCountAt + 4;
    // The resource directory is the third data directory.
    if (optionalSize < dirs + 3 * 8 || b.U32(opt + rvaCountAt) < 3) return false;
    // Directory entries take 8 bytes, so the third starts 16 bytes in. Its address is relative to
    // the loaded image and still has to be mapped to a file offset through the sections.
    const std::uint32_t resourceRva = b.U32(opt + dirs + 16);
    if (resourceRva == 0) return false;

    const std::size_t sectionsAt = opt + optionalSize;
    if (!b.Has(sectionsAt, sectionCount * 40)) return false;
    std::vector<Section> sections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t s = sectionsAt + 40 * i;
        sections.push_back(Section{b.U32(s + 12), b.U32(s + 16), b.U32(s + 20)});
    }
    // The resource section: from the directory to the end of its section.
    std::size_t base = 0;
    std::size_t limit = 0;
    for (const Section& s : sections) {
        // Strictly less, so a match leaves at least one byte; a `limit` of 0 afterwards therefore
        // means that no section matched.
        if (resourceRva >= s.virtualAddress && resourceRva - s.virtualAddress < s.rawSize) {
            base = std::size_t{s.rawOffset} + (resourceRva - s.virtualAddress);
            limit = s.rawSize - (resourceRva - s.virtualAddress);
            break;
        }
    }
    if (limit == 0 || base > size_) return false;
    // A section may claim more than the file holds. After this clamp, base + limit lies within the
    // bytes, which ReadDirectory and the data entry reads below depend on.
    limit = std::min(limit, size_ - base);

    // Type 11, then the first name, then the language.
    auto types = ReadDirectory(b, base, limit, 0);
    if (!types) return false;
    std::optional<std::uint32_t> namesAt;
    for (const DirEntry& e : *types) {
        if (e.name == kMessageTableType && (e.target & kSubdirectoryBit) != 0) {
            namesAt = e.target & ~kSubdirectoryBit;
            break;
        }
    }
    if (!namesAt) return false;
    auto names = ReadDirectory(b, base, limit, *namesAt);
    if (!names || names->empty() || ((*names)[0].target & kSubdirectoryBit) == 0) return false;
    auto languages = ReadDirectory(b, base, limit, (*names)[0].target & ~kSubdirectoryBit);
    if (!languages || languages->empty()) return false;
    const std::uint16_t uiLanguage =
        language == UiLanguage::Japanese ? kLangJapanese : kLangEnglishUs;
    const DirEntry* chosen = nullptr;
    // The outer loop sets the order of preference: neutral, the interface language, then US
    // English. With a Japanese interface and tables for 0x0409 and 0x0411, 0x0411 is chosen. If
    // none matches, the first entry is taken.
    for (std::uint16_t wanted : {kLangNeutral, uiLanguage, kLangEnglishUs}) {
        for (const DirEntry& e : *languages) {
            if (chosen == nullptr && e.name == wanted) chosen = &e;
        }
    }
    if (chosen == nullptr) chosen = &(*languages)[0];
    // The language entry must lead to a 16-byte data entry, not to a further directory, and that
    // entry must fit in the section.
    if ((chosen->target & kSubdirectoryBit) != 0 || chosen->target > limit ||
        limit - chosen->target < 16) {
        return false;
    }
    const std::size_t dataEntry = base + chosen->target;
    // Unlike the offsets in the directories, this address is relative to the image, so the table
    // may even lie in another section.
    const std::uint32_t tableRva = b.U32(dataEntry);
    const std::uint32_t tableSize = b.U32(dataEntry + 4);
    std::optional<std::size_t> table = RvaToOffset(b, sections, tableRva, tableSize);
    if (!table || tableSize < 4) return false;
    const std::uint32_t blocks = b.U32(*table);
    // Each block description takes 12 bytes after the 4-byte count. Checking here that all of them
    // fit is what lets FindMessage read them without tests of its own.
    if ((tableSize - 4) / 12 < blocks) return false;
    tableOffset_ = *table;
    tableSize_ = tableSize;
    return true;
}

// Leaves `text` untouched when nothing is found. The first block whose range holds the id decides:
// if its entries turn out damaged, the search ends without trying later blocks.
bool MessageModule::FindMessage(std::uint32_t messageId, std::string& text) const {
    if (fromTexts_) {
        auto it = texts_.find(messageId);
        if (it == texts_.end()) return false;
        text = it->second;
        return true;
    }
    const Bytes t{bytes_ + tableOffset_, tableSize_};
    const std::uint32_t blocks = t.U32(0);
    for (std::uint32_t i = 0; i < blocks; ++i) {
        // A block is the lowest id, the highest id (inclusive) and the offset of its first entry
        // from the start of the table.
        const std::size_t block = 4 + 12 * std::size_t{i};
        const std::uint32_t low = t.U32(block);
        const std::uint32_t high = t.U32(block + 4);
        if (messageId < low || messageId > high) continue;
        // Entries carry no id, only their length, so the right one is found by counting: in a
        // block from 100, id 102 is reached after stepping over two entries.
        std::size_t at = t.U32(block + 8);
        // Entries follow one another; each is at least its 4-byte head long,
        // so the walk ends within the table.
        for (std::uint32_t k = messageId - low;; --k) {
            if (!t.Has(at, 4)) return false;
            const std::uint16_t length = t.U16(at);
            // A length below 4 would make the body size below wrap, and a zero length would keep
            // the walk in place.
            if (length < 4 || !t.Has(at, length)) return false;
            if (k == 0) {
                const char* body = reinterpret_cast<const char*>(t.data + at + 4);
                std::string_view raw(body, length - 4u);
                if ((t.U16(at + 2) & kUnicodeEntry) != 0) {
                    // Stops at the first 16-bit NUL, stepping by whole units so that zero bytes of
                    // two neighbouring characters are not taken for one. Without a NUL the whole
                    // text counts, less an odd last byte.
                    std::size_t end = 0;
                    while (end + 1 < raw.size() && (raw[end] != 0 || raw[end + 1] != 0)) end += 2;
                    text = FromUtf8(Utf16LeToUtf8(raw.substr(0, end)), codePage_);
                } else {
                    // Entries without the Unicode flag are returned byte for byte, with no
                    // conversion to codePage_.
                    text = std::string(raw.substr(0, raw.find('\0')));
                }
                return true;
            }
            at += length;
        }
    }
    return false;
}

// Gives the rebuilt conversion alone; the argument width is lost, so "hd" and "d" both give
// "%lld", and a numeric argument must be passed as 64 bits.
std::optional<std::string> InsertPrintfSpec(std::string_view format) {
    std::optional<InsertSpec> insert = ParseInsertFormat(format);
    if (!insert) return std::nullopt;
    return std::move(insert->spec);
}

std::unique_ptr<MessageModule> LoadSystemMessageModule(const TextContext& context,
                                                       MessageModuleCache* cache) {
    // Without the setting there is no system module. Its value goes through the same Windows path
    // mapping as any other module path.
    std::optional<std::string> path = PlatformSetting("VEXORIN_SYSTEM_MESSAGES");
    if (!path) return nullptr;
    return MessageModule::LoadAsDataFile(*path, context, cache);
}

std::optional<std::string> ExpandMessageText(std::string_view text, unsigned flags,
                                             const std::vector<std::string>* arguments) {
    // A width of any value turns line breaks into spaces; the number itself is not used for
    // wrapping.
    const bool joinLines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0;
    const bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A "%" as the last character has nothing to introduce and is copied as ordinary text.
        if (c == '%' && i + 1 < text.size()) {
            const char d = text[i + 1];
            if (d >= '1' && d <= '9') {
                std::size_t number = static_cast<std::size_t>(d - '0');
                std::size_t j = i + 2;
                // At most two digits belong to the number: "%12" is insert 12, and "%123" is
                // insert 12 followed by a "3".
                if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                    number = number * 10 + static_cast<std::size_t>(text[j++] - '0');
                }
                std::string_view format = "s";
                if (j < text.size() && text[j] == '!') {
                    const std::size_t close = text.find('!', j + 1);
                    if (close == std::string_view::npos) return std::nullopt;
                    format = text.substr(j + 1, close - j - 1);
                    j = close + 1;
                }
                // The sequence is copied as written, its format included and unchecked, so the
                // text can be expanded later. Other sequences, such as %n, are still replaced.
                if (ignoreInserts) {
                    out.append(text.substr(i, j - i));
                } else if (arguments == nullptr || number > arguments->size() ||
                           !FormatInsert(format, (*arguments)[number - 1], out)) {
                    return std::nullopt;
                }
                // Continues behind the sequence in the message, so a "%1" inside an argument is
                // not expanded again.
                i = j;
            } else if (d == '0') {
                // "%0" ends the message; whatever follows it, usually a line break, is dropped.
                break;
            } else if (d == 'n') {
                out += "\r\n";
                i += 2;
            } else {
                // %%, %., %!, "% " and any other character stand for it.
                out += d;
                i += 2;
            }
        } else if (joinLines && (c == '\r' || c == '\n')) {
            out += ' ';
            // A CR LF pair gives one space, not two. Breaks made by %n go straight to `out` and
            // are not joined.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            out += c;
            ++i;
        }
        // Checked after each step, so `out` can pass the limit by one insert at most before the
        // whole call fails; the text is not cut.
        if (out.size() > kFormattedMessageLimit) return std::nullopt;
    }
    return out;
}

std::optional<std::string> FormatMessage(unsigned flags, const MessageModule* module,
                                         std::uint32_t messageId,
                                         const std::vector<std::string>* arguments,
                                         const SystemModuleLoader& loadSystem) {
    std::string text;
    // The flag decides whether `module` is asked at all, so without it a module passed in is
    // ignored.
    bool found = (flags & FORMAT_MESSAGE_FROM_HMODULE) != 0 && module != nullptr &&
                 module->FindMessage(messageId, text);
    // The loader is called only when the first lookup found nothing, which spares opening the
    // system file; an empty loader is allowed. `text` is a copy, so the system module may go at
    // the end of the block.
    if (!found && (flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0 && loadSystem) {
        std::unique_ptr<MessageModule> system = loadSystem();
        found = system != nullptr && system->FindMessage(messageId, text);
    }
    // An unknown id and a text that cannot be expanded give the caller the same empty result.
    if (!found) return std::nullopt;
    return ExpandMessageText(text, flags, arguments);
}
