#include "sources/file_source.h"

#include <new>

#include "sources/source_strings.h"

FilePtr OpenSourceOrTell(const std::string& path, MessageSink& sink) {
    FilePtr file = OpenSourceFile(path);
    if (!file) {
        ShowMessage(sink, IDS_CANNOT_OPEN_FILE);
    }
    return file;
}

std::unique_ptr<ReadMsgList> NewFileList(MsgSourceKind kind, const std::string& path,
                                         MsgTimePrecision precision, MessageSink& sink) {
    try {
        return std::make_unique<ReadMsgList>(kind, FileNameOfPath(path), precision);
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
}

std::unique_ptr<CCheckMessage> NewMessageOrTell(MessageSink& sink) {
    try {
        return std::make_unique<CCheckMessage>();
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
}
