#include "definitions/text_values.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ParseNumber(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && IsSpace(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that the lowest value fits.
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t n = 0;
    for (; i < value.size() && IsDigit(value[i]); ++i) {
        n = n * 10 - (value[i] - '0');
        // Testing after each digit stops a long digit run before the 64-bit accumulator can
        // overflow.
        if (n < kMin) {
            return negative ? static_cast<int32_t>(kMin) : static_cast<int32_t>(kMax);
        }
    }
    if (!negative) {
        // 2147483648 without a minus passes the test in the loop, since its negative equals kMin,
        // and is lowered to 2147483647 here.
        return -n > kMax ? static_cast<int32_t>(kMax) : static_cast<int32_t>(-n);
    }
    return static_cast<int32_t>(n);
}

bool TextFits(std::string_view value, std::size_t max, std::size_t min) {
    return value.size() <= max && value.size() >= min;
}

bool StoreText(TableText& field, FieldValue value, std::size_t max, std::size_t min) {
    if (!TextFits(value.text, max, min)) {
        return false;
    }
    if (value.store != nullptr) {
        field.assign(value.text, *value.store);
    } else {
        field.assign(value.text);
    }
    return true;
}

bool IsTime(std::string_view value) {
    if (value.size() != 4) {
        return false;
    }
    int32_t hours = ParseNumber(value.substr(0, 2));
    int32_t minutes = ParseNumber(value.substr(2, 2));
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

int AddressValue::Digit() {
    if (rest_.empty()) {
        return -1;
    }
    char c = rest_.front();
    // With "1 0 5 hello", two calls return 1 and 0 and leave "5 hello" for CountedText.
    rest_.remove_prefix(rest_.size() >= 2 ? 2 : 1);
    return IsDigit(c) ? c - '0' : -1;
}

bool AddressValue::CountedText(std::string& field, std::size_t max) {
    std::string_view text;
    if (!NextCounted(max, text)) {
        return false;
    }
    field.assign(text.data(), text.size());
    return true;
}

bool AddressValue::CountedText(TableText& field, std::size_t max) {
    std::string_view text;
    if (!NextCounted(max, text)) {
        return false;
    }
    if (store_ != nullptr) {
        field.assign(text, *store_);
    } else {
        field.assign(text);
    }
    return true;
}

bool AddressValue::NextCounted(std::size_t max, std::string_view& text) {
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < rest_.size() && IsDigit(rest_[i])) {
        count = count * 10 + static_cast<std::size_t>(rest_[i] - '0');
        if (count > max) {
            return false;
        }
        ++i;
    }
    if (i == 0 || count == 0 || i >= rest_.size() || rest_[i] != ' ') {
        return false;
    }
    ++i;
    if (rest_.size() - i < count) {
        return false;
    }
    text = rest_.substr(i, count);
    i += count;
    // One blank separates a counted text from the next element; anything
    // else right after it means the count was wrong.
    if (i < rest_.size()) {
        if (rest_[i] != ' ') {
            return false;
        }
        ++i;
    }
    rest_.remove_prefix(i);
    return true;
}
