// The action property sheet and the Action Schedule dialog, plugged into the
// Action and Action Schedule commands of the main view and its double click
// (or Enter) on an action column.
#pragma once

struct ActionDisplayServices;
class CVexorinView;
struct ViewHooks;

// The services the two displays use in a view: the view's settings store for
// their positions and the view's help.
ActionDisplayServices ActionServicesOf(CVexorinView& view, ViewHooks& hooks);

// Fills the view's action hooks. Registered once; every new view gets them.
void RegisterActionDisplays();
