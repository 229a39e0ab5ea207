// The in-game chat panel's opener: window 1 on the normal list, at the rectangle it last had or,
// the first time, as tall as the panel's line count asks.
#include "base/chat/chat_panel_lines.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "social/windows/chat_panel.h"
#include "ui/window_control/window_toggles.h"

namespace {
uint8_t g_placed = 0;
MODULE_RESET("chat panel opener", [] { g_placed = 0; });
}  // namespace

void chat_panel_open() {
  if (window_slots[WindowKind::ChatPanel] >= 0) return;
  int32_t r[4];
  if (g_placed && chat_panel_rect[2] != 0 && chat_panel_rect[3] != 0) {
    for (int i = 0; i < 4; ++i) r[i] = chat_panel_rect[i];
  } else {
    g_placed = 1;
    r[0] = 0;
    r[1] = (26 - chat_panel_visible_lines) * 20;
    r[2] = 360;
    r[3] = 545;
  }
  window_add_plain(r[0], r[1], r[2], r[3], chat_panel_draw, chat_panel_hint, 0, CHAT_PANEL_WINDOW_ID);
  window_slots[WindowKind::ChatPanel] = CHAT_PANEL_WINDOW_ID;
}
