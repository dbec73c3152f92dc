/*
 * Turns the text of a registry export into a tree of keys and answers lookups from it. Load reads
 * a file and hands it to Parse, which picks the encoding from the byte-order mark and the first
 * line, then feeds joined lines to Parser. Parser carries the current key from one line to the
 * next, so lines must arrive in file order. A RegKey pairs shared ownership of the finished
 * Registry with a raw pointer to one of its nodes; its queries convert between the caller's code
 * page and the file's encoding.
 */
#include "platform/registry.h"
#include "platform/blanks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <new>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/utf16.h"

namespace {

// KeyLine adds one for the root key, so a path of 513 components passes and one of 514 is refused.
constexpr std::size_t kMaxKeyDepth = 512;                    // levels below a root key
constexpr std::uintmax_t kMaxFileSize = 256u * 1024 * 1024;  // larger files are not read

// The default value of a key is stored with an empty name. Lookups scan the vector, comparing
// names without regard to case.
struct StoredValue {
    std::string name;  // as written, in the file's text encoding
    RegValue value;    // texts in the file's text encoding
};

struct Node {
    std::string name;
    std::vector<std::unique_ptr<Node>> children;        // in file order
    // The raw pointers stay good when `children` grows, because that moves the owning pointers and
    // not the nodes. An entry has to go when its child goes.
    std::unordered_map<std::string, Node*> childIndex;  // folded name -> child
    std::vector<StoredValue> values;

    // Frees the subtree without recursion (keys may nest deeply).
    ~Node() {
        // Moving the children to a local list makes the walk a loop, so stack use does not grow
        // with the depth of the keys.
        std::vector<std::unique_ptr<Node>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<Node> n = std::move(pending.back());
            pending.pop_back();
            for (auto& c : n->children) pending.push_back(std::move(c));
            // Moving the elements out leaves null pointers behind. The destructor of `n` runs at
            // the end of this pass and would dereference them, so the vector must be empty by
            // then.
            n->children.clear();
        }
    }
};

}  // namespace

// The parsed file. Texts are kept as the file holds them: UTF-8 for a
// version 5 file, bytes of the registry's code page for a REGEDIT4 file.
class RegistryData {
public:
    // A nameless node above the root keys lets KeyLine look up the first component of a path in
    // the same way as the others.
    Node roots;             // children: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...
    bool utf8 = false;      // texts are UTF-8 (converted to the code page on query)
    bool hexUtf16 = false;  // hex(1), hex(2), hex(7) data are UTF-16LE
    int codePage = CODEPAGE_WINDOWS_1252;  // of the callers' texts and a REGEDIT4 file's bytes

    int NameCodePage() const { return utf8 ? CODEPAGE_UTF8 : codePage; }
    // Insertion, lookup and removal in childIndex all go through this folding; a different one in
    // any of them would miss existing keys.
    std::string Fold(std::string_view name) const { return FoldCase(name, NameCodePage()); }

    // A name from the caller (the code page) in the file's encoding.
    std::string FromCaller(std::string_view text) const {
        // With the same encoding on both sides the bytes pass unchanged. Conversion is for a UTF-8
        // tree read for another code page.
        if (!utf8 || codePage == CODEPAGE_UTF8) return std::string(text);
        return ToUtf8(text, codePage);
    }
    std::string ToCaller(std::string_view text) const {
        if (!utf8 || codePage == CODEPAGE_UTF8) return std::string(text);
        return FromUtf8(text, codePage);
    }

    // Gives a pointer owned by `parent`, or null. It is not const, so that the parser can descend
    // and add to the child; the queries hold it as a const Node.
    Node* Child(const Node& parent, std::string_view name) const {
        auto it = parent.childIndex.find(Fold(name));
        return it == parent.childIndex.end() ? nullptr : it->second;
    }
};

namespace {

// Splits "A\B\C" into its non-empty components.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = TrimBlanks(path.substr(pos, end - pos));
        if (!part.empty()) parts.push_back(part);
        pos = end + 1;
    }
    return parts;
}

