/*
 * Picks the code page of a source file and, when it differs from the active one, wraps the file in
 * a stdio stream that converts on reading. OpenConverted probes the first bytes, converts them
 * into pending and passes the wrapper to fopencookie. Stdio then calls ReadConverted, which drains
 * pending and has Refill convert another block once it is empty. Closing the returned stream calls
 * CloseConverted, which frees the wrapper and so closes the original file.
 */
#include "sources/source_encoding.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"
#include "platform/codepage_stream.h"

namespace {

constexpr std::size_t kConvertBlockBytes = 64 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// What a converted file reads from: the bytes read ahead to choose the code
// page, then the rest of the file, each block converted as it is read.
struct ConvertedFile {
    FilePtr source;
    CodePageStream stream;
    std::string pending;  // converted bytes not yet handed out
    std::size_t pendingBegin = 0;
    bool ended = false;

    ConvertedFile(FilePtr file, int from, int to) : source(std::move(file)), stream(from, to) {}

    // Converts the next block into `pending`; false on a read error.
    bool Refill() {
        pending.clear();
        pendingBegin = 0;
        char block[kConvertBlockBytes];
        // Goes on while a block yields no output, because ReadConverted would otherwise return 0
        // and stdio would take that for the end of the file.
        while (pending.empty() && !ended) {
            const std::size_t n = std::fread(block, 1, sizeof block, source.get());
            if (n == 0) {
                if (std::ferror(source.get()) != 0) {
                    return false;
                }
                ended = true;
                // Whatever Finish adds is handed out first; once pending is drained, ended keeps
                // this loop from running and the read returns 0.
                stream.Finish(pending);
                break;
            }
            stream.Convert(std::string_view(block, n), pending);
        }
        return true;
    }
};

ssize_t ReadConverted(void* cookie, char* buffer, std::size_t size) {
    auto* file = static_cast<ConvertedFile*>(cookie);
    try {
        if (file->pendingBegin == file->pending.size() && !file->Refill()) {
            return -1;
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation is reported as a read error, since an exception must not unwind
        // through the C stdio code that calls this function.
        errno = ENOMEM;
        return -1;
    }
    const std::size_t left = file->pending.size() - file->pendingBegin;
    // With 100 converted bytes left and a 64-byte buffer, this call gives 64 and the next gives
    // the other 36 before anything more is converted.
    const std::size_t n = left < size ? left : size;
    std::memcpy(buffer, file->pending.data() + file->pendingBegin, n);
    file->pendingBegin += n;
    return static_cast<ssize_t>(n);
}

int CloseConverted(void* cookie) {
    delete static_cast<ConvertedFile*>(cookie);
    return 0;
}

}  // namespace

std::optional<SourceEncoding> ParseSourceEncoding(std::string_view name) {
    if (name == "auto") return SourceEncoding::Automatic;
    if (name == "shift-jis") return SourceEncoding::ShiftJis;
    if (name == "utf-8") return SourceEncoding::Utf8;
    if (name == "windows-1252") return SourceEncoding::Windows1252;
    return std::nullopt;
}

std::string_view SourceEncodingName(SourceEncoding encoding) {
    switch (encoding) {
        case SourceEncoding::ShiftJis:
            return "shift-jis";
        case SourceEncoding::Utf8:
            return "utf-8";
        case SourceEncoding::Windows1252:
            return "windows-1252";
        default:
            return "auto";
    }
}

int SourceCodePage(SourceEncoding encoding, std::string_view prefix, int activeCodePage) {
    switch (encoding) {
        case SourceEncoding::ShiftJis:
            return CODEPAGE_SHIFT_JIS;
        case SourceEncoding::Utf8:
            return CODEPAGE_UTF8;
        case SourceEncoding::Windows1252:
            return CODEPAGE_WINDOWS_1252;
        default:
            // A full probe may end inside a character, so a cut one is allowed only then; a
            // shorter prefix must be valid to its end.
            return IsValidUtf8(prefix, prefix.size() >= kEncodingProbeBytes) ? CODEPAGE_UTF8
                                                                             : activeCodePage;
    }
}

FilePtr OpenConverted(FilePtr file, SourceEncoding encoding, int activeCodePage) {
    if (!file) {
        return nullptr;
    }
    // A named encoding equal to the active code page needs no probe, so the file comes back
    // unread, even when it is a pipe.
    if (encoding != SourceEncoding::Automatic &&
        SourceCodePage(encoding, {}, activeCodePage) == activeCodePage) {
        return file;
    }
    // Reads ahead what Automatic looks at (also what the conversion starts with).
    std::string prefix(kEncodingProbeBytes, '\0');
    const std::size_t n = std::fread(prefix.data(), 1, prefix.size(), file.get());
    if (n == 0 && std::ferror(file.get()) != 0) {
        return nullptr;
    }
    prefix.resize(n);
    const int from = SourceCodePage(encoding, prefix, activeCodePage);
    if (from == activeCodePage) {
        // Nothing to convert: back to the start, so the reader sees every byte.
        if (std::fseek(file.get(), 0, SEEK_SET) == 0) {
            return file;
        }
        // Not seekable (a pipe): hand out the prefix through the
        // pass-through stream below.
    }
    try {
        auto converted = std::make_unique<ConvertedFile>(std::move(file), from, activeCodePage);
        std::string_view start(prefix);
        // Both code pages can be equal here when a pipe could not seek back; the mark then stays,
        // as it does in a file returned unchanged.
        if (from == CODEPAGE_UTF8 && from != activeCodePage && start.substr(0, 3) == kUtf8Bom) {
            start.remove_prefix(kUtf8Bom.size());
        }
        converted->stream.Convert(start, converted->pending);
        // The probe already reached the end of the file, so the conversion is finished now and
        // Refill never reads the source.
        if (n < kEncodingProbeBytes && std::feof(converted->source.get()) != 0) {
            converted->ended = true;
            converted->stream.Finish(converted->pending);
        }
        cookie_io_functions_t functions{};
        functions.read = ReadConverted;
        functions.close = CloseConverted;
        std::FILE* result = fopencookie(converted.get(), "rb", functions);
        if (result == nullptr) {
            return nullptr;
        }
        // The stream owns the wrapper only once fopencookie has succeeded; until then the
        // unique_ptr frees it, which closes the file too.
        converted.release();
        return FilePtr(result);
    } catch (const std::runtime_error&) {
        return nullptr;  // the conversion is not available
    }
}
