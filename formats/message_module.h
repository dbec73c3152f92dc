// Message-resource modules and message formatting.
//
// A module is a PE file loaded "as a data file": only its resource directory
// is read, and in it the message table (resource type 11). The table holds
// blocks of consecutive message numbers; each entry is 8-bit text or UTF-16LE.
// Texts are handed over in the code page of the loader's text context.
//
// Formatting expands a message text: %1 to %99 (optionally with a
// !printf-format!) take the arguments, %0 ends the text without a line break,
// %n is a hard line break (CR LF), %%, %., %! and "% " stand for the
// character after the percent sign. A width of 255 (the maximum-width mask)
// turns the text's own line breaks into blanks and keeps only %n breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_context.h"

// The formatting flags, with the numbers of the Windows call.
enum FormatMessageFlags : unsigned {
    FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x00FF,
    FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100,
    FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200,
    FORMAT_MESSAGE_FROM_STRING = 0x0400,
    FORMAT_MESSAGE_FROM_HMODULE = 0x0800,
    FORMAT_MESSAGE_FROM_SYSTEM = 0x1000,
    FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000,
};

// The largest module file read; a larger one does not load.
inline constexpr std::uint64_t kMaxMessageModuleSize = 256u * 1024 * 1024;

// The longest text formatting produces, in bytes; a longer one fails.
inline constexpr std::size_t kFormattedMessageLimit = 65535;

struct ModuleFileId;

// The message tables of the modules loaded last, for loads that come again: a
// reader loads the module of a source again for every record, and through a
// cache the file is read whole only when it is new or has changed since (or
// another interface language is wanted). A few tables are kept, none larger
// than 4 MB. A cache belongs to one reading thread at a time: it is not safe
// to share between threads that load at once (give each its own).
class MessageModuleCache {
public:
    MessageModuleCache();
    ~MessageModuleCache();
    MessageModuleCache(const MessageModuleCache&) = delete;
    MessageModuleCache& operator=(const MessageModuleCache&) = delete;

private:
    friend class MessageModule;
    struct Tables;
    std::shared_ptr<const std::string> Find(const ModuleFileId& id);
    void Put(const ModuleFileId& id, std::shared_ptr<const std::string> table);
    std::unique_ptr<Tables> tables_;
};

class MessageModule {
public:
    ~MessageModule();
    MessageModule(const MessageModule&) = delete;
    MessageModule& operator=(const MessageModule&) = delete;

    // Loads the module at a Windows path (mapped to this machine) as a data
    // file: its bytes are read into memory (with a cache, a file loaded
    // again unchanged is not read again). Null when the file is missing, not
    // a regular file or larger than kMaxMessageModuleSize, or is not a PE file
    // with a readable resource directory and message table. The table of the
    // context's language is chosen, and texts are given in its code page.
    static std::unique_ptr<MessageModule> LoadAsDataFile(std::string_view windowsPath,
                                                         const TextContext& context,
                                                         MessageModuleCache* cache = nullptr);
    // The same over the bytes of a file.
    static std::unique_ptr<MessageModule> FromBytes(std::string bytes, const TextContext& context);
    // A module whose table holds the given texts (already in the code page
    // they are wanted in); for callers that test without files.
    static std::unique_ptr<MessageModule> FromTexts(std::map<std::uint32_t, std::string> texts);

    // The unformatted text of a message; false when the table has none.
    bool FindMessage(std::uint32_t messageId, std::string& text) const;

private:
    MessageModule() = default;
    bool ReadResources(UiLanguage language);
    // A module over a message table already read.
    static std::unique_ptr<MessageModule> FromTable(std::shared_ptr<const std::string> table,
                                                    int codePage);

    // The bytes read: the whole file while its resources are found, then
    // only its message table (shared with the other loads of the same file
    // while it stays unchanged). The file itself is read once and not kept
    // open, so a module that is replaced or cut short meanwhile changes
    // nothing here.
    std::string owned_;
    std::shared_ptr<const std::string> table_;
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    // The message table within the bytes.
    std::size_t tableOffset_ = 0;
    std::size_t tableSize_ = 0;
    std::map<std::uint32_t, std::string> texts_;  // FromTexts only
    bool fromTexts_ = false;
    int codePage_ = 0;  // of the texts FindMessage gives
};

// The "system" messages: the module named by the setting
// VEXORIN_SYSTEM_MESSAGES, else none (through `cache` when one is given).
std::unique_ptr<MessageModule> LoadSystemMessageModule(const TextContext& context,
                                                       MessageModuleCache* cache = nullptr);

using SystemModuleLoader = std::function<std::unique_ptr<MessageModule>()>;

// Expands a message text with the arguments (null: no argument list, and
// then an insert fails unless inserts are ignored). Numeric formats take the
// argument's text as a decimal number. Nothing when an insert refers past the
// arguments or the result would be longer than kFormattedMessageLimit.
std::optional<std::string> ExpandMessageText(std::string_view text, unsigned flags,
                                             const std::vector<std::string>* arguments);

// The C printf conversion an insert's format ("s", "-5s", "08I64x", ...)
// becomes: flags that mean nothing to the conversion (and whose meaning C
// leaves undefined, such as "#" or "0" with "s") are dropped, as is a
// precision for a character; the argument is passed as a long long for the
// numeric conversions. Nothing when the format is not one that expands.
std::optional<std::string> InsertPrintfSpec(std::string_view format);

// Looks the message up (in `module` with FORMAT_MESSAGE_FROM_HMODULE, then in
// the system module with FORMAT_MESSAGE_FROM_SYSTEM) and expands it. Nothing
// when it is found nowhere or does not expand.
std::optional<std::string> FormatMessage(unsigned flags, const MessageModule* module,
                                         std::uint32_t messageId,
                                         const std::vector<std::string>* arguments,
                                         const SystemModuleLoader& loadSystem);
