// Read Messages and the Select Message window, plugged into the "Read
// Messages" command of the main view.
#pragma once

#include "gui/main/view_hooks.h"

// The view extension that creates the Select Message window once per view
// (hidden), gives it to the view's window rule, runs Read Messages for the
// command and hands the list read to the window.
ViewExtension ReadMessagesExtension();
