// The text viewer window, which shows the details text of an item or pet link.
#pragma once
#include <cstdint>

// The viewer's window id; -1 while closed.
extern int32_t text_viewer_window_id;
// Opens the viewer on the shared text buffer, or closes it when it is open.
void text_viewer_window_toggle();
