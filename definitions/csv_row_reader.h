// What the row loops and column readers of both CSV layouts share while one
// file is read: the input, the version code, the line counter, one item
// buffer, and the detail texts that name where a load failed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/csv_tokenizer.h"
#include "definitions/definition_table.h"
#include "definitions/table_load.h"

// Version codes of the version line.
enum CsvVersion : int {
    CSV_V100 = 1,
    CSV_V150 = 2,
    CSV_V200 = 3,
    CSV_V250 = 4,
    CSV_V300 = 5,
};

// The version code of a version line, or 0 when it names none of the five.
int CsvVersionCode(std::string_view line);

class CsvRowReader {
public:
    // `fault`, when given, receives where the first failure stood.
    CsvRowReader(CsvInput& in, int version, std::vector<std::string>& details,
                 LoadFault* fault = nullptr)
        : in_(in), version_(version), details_(details), fault_(fault) {}
    CsvRowReader(const CsvRowReader&) = delete;
    CsvRowReader& operator=(const CsvRowReader&) = delete;

    int version() const { return version_; }
    int line() const { return line_; }
    void NextLine() {
        if (line_ < kMaxLine) {
            ++line_;
        }
    }

    // Reads the item of column col as it stands. 0, or the read-error code
    // with its detail text.
    int Read(int col) {
        if (in_.TakeEmptyItem()) {
            length_ = 0;
            quoted_ = false;
            item_[0] = '\0';
            return 0;
        }
        return ReadFromInput(col);
    }
    // Reads the item of column col and unquotes it.
    int ReadUnquoted(int col);
    // Unquotes the item already read.
    void Unquote() {
        if (quoted_) {
            length_ = UnquoteItem(item_, length_);
            quoted_ = false;
        }
    }

    // Reports a value that is not correct at column col; returns its code.
    int Invalid(int col);
    // Records the warning for an event-log or log-file condition in a version
    // that no longer supports it.
    void WarnUnsupportedCondition();

    // The item read last.
    std::string_view text() const { return {item_, static_cast<std::size_t>(length_)}; }
    int length() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::string str() const { return std::string(text()); }
    // The item's value when it is exactly one decimal digit, else -1.
    int OneDigit() const { return length_ == 1 && IsDigitAt(0) ? item_[0] - '0' : -1; }
    // The item's value when it is a digit string of value at most limit, else -1.
    long Digits(long limit) const;
    // The position of the item in words, or -1.
    int Keyword(std::initializer_list<std::string_view> words) const;

    // The action list of a definition's first row: before the row's stages
    // the definition borrows a list with room for every kind, so that no
    // append reallocates; after them it keeps a list of exactly its actions
    // and the room goes back for the next first row.
    void LendActionRoom(EvntActDef& def);
    void FitActions(EvntActDef& def);

private:
    int ReadFromInput(int col);
    void NoteFault(FaultKind kind, int col);

    static constexpr int kMaxLine = 0x7fffffff;

    bool IsDigitAt(int i) const { return item_[i] >= '0' && item_[i] <= '9'; }

    CsvInput& in_;
    int version_;
    std::vector<std::string>& details_;
    LoadFault* fault_;
    int line_ = 0;
    int length_ = 0;
    bool quoted_ = false;  // the item holds a quote still to be removed
    std::vector<ActDef> actionRoom_;
    char item_[kCsvItemCapacity];
};

// Reads and drops the items of columns first to last. 0, or the code of the
// first item that could not be read.
int item_skip(CsvRowReader& reader, int first, int last);

// The detail text of a failed allocation.
inline constexpr const char* kCsvNoMemoryText = "ERROR: Insufficient memory.";
// The detail text of a version the reader does not know.
inline constexpr const char* kCsvVersionText =
    "ERROR: Because the version of the input file is different,it is not possible to read.";

// Appends an address to a recipient list and counts it.
template <class Action, class Address>
void AppendAddress(Action& action, Address&& address) {
    action.addresses.push_back(std::forward<Address>(address));
    ++action.ADDRNUM;
}

// The action of kind K in a definition, or null.
template <class Body>
Body* FindActionBody(EvntActDef& def) {
    for (ActDef& action : def.actions) {
        if (Body* body = std::get_if<Body>(&action.body)) {
            return body;
        }
    }
    return nullptr;
}

// A definition read from a CSV file holds at most one action of each kind.
inline constexpr std::size_t kMaxActionsPerDefinition = std::variant_size_v<ActionBody>;

// Appends a finished action to its definition: counts it and notes an
// "Execute and Continue" method.
void AppendAction(EvntActDef& def, ActDef&& action);

// Returns from the calling column reader when a step fails.
#define CSV_TRY(step)           \
    do {                        \
        int csv_code_ = (step); \
        if (csv_code_ != 0) {   \
            return csv_code_;   \
        }                       \
    } while (false)
