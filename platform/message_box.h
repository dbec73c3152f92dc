// Every message box the system shows goes through this interface: the desktop
// program shows a QMessageBox, the command line writes a line to stderr, and
// tests see and answer each box.
#pragma once

#include <string>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string text;  // active code page; the caption is always the application title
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

// The sink used where no other is passed in. Until the program installs one,
// boxes are answered with Ok (or No) and shown nowhere.
MessageSink& DefaultMessageSink();
void SetDefaultMessageSink(MessageSink* sink);

// Shows string resource `id` with the given icon and buttons.
MsgAnswer ShowMessage(MessageSink& sink, int id, MsgIcon icon = MsgIcon::Warning,
                      MsgButtons buttons = MsgButtons::Ok);
