#include "definitions/text_reader.h"

#include <array>
#include <new>
#include <string_view>

#include "definitions/load_message.h"
#include "definitions/text_fault.h"
#include "definitions/text_keywords.h"
#include "definitions/text_lines.h"
#include "definitions/text_sections.h"
#include "platform/shared_file.h"

namespace {

constexpr std::array<std::string_view, 5> kHeaders = {
    "@@@ EVNTACTDEF @@@ V1.00", "@@@ EVNTACTDEF @@@ V1.50", "@@@ EVNTACTDEF @@@ V2.00",
    "@@@ EVNTACTDEF @@@ V2.50", "@@@ EVNTACTDEF @@@ V3.00",
};

bool IsHeader(std::string_view line) {
    for (std::string_view h : kHeaders) {
        if (line == h) {
            return true;
        }
    }
    return false;
}

// One line inside a definition; returns 0 to go on, 1 when "[DEFEND]" closed
// the definition, or a negative code.
int DefinitionLine(TextLineReader& lines, const KeywordLine& line, EvntActDef& def) {
    if (KeywordIs(line.keyword, "[DEFEND]")) {
        return 1;  // text after it is ignored
    }
    if (line.Is("[EVNTSTART]")) {
        return ReadEventSection(lines, def);
    }
    if (line.Is("[ACTCONDSTART]")) {
        return ReadActionConditionSection(lines, def.actCond);
    }
    if (line.Is("[ACTSTART]")) {
        return ReadActionBlock(lines, def);
    }
    const FieldRule<EvntActDef>* rule = FindRule(DefinitionRules(), line.keyword);
    if (rule == nullptr) {
        return NoteTextFault(lines, FaultKind::UnknownKeyword, "", def.EVNTTYPE, def.ACTNUM);
    }
    if (!rule->store(def, FieldValue{line.value, lines.Texts()})) {
        return NoteTextFault(lines, FaultKind::BadValue, "");
    }
    return 0;
}

// Parses the whole data into `table`; returns the number of definitions
// closed by "[DEFEND]" or a negative code.
int Parse(TextLineReader& lines, DefinitionTable& table) {
    if (!lines.HasLine() || !IsHeader(lines.ReadLine(line_limit::kDefinition))) {
        return NoteTextFault(lines, FaultKind::Header, "");
    }
    int closed = 0;
    EvntActDef* open = nullptr;
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(line_limit::kDefinition);
        if (open == nullptr) {
            if (!line.Is("[DEFSTART]")) {
                return NoteTextFault(lines, FaultKind::OutsideDefinition, "");
            }
            open = &table.definitions.emplace_back();
            continue;
        }
        int rc = DefinitionLine(lines, line, *open);
        if (rc < 0) {
            return rc;
        }
        if (rc == 1) {
            SettleEventCondition(*open);
            ++closed;
            open = nullptr;
        }
    }
    // A definition still open here stays in the table, uncounted.
    if (open != nullptr) {
        SettleEventCondition(*open);
    }
    return closed;
}

int CodeForFileStatus(SharedReadStatus status) {
    switch (status) {
        case SharedReadStatus::Ok:
            return 0;
        case SharedReadStatus::NoMemory:
            return LOAD_NO_MEMORY;
        case SharedReadStatus::SizeUnknown:
        case SharedReadStatus::CloseFailed:
            return LOAD_CORRUPTED;
        case SharedReadStatus::CannotOpen:
        case SharedReadStatus::SharingViolation:
        case SharedReadStatus::Empty:
        case SharedReadStatus::ReadFailed:
            return LOAD_CANNOT_OPEN;
    }
    return LOAD_CANNOT_OPEN;
}

// Room for the definitions a file of this size most likely holds, so that
// the records are not moved while the table grows: a definition with its
// conditions and an action takes several hundred bytes of text, so one per
// kBytesPerDefinition bytes is a generous guess. The room is only reserved;
// its pages are touched as the records are filled. A file with more
// definitions than the guess grows the table as before. The guess is capped
// low (65,536 records, about 20 MiB): a file's size says nothing of its
// content when it is sparse or mostly blank, and a multi-gigabyte file of
// nothing must not cost hundreds of megabytes up front (under the address
// sanitizer reserved room is resident).
constexpr std::size_t kBytesPerDefinition = 512;
constexpr std::size_t kMostReserved = std::size_t{1} << 16;

void ReserveForFileSize(DefinitionTable& table, std::size_t fileSize) {
    std::size_t guess = fileSize / kBytesPerDefinition;
    if (guess > kMostReserved) {
        guess = kMostReserved;
    }
    if (guess > 1) {
        table.definitions.reserve(guess);
    }
}

long long ReadFileBlock(void* file, char* buffer, std::size_t size) {
    return static_cast<SharedFileReader*>(file)->Read(buffer, size);
}

}  // namespace

TableLoad ReadTextDefinitionFile(const std::string& path) {
    TableLoad load;
    try {
        // The file is read block by block while it is parsed, through read
        // calls rather than a mapping: a writer that cuts the file short
        // makes the data end early, never a fault.
        SharedFileReader file;
        load.code = CodeForFileStatus(file.Open(path));
        if (load.code < 0) {
            load.fault.kind = FileFaultOf(path);
            return load;
        }
        auto table = std::make_unique<DefinitionTable>();
        ReserveForFileSize(*table, file.size());
        TextLineReader lines(ReadFileBlock, &file, file.size());
        lines.SetFaultNote(&load.fault);
        lines.SetTexts(&table->texts);
        if (lines.ReadFailed() || !lines.HasLine()) {
            // Not a byte could be read (the file may have been cut to 0).
            load.code = CodeForFileStatus(SharedReadStatus::ReadFailed);
            load.fault.kind = lines.ReadFailed() ? FaultKind::CannotRead : FaultKind::EmptyFile;
            return load;
        }
        load.code = Parse(lines, *table);
        load.stopLine = lines.LineNumber();
        load.definitionCount = static_cast<int>(table->definitions.size());
        if (lines.ReadFailed()) {
            load.code = CodeForFileStatus(SharedReadStatus::ReadFailed);
            load.fault = LoadFault{};
            load.fault.kind = FaultKind::CannotRead;
        } else if (file.Close() != SharedReadStatus::Ok && load.code >= 0) {
            load.code = CodeForFileStatus(SharedReadStatus::CloseFailed);
        }
        if (load.code >= 0) {
            load.table = std::move(table);
        }
    } catch (const std::bad_alloc&) {
        // Everything built so far is owned by objects already unwound.
        load.code = LOAD_NO_MEMORY;
        load.table.reset();
    }
    return load;
}
