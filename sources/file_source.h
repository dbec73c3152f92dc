// What the file readers share: opening the file and creating the list.
#pragma once

#include <memory>
#include <string>

#include "platform/message_box.h"
#include "sources/read_line.h"
#include "sources/read_msg_list.h"

// Opens a source file; shows "Cannot open the specified file." and returns
// null when it cannot be opened.
FilePtr OpenSourceOrTell(const std::string& path, MessageSink& sink);

// A new empty list named after the file; shows "Out of memory. The process is
// aborted." and returns null when there is no memory for it.
std::unique_ptr<ReadMsgList> NewFileList(MsgSourceKind kind, const std::string& path,
                                         MsgTimePrecision precision, MessageSink& sink);

// A new message record; shows "Out of memory. The process is aborted." and
// returns null when there is no memory for it.
std::unique_ptr<CCheckMessage> NewMessageOrTell(MessageSink& sink);

// What every file reader's Read does: opens the file and hands it to
// reader.ReadFrom; null, after "Cannot open the specified file.", when it
// cannot be opened.
template <class Reader>
std::unique_ptr<ReadMsgList> OpenAndReadFrom(Reader& reader, const std::string& path,
                                             MessageSink& sink) {
    FilePtr file = OpenSourceOrTell(path, sink);
    if (!file) {
        return nullptr;
    }
    return reader.ReadFrom(file.get());
}