// Makes "hklm\Software" and "HKEY_LOCAL_MACHINE\Software" reach the same node. A name not in the
// table is returned as it stands and becomes a root of its own.
std::string_view CanonicalRoot(std::string_view root) {
    static const std::pair<const char*, const char*> kAliases[] = {{"hklm", "HKEY_LOCAL_MACHINE"},
                                                                   {"hkcu", "HKEY_CURRENT_USER"},
                                                                   {"hkcr", "HKEY_CLASSES_ROOT"},
                                                                   {"hku", "HKEY_USERS"},
                                                                   {"hkcc", "HKEY_CURRENT_CONFIG"}};
    for (const auto& [alias, full] : kAliases) {
        if (EqualNoCase(root, alias, CODEPAGE_UTF8)) return full;
    }
    return root;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; \\ and \" are escapes.
// On success pos is just past the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') return true;
        // A backslash before any other character is ordinary text, so C:\\x\y reads as C:\x\y.
        if (c == '\\' && pos < s.size() && (s[pos] == '\\' || s[pos] == '"')) {
            c = s[pos++];
        }
        out += c;
    }
    // The closing quote is missing. `out` may hold part of the text, and the callers drop the
    // line.
    return false;
}

// "aa,bb,..." into bytes; false when a token is not one or two hex digits.
bool ReadHexBytes(std::string_view s, std::string& out) {
    out.clear();
    s = TrimBlanks(s);
    // An empty list is valid: "hex:" makes a value with no data.
    if (s.empty()) return true;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = s.find(',', pos);
        if (end == std::string_view::npos) end = s.size();
        std::string_view token = TrimBlanks(s.substr(pos, end - pos));
        // "1,ff" gives the bytes 01 FF, while "1,,2" or "123" refuses the whole list.
        if (token.empty() || token.size() > 2) return false;
        int value = 0;
        for (char c : token) {
            int d = HexDigit(c);
            if (d < 0) return false;
            value = value * 16 + d;
        }
        out += static_cast<char>(value);
        if (end == s.size()) return true;
        pos = end + 1;
        if (pos == s.size()) return true;  // a trailing comma
    }
}

// Applies the lines of an export to the tree. `current_` is the key that receives values; it is
// null before the first accepted key line and after a refused or deleting one, and value lines are
// then ignored.
class Parser {
public:
    explicit Parser(RegistryData& data) : data_(data) {}

    void Line(std::string_view line) {
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            KeyLine(line);
        } else if (current_ && (line.front() == '"' || line.front() == '@')) {
            ValueLine(line);
        }
        // Anything else is malformed and skipped.
    }

