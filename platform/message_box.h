// Every message box the system shows goes through this interface: the desktop
// program shows a QMessageBox, the command line writes a line to stderr, and
// tests see and answer each box.
#pragma once

#include <string>

#include "platform/string_table.h"

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string text;  // the program's code page; the caption is always the application title
    MsgIcon icon = MsgIcon::Warning;
    MsgButtons buttons = MsgButtons::Ok;
    std::string details;  // optional detail text (for example a CSV reader's)
    int stringId = 0;     // the string resource the text came from, 0 if none
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MsgAnswer Show(const MessageRequest& request) = 0;
};

// A sink that shows nothing and answers every box with Ok (or No).
class SilentSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override;
};

// Shows string resource `id` of `strings` with the given icon and buttons.
MsgAnswer ShowMessage(MessageSink& sink, const StringTable& strings, int id,
                      MsgIcon icon = MsgIcon::Warning, MsgButtons buttons = MsgButtons::Ok);
