// Until the text viewer window is built: the toggle is recorded and flips the window id.
#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"
#include "ui/windows/text_viewer.h"

int32_t text_viewer_window_id = -1;

void text_viewer_window_toggle() {
  seam_call("text_viewer_window_toggle");
  text_viewer_window_id = text_viewer_window_id < 0 ? 10 : -1;
}

static const ModuleReset k_reset("text viewer", [] { text_viewer_window_id = -1; });
