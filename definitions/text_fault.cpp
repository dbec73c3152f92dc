#include "definitions/text_fault.h"

int NoteTextFault(TextLineReader& lines, FaultKind kind, std::string_view section, int eventType,
                  long long stated, long long counted) {
    LoadFault* note = lines.FaultNote();
    if (note == nullptr || note->kind != FaultKind::None) {
        return LOAD_CORRUPTED;
    }
    note->kind = kind;
    note->line = lines.LineNumber();
    note->section = std::string(section);
    note->eventType = eventType;
    note->stated = stated;
    note->counted = counted;
    if (kind == FaultKind::DataEnded) {
        return LOAD_CORRUPTED;  // no line stands at fault
    }
    KeywordLine line = SplitKeyword(lines.LastLine());
    note->keyword = std::string(line.keyword);
    // A line with no keyword byte that counts (a blank line, a line that
    // starts with a blank) is named whole.
    note->wholeLine = !line.hasBlank || line.keyword.empty() || kind == FaultKind::Header ||
                      kind == FaultKind::OutsideDefinition;
    // Whole: a line is at most a few kilobytes, and an address is checked
    // again from it.
    note->found = std::string(note->wholeLine ? lines.LastLine() : line.value);
    return LOAD_CORRUPTED;
}
