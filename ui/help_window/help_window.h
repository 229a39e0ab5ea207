// The help window over the help topics' model: the list, the body pane and the search field.
// help_window_toggle: ui/windows/window_toggles.h.
#pragma once

void help_window_draw();
void help_window_input();
