// An .evtx file behind the classic event-log calls: its events are handed
// over newest first, each in the classic record layout of event_log.h with
// its texts in the code page it is opened with.
#pragma once

#include <memory>
#include <string>

#include "formats/event_log.h"
#include "formats/evtx_file.h"

// The classic record (8-bit form) of an event: its record number is the low
// 32 bits of the record identifier, its texts are in `codePage`.
std::string ClassicEventLogRecord(const EvtxEvent& event, int codePage);

// The fields that ParseEventLogRecord reads back from ClassicEventLogRecord
// (event), made without the record: texts cut at their first NUL and in the
// code page, at most 65535 strings.
EventLogRecordFields EvtxEventRecordFields(const EvtxEvent& event, int codePage);

std::unique_ptr<EventLog> OpenEvtxEventLog(std::unique_ptr<EvtxFile> file, int codePage);
