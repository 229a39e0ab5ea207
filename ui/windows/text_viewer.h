// The text viewer window, which shows the details text of an item or pet link. Its window id is
// the text viewer's window slot (-1 while closed).
#pragma once

// Opens the viewer on the shared text buffer, or closes it when it is open.
void text_viewer_window_toggle();
