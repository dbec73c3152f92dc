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
    size_ = static_cast<uint32_t>(text.size());
    if (text.size() <= kSmallMax) {
        mode_ = kSmall;
        if (!text.empty()) {
            std::memcpy(small_, text.data(), text.size());
        }
        small_[text.size()] = '\0';
        return;
    }
    mode_ = kSmall;  // stays valid should new[] throw
    size_ = 0;
    small_[0] = '\0';
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    ptr_ = copy;
    size_ = static_cast<uint32_t>(text.size());
    mode_ = kOwned;
}

void TableText::Take(TableText& other) noexcept {
    mode_ = other.mode_;
    size_ = other.size_;
    if (other.mode_ == kSmall) {
        std::memcpy(small_, other.small_, sizeof small_);
    } else {
        ptr_ = other.ptr_;
    }
    other.Reset();
}

TableText& TableText::assign(std::string_view text) {
    if (mode_ == kOwned) {
        // The text may lie in the bytes about to be released.
        TableText copy(text);
        Release();
        Take(copy);
        return *this;
    }
    // Small or stored bytes are not released; a small text that overlaps
    // itself is moved with memmove semantics below.
    if (text.size() <= kSmallMax) {
        char tmp[kSmallMax + 1];
        if (!text.empty()) {
            std::memcpy(tmp, text.data(), text.size());
        }
        std::memcpy(small_, tmp, text.size());
        small_[text.size()] = '\0';
        size_ = static_cast<uint32_t>(text.size());
        mode_ = kSmall;
        return *this;
    }
    SetOwned(text);
    return *this;
}

TableText& TableText::assign(std::string_view text, TextStore& store) {
    if (text.size() <= kSmallMax) {
        return assign(text);
    }
    std::string_view stored = store.Copy(text);
    Release();
    ptr_ = stored.data();
    size_ = static_cast<uint32_t>(stored.size());
    mode_ = kStored;
    return *this;
}

TableText& TableText::append(std::string_view text) {
    if (text.empty()) {
        return *this;
    }
    std::string joined;
    joined.reserve(size_ + text.size());
    joined.append(view()).append(text);
    return assign(joined);
}

std::ostream& operator<<(std::ostream& out, const TableText& text) { return out << text.view(); }
