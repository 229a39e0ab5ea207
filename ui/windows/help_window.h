// The help window over the help topics' model: the list, the body pane and the search field.
// help_window_toggle: ui/window_control/window_toggles.h.
#pragma once

#include "base/windows/window_kinds.h"

// Every close: the search field leaves the edit list.
void help_window_closed(WindowCloseBy by);

void help_window_draw();
void help_window_input();
