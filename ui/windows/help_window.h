// The help window over the help topics' model: the list, the body pane and the search field.
// help_window_toggle: ui/window_control/window_toggles.h.
#pragma once

#include "ui/window_control/window_close_hooks.h"

// Closed from outside: the search field leaves the edit list.
void help_window_close_hook(WindowCloseBy by);

void help_window_draw();
void help_window_input();
