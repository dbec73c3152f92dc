#include "sources/record_gathering.h"

#include <new>

#include "sources/read_line.h"
#include "sources/source_strings.h"

bool GatherRecords(std::FILE* file, const RecordStartTest& isStart, const RecordParser& parse,
                   ReadMsgList& list, MessageSink& sink) {
    try {
        std::string record;
        if (!ReadLine(file, record)) {
            if (std::ferror(file) != 0) {
                ShowMessage(sink, IDS_READ_FAILED);
                return false;
            }
            return true;
        }
        if (!isStart(record)) {
            ShowMessage(sink, IDS_INVALID_FILE_TYPE);
            return false;
        }
        // The line after a record is read ahead: it is either a continuation
        // of the record or the start of the next one, which is kept for the
        // next turn instead of being read a second time.
        std::string line;
        for (;;) {
            bool more;
            while ((more = ReadLine(file, line)) && !isStart(line)) {
                record += "\r\n";
                record += line;
            }
            if (!more && std::ferror(file) != 0) {
                ShowMessage(sink, IDS_READ_FAILED);
                return false;
            }
            std::unique_ptr<CCheckMessage> message = parse(record);
            if (!message) {
                return true;
            }
            list.Append(std::move(message));
            if (!more) {
                return true;
            }
            record.swap(line);
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, IDS_OUT_OF_MEMORY);
        return true;
    }
}
