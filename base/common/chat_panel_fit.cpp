/*
 * Moves the chat panel's top edge so the window fits its visible lines.
 */
#include "base/common/chat_panel_fit.h"

#include "base/chat/chat_panel_lines.h"
#include "base/windows/window_manager.h"

void chat_panel_fit_lines() {
  int32_t rect[4];
  uint32_t state = 0;
  if (window_get_rect(kChatPanelWindowId, rect, &state, 0) != 0) return;
  // With 3 lines and bottom 500, the top becomes 500 - 60 - 25 = 415.
  rect[1] = rect[3] - chat_panel_visible_lines * 20 - 25;
  window_set_rect(kChatPanelWindowId, rect, state, 0);
}
