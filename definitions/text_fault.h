// Notes why the text definition file reader stopped: the section readers
// call NoteTextFault where they return -5, and the load hands the note on
// in TableLoad::fault.
#pragma once

#include <string_view>

#include "definitions/table_load.h"
#include "definitions/text_lines.h"

// Notes the fault at the line read last and returns LOAD_CORRUPTED.
// `section` names where the line stands: "" for the definition level,
// "[EVNTSTART]", "[ACTCONDSTART]", "[ACTSTART]" or an action section's name
// ("ACTMAIL"). The first fault noted stays.
int NoteTextFault(TextLineReader& lines, FaultKind kind, std::string_view section,
                  int eventType = 0, long long stated = 0, long long counted = 0);
