#include "ui/hud/hud_pick.h"

#include "base/game/frame_input.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_manager.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_chars.h"

namespace {

// The chat panel keeps its own fixed id.
constexpr int32_t CHAT_PANEL_WINDOW_ID = 1;

// A hidden window is off the screen: the pointer reaches the scene and the HUD through it.
bool inside(const WINDOW_ENTRY& w, int32_t x, int32_t y) {
  return !w.removed && !w.hidden && w.id != CHAT_PANEL_WINDOW_ID && x >= w.x0 && x < w.x1 && y >= w.y0 && y < w.y1;
}

}  // namespace

bool hud_pointer_over_window(int32_t x, int32_t y) {
  for (uint8_t topmost = 0; topmost < 2; ++topmost) {
    for (const WINDOW_ENTRY& w : window_list(topmost)) {
      if (inside(w, x, y)) return true;
    }
  }
  return false;
}

bool hud_pick_index_valid(int32_t index) {
  if (index < 0) return false;
  if (in_battle_flag) return index < FIGHT_UNITS && fight_units[index].in_use != 0;
  return index < scene_chars.count;
}

bool hud_pick_update() {
  const int32_t x = frame_input.raw_mouse_x;
  const int32_t y = frame_input.raw_mouse_y;
  if (hud_pointer_over_window(x, y)) {
    PICK_AREA = HIT_WINDOW;
    PICK_CHAR_INDEX = -1;
    return false;
  }
  if (x < 0 || x >= HIT_MAP_WIDTH || y < 0 || y >= HIT_MAP_HEIGHT) return true;
  HUD_HOVER_ID = -1;
  // A raw value that names a character counts as the ground unless the scaled read confirms one.
  const uint16_t raw = hit_map_read(x, y);
  PICK_AREA = raw >= HIT_WINDOW ? raw : HIT_GROUND;
  PICK_CHAR_INDEX = -1;
  // The scaled position may lie off the bitmap; such a read is the ground.
  const uint16_t scaled = hit_map_read(frame_input.mouse_x, frame_input.mouse_y);
  if (scaled < HIT_WINDOW && hud_pick_index_valid(scaled)) {
    PICK_CHAR_INDEX = scaled;
    PICK_AREA = HIT_SCENE_CHAR;
  }
  return true;
}