private:
    void KeyLine(std::string_view line) {
        // Cleared before any test, so that values after a refused or deleting key line do not land
        // in the previous key. It also keeps `current_` from pointing into a subtree that Remove
        // frees.
        current_ = nullptr;
        // The last bracket ends the path, so a name may contain one: [HKLM\a]b] names the key
        // "a]b". Text after it is ignored.
        std::size_t close = line.rfind(']');
        if (close == std::string_view::npos || close < 1) return;
        std::string_view path = line.substr(1, close - 1);
        // "[-HKLM\A\B]" deletes B with all below it and leaves A in place.
        bool remove = !path.empty() && path.front() == '-';
        if (remove) path.remove_prefix(1);
        std::vector<std::string_view> parts = SplitPath(path);
        if (parts.empty() || parts.size() > kMaxKeyDepth + 1) return;
        Node* node = &data_.roots;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string_view name = i == 0 ? CanonicalRoot(parts[i]) : parts[i];
            Node* child = data_.Child(*node, name);
            // At the last component `node` is still the parent, which Remove needs. A component
            // missing earlier ends the deletion without creating anything.
            if (remove && i + 1 == parts.size()) {
                if (child) Remove(*node, child);
                return;
            }
            // Missing levels are created on the way down, so an export need not list parents
            // first. The spelling met first is the one EnumSubkey reports.
            if (!child) {
                if (remove) return;
                auto created = std::make_unique<Node>();
                created->name = std::string(name);
                child = created.get();
                node->children.push_back(std::move(created));
                node->childIndex.emplace(data_.Fold(name), child);
            }
            node = child;
        }
        current_ = node;
    }

    void Remove(Node& parent, Node* child) {
        // The index entry goes first, because its key is computed from child->name, and erasing
        // the child from `children` frees that string along with the subtree.
        parent.childIndex.erase(data_.Fold(child->name));
        for (auto it = parent.children.begin(); it != parent.children.end(); ++it) {
            if (it->get() == child) {
                parent.children.erase(it);
                break;
            }
        }
    }

    // Sets or deletes one value of the current key. A malformed line returns before SetValue, so
    // an earlier value of the same name stays as it was.
    void ValueLine(std::string_view line) {
        std::size_t pos = 0;
        std::string name;
        if (line.front() == '@') {
            pos = 1;
        } else if (!ReadQuoted(line, pos, name)) {
            return;
        }
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos >= line.size() || line[pos] != '=') return;
        std::string_view data = TrimBlanks(line.substr(pos + 1));
        RegValue value;
        // An unquoted "-" deletes the value; the quoted text "-" still has its quotes here and is
        // stored as a string.
        if (data == "-") {
            EraseValue(name);
            return;
        }
        if (!data.empty() && data.front() == '"') {
            std::size_t p = 0;
            // Anything but blanks after the closing quote refuses the line.
            if (!ReadQuoted(data, p, value.data) || !TrimBlanks(data.substr(p)).empty()) return;
            value.type = REGTYPE_STRING;
        } else if (StartsWithNoCase(data, "dword:")) {
            std::string_view digits = TrimBlanks(data.substr(6));
            // Eight hex digits fill 32 bits exactly, so the sum below cannot overflow. Fewer are
            // accepted: "dword:1f" is 31.
            if (digits.empty() || digits.size() > 8) return;
            std::uint32_t number = 0;
            for (char c : digits) {
                int d = HexDigit(c);
                if (d < 0) return;
                number = number * 16 + static_cast<std::uint32_t>(d);
            }
            value.type = REGTYPE_DWORD;
            // Lowest byte first: dword:0000012c, which is 300, is stored as 2C 01 00 00.
            // QueryDword relies on this order.
            for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        } else if (StartsWithNoCase(data, "hex")) {
            std::string_view rest = data.substr(3);
            std::uint32_t type = REGTYPE_BINARY;
            if (!rest.empty() && rest.front() == '(') {
                std::size_t close = rest.find(')');
                // The digits sit between index 0 and `close`, so a `close` of 2 to 9 means one to
                // eight digits, which fit in the 32-bit type.
                if (close == std::string_view::npos || close == 1 || close > 9) return;
                type = 0;
                for (char c : rest.substr(1, close - 1)) {
                    int d = HexDigit(c);
                    if (d < 0) return;
                    type = type * 16 + static_cast<std::uint32_t>(d);
                }
                rest = rest.substr(close + 1);
            }
            if (rest.empty() || rest.front() != ':') return;
            std::string bytes;
            if (!ReadHexBytes(rest.substr(1), bytes)) return;
            value.type = type;
            value.data = HexData(type, bytes);
        } else {
            return;
        }
        SetValue(std::move(name), std::move(value));
    }

    static bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
        return s.size() >= prefix.size() &&
               EqualNoCase(s.substr(0, prefix.size()), prefix, CODEPAGE_UTF8);
    }

    // String types written as hex bytes become texts; others stay bytes.
    std::string HexData(std::uint32_t type, const std::string& bytes) const {
        if (type != REGTYPE_STRING && type != REGTYPE_EXPAND_STRING &&
            type != REGTYPE_MULTI_STRING) {
            return bytes;
        }
        // Conversion comes before the search for NULs, since in UTF-16LE an ASCII letter has a
        // zero byte of its own. In a version 5 file 61,00,62,00,00,00 becomes "ab" and a NUL, then
        // is cut to "ab".
        std::string text = data_.hexUtf16 ? Utf16LeToUtf8(bytes) : bytes;
        if (type != REGTYPE_MULTI_STRING) {
            std::size_t nul = text.find('\0');
            if (nul != std::string::npos) text.resize(nul);
            return text;
        }
        // Each string followed by one NUL; the empty string that ends the list
        // (and anything after it) is dropped.
        std::string out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t nul = text.find('\0', pos);
            // A last string without its NUL is taken up to the end and gets one: both "a NUL b"
            // and "a NUL b NUL NUL" give "a NUL b NUL".
            if (nul == std::string::npos) nul = text.size();
            if (nul == pos) break;
            out.append(text, pos, nul - pos);
            out += '\0';
            pos = nul + 1;
        }
        return out;
    }

    // For a repeated name the later data wins, while the position and spelling of the first are
    // kept. `current_` must be set, which Line checks.
    void SetValue(std::string name, RegValue value) {
        for (StoredValue& v : current_->values) {
            if (EqualNoCase(v.name, name, data_.NameCodePage())) {
                v.value = std::move(value);
                return;
            }
        }
        current_->values.push_back({std::move(name), std::move(value)});
    }

    // SetValue keeps names unique within a key, so the first match is the sole one. Deleting a
    // missing name changes nothing.
    void EraseValue(const std::string& name) {
        auto& values = current_->values;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (EqualNoCase(it->name, name, data_.NameCodePage())) {
                values.erase(it);
                return;
            }
        }
    }

    RegistryData& data_;
    Node* current_ = nullptr;
};

