// View > Replay...: the Replay window for the messages Read Messages gave
// Select Message, against the loaded table. Clicking one of its bars lists
// that bar's messages in Select Message.
#pragma once

#include "gui/main/view_hooks.h"

// The command (its prompt has the same number).
inline constexpr int CMD_REPLAY = 172000;

// The view extension that runs the command: the window is made at its first
// use, kept (hidden when closed) and destroyed with the view.
ViewExtension ReplayExtension();
