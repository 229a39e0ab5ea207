#include "ui/game_screen/ground_click.h"

#include <cstdlib>

#include "base/game/frame_input.h"
#include "base/state/area_map_state.h"
#include "base/state/player_walk.h"
#include "base/windows/window_slots.h"
#include "graphics/img256/scene_view_origin.h"
#include "social/macro/macro_system.h"
#include "ui/game_screen/walk_sign.h"
#include "ui/window_control/window_close_all.h"
#include "world/map/map_cells.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_free_point.h"
#include "world/scene/send_move_request.h"

namespace {

// The bottom bar starts here: the ground is not walked on through it.
constexpr int32_t kGroundBottom = 566;
// A walk goes out only to a target more than this many cells away on either axis.
constexpr int32_t kNearCells = 2;

bool window_open(WindowKind kind) { return window_slots[kind] >= 0; }

bool throttled() { return static_cast<int32_t>(frame_input.frame_time - player_walk.throttle_time) < 0; }

// Walks the player toward the map point: a blocked cell gives way to a free point near it, and a
// target within two cells of the player sends nothing.
void walk_toward(int32_t x, int32_t y) {
  const int32_t cw = map_record.display.cell_width, ch = map_record.display.cell_height;
  int32_t tx = x, ty = y;
  if (cw > 0 && ch > 0 && map_cell_is_blocked(x / cw, y / ch) == 0) {
    int32_t fx = x, fy = y;
    if (scene_find_free_point_near(x, y, &fx, &fy) == 0) {
      tx = fx;
      ty = fy;
    }
  }
  const int32_t player = scene_player_slot();
  if (player < 0) return;
  SCENE_CHAR& p = scene_chars[player];
  if (std::abs(tx - int32_t{p.x}) <= kNearCells * cw && std::abs(ty - int32_t{p.y}) <= kNearCells * ch) return;
  p.target_x = static_cast<uint16_t>(tx);
  p.target_y = static_cast<uint16_t>(ty);
  p.walking = 1;
  walk_sign_show(x, y);
  area_map_walk_x = x;
  area_map_walk_y = y;
  player_walk.throttle_time = frame_input.frame_time + PLAYER_WALK_THROTTLE_MS;
  send_move_request(player, static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), 1);
}

void set_by_mouse(uint8_t on) {
  if (player_walk.by_mouse == on) return;
  player_walk.by_mouse = on;
  player_walk.changed_time = frame_input.frame_time;
}

}  // namespace

void hud_click_ground(int32_t x, int32_t y) {
  if (window_open(WindowKind::Bank) || window_open(WindowKind::OwnStall) || window_open(WindowKind::StallBrowse))
    return;
  const int64_t mx = int64_t{x} + scene_view_origin.x, my = int64_t{y} + scene_view_origin.y;
  if (mx < 0 || my < 0 || mx >= map_record.display.map_width || my >= map_record.map_height) return;
  if (frame_input.raw_mouse_y >= kGroundBottom) return;
  const int32_t px = static_cast<int32_t>(mx), py = static_cast<int32_t>(my);
  switch (frame_input.event_code) {
    case 0:
    case 241:
      if (player_walk.by_mouse && !throttled()) walk_toward(px, py);
      break;
    case 242:
      // Holding the left button walks by mouse until it is released.
      set_by_mouse(1);
      if (!throttled()) walk_toward(px, py);
      break;
    case 244: player_walk_stop(); break;
    case 245:
      player_walk.next_waypoint = 0;
      if (!throttled()) walk_toward(px, py);
      macro_raise_event(12, 1);
      break;
    case 248: window_close_topmost(); break;
    default: break;
  }
}
