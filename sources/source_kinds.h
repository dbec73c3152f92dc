// The kinds of message source, in one table: the name the command line
// gives each, the options it takes, how a request for it is checked (as the
// Read Messages dialog checks it) and the reader that opens it. The dialog
// and `vexorin-check` both read sources through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_context.h"
#include "sources/msg_reader.h"
#include "sources/source_encoding.h"

// The options a kind may take besides its file.
enum SourceOption : unsigned {
    SOURCE_OPTION_LOG_KIND = 1u << 0,    // application, security or system
    SOURCE_OPTION_LABEL = 1u << 1,       // a label and an error type put on every message
    SOURCE_OPTION_TIME_RANGE = 1u << 2,  // the first and last time read
    SOURCE_OPTION_ENCODING = 1u << 3,    // the encoding of a text file
};

// What the file of a request names.
enum class SourceFileRule {
    Required,         // a file that must exist
    FileOrFolder,     // a file or a folder of files that must exist
    RequiredOrStdin,  // a file that must exist, or "-" for standard input
    OptionalFile,     // a file that must exist, or nothing for this machine's own
    LogName,          // the registry key name of a log of this machine, not a file
};

// A request to read a source, its options already parsed.
struct MsgSourceRequest {
    std::string file;            // as SourceFileRule says; CheckSourceRequest trims it
    std::string displayName;     // LogName: what the list is called (empty: the key name)
    std::optional<int> logKind;  // LOGKIND_*; evtcsv: application when not given
    bool addLabel = false;       // put label and errorType on every message
    std::string label;           // monlog
    std::string errorType;       // monlog
    std::optional<std::uint64_t> sinceUsec;  // journal
    std::optional<std::uint64_t> untilUsec;  // journal
    std::optional<SourceEncoding> encoding;  // text files: automatic when not given
    TextContext context;                     // what the messages are read in
    unsigned workers = 0;                    // evtx folders: threads (0: one per core)
    // Line-based files: threads that turn the lines into messages (1: the
    // reading thread alone); the messages are the same for any number.
    unsigned readThreads = 1;
};

struct SourceKind {
    std::string_view name;
    unsigned options;  // SourceOption bits
    SourceFileRule file;
    // The reader of a request that CheckSourceRequest let through. May
    // throw std::bad_alloc.
    std::unique_ptr<MsgReader> (*open)(const MsgSourceRequest& request);
};

// Every kind, in the order the command line lists them.
std::span<const SourceKind> SourceKinds();
// The kind of a name; null when there is none.
const SourceKind* FindSourceKind(std::string_view name);
// The names of the kinds that take every one of `options`, joined for a
// message: "a", "a or b", "a, b or c".
std::string SourceKindNames(unsigned options);

// Why a request cannot be read, and which field the user is to correct.
struct SourceRefusal {
    enum class Field { Label, File };
    int stringId;
    Field field;
};

// Checks a request as the Read Messages dialog does, in its order: a label
// when one is to be added, then the file (given, existing). Trims the
// file's white space in `request` on the way. Nothing when it may be read.
std::optional<SourceRefusal> CheckSourceRequest(const SourceKind& kind, MsgSourceRequest& request);
