/*
 * Small adapters that answer hud_input's questions from the window slots, the item drag and lock
 * state, the walk state and the game screen's click handlers. Most are one-line forwards. The
 * window tests count a slot as open when it is 0 or above.
 */
#include "ui/hud/hud_input_needs.h"

#include "base/items/item_drag.h"
#include "base/items/item_lock.h"
#include "base/state/player_walk.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256.h"
#include "ui/game_screen/battle_click.h"
#include "ui/game_screen/ground_click.h"
#include "ui/game_screen/scene_char_click.h"
#include "ui/item_words.h"
#include "ui/ui_hooks.h"
#include "ui/window_control/window_toggles.h"
#include "world/hud/hud_media.h"

BITMAP16* hud_target() { return screen_back; }

bool hud_trade_windows_open() {
  return window_slots[WindowKind::Bank] >= 0 || window_slots[WindowKind::OwnStall] >= 0 ||
         window_slots[WindowKind::StallBrowse] >= 0;
}

bool hud_own_stall_running() { return window_slots[WindowKind::OwnStall] >= 0; }

void hud_stall_show_setup() { stall_set_window_hidden(false); }

bool hud_window_covers_left_panel() {
  IMG256_RECT r{0, 0, 0, 0};
  // When the left panel frame is missing, the rectangle stays all zero and the empty check below
  // reports no cover.
  if (const Img256Frame* f = hud_panel_frame(HUD_FRAME_LEFT_PANEL)) img256_get_rect(f, &r);
  if (r.right <= r.left || r.bottom <= r.top) return false;
  // A hit-test index of 0 or above means some window overlaps the panel's rectangle.
  return window_hit_test(r.left, r.top, r.right, r.bottom) >= 0;
}

bool hud_item_use_cursor() { return item_lock_mode != 0; }

bool hud_item_drop(uint8_t /*event*/) {
  // A drop counts only while an item is being dragged and a scene-drop hook is installed that
  // returns exactly 1. The event code is not consulted.
  return item_is_dragging() && ui_hooks.item_drop_on_scene && ui_hooks.item_drop_on_scene() == 1;
}

bool hud_walking_by_mouse() { return player_walk.by_mouse != 0; }

void hud_walk_stop() { player_walk_stop(); }

void hud_ground_click(int32_t x, int32_t y) { hud_click_ground(x, y); }

void hud_scene_char_click() { hud_click_scene_char(); }

void hud_battle_unit_click() { battle_click_unit(); }
