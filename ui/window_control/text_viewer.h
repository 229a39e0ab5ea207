// The text viewer window, which shows the details text of an item or pet link. Its window id is
// the text viewer's window slot (-1 while closed).
#pragma once
#include <cstdint>

// Opens the viewer on the shared text buffer, or closes it when it is open.
void text_viewer_window_toggle();
// The window's height for a text laid out that tall: 32 pixels of border, at most 560.
int32_t text_viewer_height(int32_t laid_out_height);
