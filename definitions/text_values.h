// Values of the text definition file: numbers, texts with byte limits, times
// and the counted texts of address lines. Every Store* function checks the
// value and stores it only when it is accepted; false means the line makes the
// file corrupted. Texts are stored unchanged, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "definitions/table_text.h"

// The value of a line (after its keyword and blank) and the store its texts
// are copied into: the table being read, or null for fields that own them.
struct FieldValue {
    std::string_view text;
    TextStore* store = nullptr;

    operator std::string_view() const { return text; }
    std::size_t size() const { return text.size(); }
};

// A decimal number: optional leading white space, an optional sign, digits;
// reading stops at the first other byte and a value without digits reads 0.
// A number beyond the 32-bit range reads as the nearest limit.
int32_t ParseNumber(std::string_view value);

// Numbers that go into a narrower field keep their low bits.
template <class T>
void StoreLowBits(T& field, int32_t n) {
    field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(n)));
}

template <class T>
bool StoreRange(T& field, std::string_view value, int32_t lo, int32_t hi) {
    int32_t n = ParseNumber(value);
    if (n < lo || n > hi) {
        return false;
    }
    StoreLowBits(field, n);
    return true;
}

template <class T>
bool StoreAtLeast(T& field, std::string_view value, int32_t lo) {
    return StoreRange(field, value, lo, std::numeric_limits<int32_t>::max());
}

// Any number (no range test).
template <class T>
bool StoreAny(T& field, std::string_view value) {
    StoreLowBits(field, ParseNumber(value));
    return true;
}

template <class T>
bool StoreOneOf(T& field, std::string_view value, std::initializer_list<int32_t> accepted) {
    int32_t n = ParseNumber(value);
    for (int32_t a : accepted) {
        if (n == a) {
            StoreLowBits(field, n);
            return true;
        }
    }
    return false;
}

// A text of at most `max` bytes (and at least `min`).
bool TextFits(std::string_view value, std::size_t max, std::size_t min);

template <class Field>
bool StoreText(Field& field, std::string_view value, std::size_t max, std::size_t min = 0) {
    if (!TextFits(value, max, min)) {
        return false;
    }
    field.assign(value.data(), value.size());
    return true;
}

// The same into a table's field, the text copied into the value's store.
bool StoreText(TableText& field, FieldValue value, std::size_t max, std::size_t min = 0);

// A time: exactly 4 bytes HHMM whose first two read as a number 0 to 23 and
// whose last two read as a number 0 to 59.
bool IsTime(std::string_view value);

template <class Field>
bool StoreTime(Field& field, std::string_view value) {
    if (!IsTime(value)) {
        return false;
    }
    field.assign(value.data(), value.size());
    return true;
}

// Walks the elements of an ADDR value: single digits each followed by one
// skipped byte, and counted texts ("5 hello") separated by one blank.
class AddressValue {
public:
    explicit AddressValue(std::string_view value) : rest_(value) {}
    // Texts of a table's value are copied into the value's store.
    explicit AddressValue(FieldValue value) : rest_(value.text), store_(value.store) {}

    // The digit at the position (-1 if it is not one) and the byte after it
    // skipped, whatever it is.
    int Digit();

    // A counted text of 1 to `max` bytes into `field`; false when the count
    // is missing, 0, above `max`, or more than the bytes that are left, or
    // when the text is followed by anything but the end or one blank (which
    // is taken with it).
    bool CountedText(std::string& field, std::size_t max);
    bool CountedText(TableText& field, std::size_t max);

private:
    // The next counted text, or false as CountedText() says.
    bool NextCounted(std::size_t max, std::string_view& text);

    std::string_view rest_;
    TextStore* store_ = nullptr;
};
