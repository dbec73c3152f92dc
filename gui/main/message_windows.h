// The Monitor Message and Windows Event Log windows and the Log Settings
// dialog, plugged into the commands of the main view.
#pragma once

#include <string>
#include <vector>

#include "gui/common/combo_history_settings.h"
#include "gui/main/view_hooks.h"

class CVexorinView;
struct CheckSteps;
struct ViewHooks;

// The check steps of the message windows of one view: compare against the
// view's table and log the result, repaint the view, reset Search and show
// help through the view's hooks.
CheckSteps ViewCheckSteps(CVexorinView& view, ViewHooks& hooks);

// The view extension that creates the two message windows once per view
// (hidden), gives them to the view's window rule, runs Log Settings for its
// command and destroys the windows when the view goes.
ViewExtension MessageWindowsExtension();