// Splits into physical lines (LF, CR LF or a lone CR) and joins a line that
// ends with "\" with the next one.
template <typename F>
void ForEachLogicalLine(std::string_view text, F&& f) {
    std::string joined;
    bool joining = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        if (joining) {
            line = TrimBlanks(line);
        } else {
            joined.clear();
        }
        // A hex list broken as "01,\" and "  02" becomes "01,02"; the indent of the second line
        // was trimmed above.
        joined.append(line);
        std::string_view trimmed = TrimBlanks(joined);
        // A comment or key line that ends in "\" stands alone; joined, it would swallow the line
        // after it.
        const bool noValue = !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '[');
        if (!noValue && !trimmed.empty() && trimmed.back() == '\\') {
            const std::size_t keep =
                static_cast<std::size_t>(trimmed.data() - joined.data()) + trimmed.size() - 1;
            joined.resize(keep);
            joining = true;
            continue;
        }
        joining = false;
        // The view is into a buffer reused for the next line, so `f` must copy what it keeps.
        f(std::string_view(joined));
    }
    // The text ended right after a continuation mark; what was gathered is still delivered.
    if (joining) f(std::string_view(joined));
}

const RegistryData& DataOf(const std::shared_ptr<const Registry>& r) { return r->data(); }

const StoredValue* FindValue(const RegistryData& data, const Node& node, std::string_view name) {
    const std::string wanted = data.FromCaller(name);
    for (const StoredValue& v : node.values) {
        if (EqualNoCase(v.name, wanted, data.NameCodePage())) return &v;
    }
    return nullptr;
}

// Walks down from `from` one component at a time and gives null at the first missing one. An empty
// path gives `from` itself, so opening "" opens HKEY_LOCAL_MACHINE.
const Node* FindKey(const RegistryData& data, const Node& from, std::string_view path) {
    const std::string wanted = data.FromCaller(path);
    const Node* node = &from;
    for (std::string_view part : SplitPath(wanted)) {
        node = data.Child(*node, part);
        if (!node) return nullptr;
    }
    return node;
}

}  // namespace

Registry::Registry() : data_(std::make_unique<RegistryData>()) {}
// Defined here, where RegistryData is complete, because the unique_ptr must be able to delete it.
Registry::~Registry() = default;

std::shared_ptr<const Registry> Registry::Parse(std::string_view bytes, int codePage) {
    auto registry = std::make_shared<Registry>();
    RegistryData& data = *registry->data_;
    data.codePage = codePage;
    // `text` may become a view into this string, so it has to live until the last line is parsed.
    std::string decoded;
    std::string_view text = bytes;
    bool bomUtf8 = false;
    if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {
        decoded = Utf16LeToUtf8(text.substr(2));
        text = decoded;
        bomUtf8 = true;
    } else if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        bomUtf8 = true;
    }
    // The first line names the format.
    std::size_t end = text.find_first_of("\r\n");
    std::string_view header = TrimBlanks(text.substr(0, end));
    // Strings written as hex are UTF-16LE in this format even when the file itself is UTF-8.
    if (header == "Windows Registry Editor Version 5.00") {
        data.utf8 = true;
        data.hexUtf16 = true;
    } else if (header == "REGEDIT4") {
        // A byte-order mark makes the texts UTF-8 here too, but strings written as hex stay 8-bit.
        data.utf8 = bomUtf8;
    } else {
        return registry;  // not a registry export: no keys
    }
    if (end == std::string_view::npos) return registry;
    Parser parser(data);
    ForEachLogicalLine(text.substr(end), [&](std::string_view line) { parser.Line(line); });
    return registry;
}

