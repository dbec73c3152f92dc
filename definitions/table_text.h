// The text fields of the definition table, and the store a table keeps the
// texts of its file in.
//
// A table read from a file holds hundreds of thousands of texts. Each one in
// an allocation of its own made the load slow (an allocation per text, a
// header per block, page faults for all of them) and the release slower
// still. A reader therefore copies the texts into the table's TextStore, a
// few large blocks that go back in one step with the table, and the fields
// only refer to them. Short texts (up to 14 bytes, most numbers, names and
// times) are held inside the field itself.
//
// A field set in any other way (assigned a string, copied from another
// field) owns its bytes, so records built by hand or copied out of a table
// never depend on a table's store. Only moving keeps a reference: a record
// moved out of a table is valid as long as that table.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Blocks of bytes owned by one table. Every text copied in is followed by a
// NUL byte. Blocks grow geometrically with what is stored (the first is
// small), so a table of few texts costs little and a large one few blocks.
// Throws std::bad_alloc when a block cannot be allocated.
class TextStore {
public:
    TextStore() = default;
    // A copy of a table copies its records, which own their texts: the copy
    // of a store is empty.
    TextStore(const TextStore&) {}
    TextStore& operator=(const TextStore&) { return *this; }
    TextStore(TextStore&&) noexcept = default;
    TextStore& operator=(TextStore&&) noexcept = default;

    // A copy of `text` with a NUL after it, valid as long as the store.
    std::string_view Copy(std::string_view text);

    // Takes over the blocks of `other`, which is left empty: the texts in
    // them stay where they are, valid as long as this store.
    void Adopt(TextStore&& other);

    // Bytes held in blocks (for the benchmarks and tests).
    std::size_t Capacity() const { return capacity_; }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t capacity_ = 0;
};

// A byte string field of the table: reads like a const std::string.
class TableText {
public:
    using size_type = std::size_t;
    using value_type = char;
    using const_iterator = const char*;
    using iterator = const char*;
    static constexpr size_type npos = std::string_view::npos;

    TableText() noexcept { Reset(); }
    TableText(std::string_view text) { SetOwned(text); }
    TableText(const std::string& text) { SetOwned(text); }
    TableText(const char* text) { SetOwned(text); }
    TableText(const TableText& other) { SetOwned(other.view()); }
    TableText(TableText&& other) noexcept { Take(other); }
    ~TableText() { Release(); }

    TableText& operator=(const TableText& other) { return assign(other.view()); }
    TableText& operator=(TableText&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    TableText& operator=(std::string_view text) { return assign(text); }
    TableText& operator=(const std::string& text) { return assign(text); }
    TableText& operator=(const char* text) { return assign(text); }

    // Copies `text` (it may lie in this field's own bytes).
    TableText& assign(std::string_view text);
    TableText& assign(const char* text, size_type n) { return assign(std::string_view(text, n)); }
    // The text copied into `store` (a short one into the field itself).
    TableText& assign(std::string_view text, TextStore& store);
    TableText& append(std::string_view text);
    TableText& operator+=(std::string_view text) { return append(text); }
    void clear() noexcept {
        Release();
        Reset();
    }

    const char* data() const noexcept {
        return Mode() == kSmall ? reinterpret_cast<const char*>(raw_) : Pointer();
    }
    const char* c_str() const noexcept { return data(); }
    size_type size() const noexcept { return Mode() == kSmall ? raw_[kTag] >> 2 : LongSize(); }
    size_type length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    const char* cbegin() const noexcept { return begin(); }
    const char* cend() const noexcept { return end(); }
    char operator[](size_type i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }

    std::string_view view() const noexcept {
        if (Mode() == kSmall) {
            return {reinterpret_cast<const char*>(raw_), static_cast<size_type>(raw_[kTag] >> 2)};
        }
        return {Pointer(), LongSize()};
    }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    size_type find(std::string_view s, size_type pos = 0) const noexcept {
        return view().find(s, pos);
    }
    size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
    size_type rfind(std::string_view s, size_type pos = npos) const noexcept {
        return view().rfind(s, pos);
    }
    size_type rfind(char c, size_type pos = npos) const noexcept { return view().rfind(c, pos); }
    size_type find_first_of(std::string_view s, size_type pos = 0) const noexcept {
        return view().find_first_of(s, pos);
    }
    size_type find_first_not_of(std::string_view s, size_type pos = 0) const noexcept {
        return view().find_first_not_of(s, pos);
    }
    std::string substr(size_type pos = 0, size_type n = npos) const {
        return std::string(view().substr(pos, n));
    }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    friend bool operator==(const TableText& a, const TableText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const TableText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const TableText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const TableText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const TableText& a, const TableText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const TableText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::strong_ordering operator<=>(const TableText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const TableText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::string operator+(const TableText& a, std::string_view b) {
        return a.str().append(b);
    }
    friend std::string operator+(const TableText& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const TableText& a, const std::string& b) {
        return a.str().append(b);
    }
    friend std::string operator+(const TableText& a, char b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const TableText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(const char* a, const TableText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(const std::string& a, const TableText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(std::string&& a, const TableText& b) {
        return std::move(a.append(b.view()));
    }
    friend std::string operator+(char a, const TableText& b) {
        return std::string(1, a).append(b.view());
    }
    friend std::string operator+(const TableText& a, const TableText& b) {
        return a.str().append(b.view());
    }

private:
    // Sixteen bytes. A short text lies in them with a NUL after it; a longer
    // one is a pointer and a size. The last byte tells which: its low two
    // bits the mode, the rest a short text's size.
    static constexpr size_type kSmallMax = 14;
    static constexpr size_type kTag = 15;
    enum : uint8_t { kSmall = 0, kStored = 1, kOwned = 2 };

    uint8_t Mode() const noexcept { return raw_[kTag] & 3; }
    const char* Pointer() const noexcept {
        const char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    size_type LongSize() const noexcept {
        uint32_t n;
        std::memcpy(&n, raw_ + 8, sizeof n);
        return n;
    }
    void Reset() noexcept {
        raw_[0] = 0;
        raw_[kTag] = kSmall;
    }
    // A text of at most kSmallMax bytes, which must not lie in this field.
    void SetSmall(std::string_view text) noexcept {
        if (!text.empty()) {
            std::memcpy(raw_, text.data(), text.size());
        }
        raw_[text.size()] = 0;
        raw_[kTag] = static_cast<uint8_t>(text.size() << 2 | kSmall);
    }
    void SetLong(const char* p, size_type n, uint8_t mode) noexcept {
        const uint32_t size = static_cast<uint32_t>(n);
        std::memcpy(raw_, &p, sizeof p);
        std::memcpy(raw_ + 8, &size, sizeof size);
        raw_[kTag] = mode;
    }
    void Release() noexcept {
        if (Mode() == kOwned) {
            delete[] Pointer();
        }
    }
    // Sets a field that holds nothing to release (not yet constructed, or
    // released) to its own copy of `text`.
    void SetOwned(std::string_view text);
    void Take(TableText& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.Reset();
    }

    alignas(8) uint8_t raw_[16];
};

std::ostream& operator<<(std::ostream& out, const TableText& text);
