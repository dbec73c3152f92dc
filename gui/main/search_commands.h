// The view's Search and Select Column commands: the Search window (created
// on first use, owned by the view, reset after every check and load) and
// the Select Column dialog over the action column table.
#pragma once

#include "gui/main/view_hooks.h"

class CSearchDlg;

// The view extension that fills the view's search, resultsChanged and
// selectColumn hooks.
ViewExtension SearchCommandsExtension();

// The Search window of a view, or null while it has not been opened.
CSearchDlg* SearchWindowOf(const CVexorinView& view);
