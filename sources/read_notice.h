// What a source reader has to tell the user: the string ids of its messages,
// in the order they arose, each with the text put in for its "%1". Readers
// only collect them; the caller shows them (a message box in the desktop
// program, a line on stderr on the command line).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class MessageSink;
class StringTable;

struct ReadNotice {
    static constexpr std::size_t kInsertLimit = 255;  // a file name

    int stringId = 0;
    // Put in for "%1" of the text; at most kInsertLimit bytes.
    std::array<char, kInsertLimit + 1> insert{};

    std::string_view Insert() const { return std::string_view(insert.data()); }
};

// The notices of one read. They are kept without allocating, so that even a
// read that runs out of memory can still say so; a read stops at its first
// fault, so a few are all it can ever have.
class ReadNotices {
public:
    static constexpr std::size_t kCapacity = 12;

    // Appends a notice (beyond the capacity, it is dropped).
    void Add(int stringId, std::string_view insert = {}) noexcept;
    void Append(const ReadNotices& other) noexcept;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const ReadNotice* begin() const { return items_.data(); }
    const ReadNotice* end() const { return items_.data() + count_; }
    const ReadNotice& operator[](std::size_t i) const { return items_[i]; }

private:
    std::array<ReadNotice, kCapacity> items_{};
    std::size_t count_ = 0;
};

// The text of a notice: its string resource with the insert in place of the
// "%1".
std::string NoticeText(const StringTable& strings, const ReadNotice& notice);

// Shows every notice in order, each as a warning with an OK button.
void ShowNotices(MessageSink& sink, const StringTable& strings, const ReadNotices& notices);
