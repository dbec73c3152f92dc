// An .evtx file behind the classic event-log calls: its events are handed
// over newest first, each in the classic record layout of event_log.h with
// its texts in the active code page.
#pragma once

#include <memory>
#include <string>

#include "formats/event_log.h"
#include "formats/evtx_file.h"

// The classic record (8-bit form) of an event: its record number is the low
// 32 bits of the record identifier, its texts are in the active code page.
std::string ClassicEventLogRecord(const EvtxEvent& event);

// The fields that ParseEventLogRecord reads back from ClassicEventLogRecord
// (event), made without the record: texts cut at their first NUL and in the
// active code page, at most 65535 strings.
EventLogRecordFields EvtxEventRecordFields(const EvtxEvent& event);

std::unique_ptr<EventLog> OpenEvtxEventLog(std::unique_ptr<EvtxFile> file);
