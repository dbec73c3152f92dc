// Converting a text from one code page to another a block at a time, so that
// a source of any size is converted in bounded memory. A character whose
// bytes are split over two blocks is held back until the next block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CodePageStream {
public:
    // What a character that cannot be converted becomes: a byte sequence
    // that is not valid in `from`, or a character `to` does not have, turns
    // into one replacement ('?' in Shift-JIS and Windows-1252, U+FFFD in
    // UTF-8). From UTF-8 the whole broken sequence is replaced once; from
    // Shift-JIS a lead byte with a valid trail byte goes as one character.
    CodePageStream(int from, int to);
    ~CodePageStream();
    CodePageStream(const CodePageStream&) = delete;
    CodePageStream& operator=(const CodePageStream&) = delete;

    // Whether the two code pages are the same: then the bytes pass unchanged.
    bool PassThrough() const { return passThrough_; }

    // Appends the conversion of `block` to `out`. The bytes of a character
    // cut by the block's end are kept for the next call (a few bytes).
    void Convert(std::string_view block, std::string& out);
    // Ends the text: a character left cut at its end becomes a replacement.
    void Finish(std::string& out);

    // The replacement the target code page uses.
    std::string_view Replacement() const { return replacement_; }

private:
    void Run(std::string_view in, bool last, std::string& out);

    int from_;
    bool passThrough_;
    void* cd_ = nullptr;  // the iconv descriptor
    std::string_view replacement_;
    std::string held_;  // a character cut by the end of the last block
};

// Whether `bytes` are valid UTF-8 (shortest forms, no surrogates, nothing
// above U+10FFFF). With `cutEndAllowed` a sequence that the end of `bytes`
// cuts short counts as valid: the prefix of a longer text.
bool IsValidUtf8(std::string_view bytes, bool cutEndAllowed = false);
