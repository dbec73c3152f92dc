#include "definitions/table_text.h"

#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

// The first block is small, so that a table of a few definitions costs
// little; each further block is twice the one before, up to kLargestBlock,
// so a large table needs few blocks and wastes at most one block's tail.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 22;

}  // namespace

std::string_view TextStore::Copy(std::string_view text) {
    const std::size_t need = text.size() + 1;
    if (need > left_) {
        std::size_t size = blocks_.empty() ? kFirstBlock : capacity_;
        if (size > kLargestBlock) {
            size = kLargestBlock;
        }
        if (size < need) {
            size = need;
        }
        // Not value-initialised: the pages are touched only as texts fill them.
        std::unique_ptr<char[]> block(new char[size]);
        next_ = block.get();
        blocks_.push_back(std::move(block));
        left_ = size;
        capacity_ += size;
    }
    char* out = next_;
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    out[text.size()] = '\0';
    next_ += need;
    left_ -= need;
    return {out, text.size()};
}

void TextStore::Adopt(TextStore&& other) {
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    for (std::unique_ptr<char[]>& block : other.blocks_) {
        blocks_.push_back(std::move(block));
    }
    capacity_ += other.capacity_;
    other.blocks_.clear();
    other.next_ = nullptr;
    other.left_ = 0;
    other.capacity_ = 0;
}

void TableText::SetOwned(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("table text too long");
    }
    if (text.size() <= kSmallMax) {
        SetSmall(text);
        return;
    }
    Reset();  // stays valid should new[] throw
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    SetLong(copy, text.size(), kOwned);
}

TableText& TableText::assign(std::string_view text) {
    // The text may lie in this field's own bytes: it is copied before they
    // are released or overwritten.
    if (text.size() <= kSmallMax) {
        char copy[kSmallMax];
        if (!text.empty()) {
            std::memcpy(copy, text.data(), text.size());
        }
        Release();
        SetSmall(std::string_view(copy, text.size()));
        return *this;
    }
    TableText copy(text);
    Release();
    Take(copy);
    return *this;
}

TableText& TableText::assign(std::string_view text, TextStore& store) {
    if (text.size() <= kSmallMax) {
        return assign(text);
    }
    std::string_view stored = store.Copy(text);
    Release();
    SetLong(stored.data(), stored.size(), kStored);
    return *this;
}

TableText& TableText::append(std::string_view text) {
    if (text.empty()) {
        return *this;
    }
    std::string joined;
    joined.reserve(size() + text.size());
    joined.append(view()).append(text);
    return assign(joined);
}

std::ostream& operator<<(std::ostream& out, const TableText& text) { return out << text.view(); }