std::shared_ptr<const Registry> Registry::Load(const std::string& path, int codePage) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the program.
    struct Fd {
        int fd;
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
    } file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    // Failures give an empty registry and not null, so a caller sees missing keys in both cases.
    if (file.fd < 0) return Parse({}, codePage);
    struct stat st {};
    // Testing the open descriptor, not the path, ensures that the file checked is the file read.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize) {
        return Parse({}, codePage);
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Parse({}, codePage);
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // The file may grow after fstat, so the limit is tested again on what has arrived.
        if (content.size() > kMaxFileSize) return Parse({}, codePage);
    }
    return Parse(content, codePage);
}

bool RegKey::Open(std::shared_ptr<const Registry> registry, std::string_view path) {
    // Closing first means that a failed Open leaves the key not open, whatever it held before.
    Close();
    if (!registry) return false;
    const RegistryData& data = DataOf(registry);
    const Node* root = data.Child(data.roots, "HKEY_LOCAL_MACHINE");
    const Node* node = root ? FindKey(data, *root, path) : nullptr;
    if (!node) return false;
    // `node` points into the tree that `registry_` keeps alive, so the two are set and cleared
    // together. Moving the shared pointer does not move the tree.
    registry_ = std::move(registry);
    node_ = node;
    return true;
}

bool RegKey::OpenSubkey(std::string_view path, RegKey& subkey) const {
    subkey.Close();
    if (!node_) return false;
    const Node* node = FindKey(DataOf(registry_), *static_cast<const Node*>(node_), path);
    if (!node) return false;
    // The subkey shares ownership of the tree, so it stays usable after this key is closed.
    subkey.registry_ = registry_;
    subkey.node_ = node;
    return true;
}

void RegKey::Close() {
    node_ = nullptr;
    registry_.reset();
}

bool RegKey::QueryValue(std::string_view name, RegValue& value) const {
    if (!node_) return false;
    const RegistryData& data = DataOf(registry_);
    const StoredValue* stored = FindValue(data, *static_cast<const Node*>(node_), name);
    if (!stored) return false;
    value.type = stored->value.type;
    const bool text = value.type == REGTYPE_STRING || value.type == REGTYPE_EXPAND_STRING ||
                      value.type == REGTYPE_MULTI_STRING;
    // Binary and DWORD data are bytes, not text, and a code page conversion could change them.
    value.data = text ? data.ToCaller(stored->value.data) : stored->value.data;
    return true;
}

bool RegKey::QueryString(std::string_view name, std::string& text) const {
    RegValue value;
    if (!QueryValue(name, value)) return false;
    if (value.type != REGTYPE_STRING && value.type != REGTYPE_EXPAND_STRING) return false;
    text = std::move(value.data);
    return true;
}

bool RegKey::QueryDword(std::string_view name, std::uint32_t& number) const {
    RegValue value;
    // A value written as hex(4) may have any length, so the size is tested before four bytes are
    // read.
    if (!QueryValue(name, value) || value.type != REGTYPE_DWORD || value.data.size() != 4) {
        return false;
    }
    number = 0;
    // From the highest byte down: 2C 01 00 00 gives 0, 0, 1 and then 1 * 256 + 44 = 300.
    for (int i = 3; i >= 0; --i) {
        number =
            (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
    }
    return true;
}

bool RegKey::EnumSubkey(std::size_t index, std::string& name) const {
    if (!node_) return false;
    const Node& node = *static_cast<const Node*>(node_);
    if (index >= node.children.size()) return false;
    name = DataOf(registry_).ToCaller(node.children[index]->name);
    return true;
}

std::size_t RegKey::SubkeyCount() const {
    return node_ ? static_cast<const Node*>(node_)->children.size() : 0;
}

std::string LocalMachineRegistryPath() {
    const char* setting = std::getenv("VEXORIN_REGISTRY");
    // An empty setting counts as unset.
    return setting && *setting ? std::string(setting) : std::string("/etc/vexorin/registry.reg");
}

std::shared_ptr<const Registry> LocalMachineRegistry(int codePage) {
    try {
        return Registry::Load(LocalMachineRegistryPath(), codePage);
    } catch (const std::bad_alloc&) {
        return nullptr;  // out of memory: every key is missing this time
    }
}

bool OpenLocalMachineKey(std::string_view path, int codePage, RegKey& key) {
    // The key takes shared ownership of the registry just read, so the tree lives as long as the
    // key needs it. A null registry makes Open return false.
    return key.Open(LocalMachineRegistry(codePage), path);
}
