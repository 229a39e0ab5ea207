// Until the text viewer window is built: the toggle is recorded and flips the window slot.
#include "client/common/seam_calls.h"
#include "ui/windows/text_viewer.h"
#include "ui/windows/window_slots.h"

void text_viewer_window_toggle() {
  seam_call("text_viewer_window_toggle");
  int32_t& id = window_slots[WindowKind::TextViewer];
  id = id < 0 ? 10 : -1;
}
