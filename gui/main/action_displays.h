// The action property sheet and the Action Schedule dialog, plugged into the
// Action and Action Schedule commands of the main view and its double click
// (or Enter) on an action column.
#pragma once

#include "gui/main/view_hooks.h"

struct ActionDisplayServices;
class WindowSettings;

// The services the two displays use in a view: `settings` (the view's
// settings store) for their positions and the view's help.
ActionDisplayServices ActionServicesOf(WindowSettings& settings, ViewHooks& hooks);

// Fills the view's action hooks.
ViewExtension ActionDisplaysExtension();
