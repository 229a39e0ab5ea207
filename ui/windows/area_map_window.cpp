/*
 * Draws the area map window: the small map picture, the player's marker, one mark per NPC, the
 * last clicked point, the walk target, the mouse marker, the planned route and the hovered NPC's
 * name. Its input stores a left-release point and plans a walk there through area_map_walk_to.
 * small_map's sx and sy scale map pixels to window pixels, while px and py scale window pixels
 * back to map pixels. Map cells come from dividing map pixels by the map record's cell size.
 * area_map_pulse is shared by every marker and moves one step each drawn frame.
 */
#include "ui/windows/area_map_window.h"

#include <cstdio>

#include "base/common/outlined_text.h"
#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/state/area_map_state.h"
#include "base/state/player_state.h"
#include "base/state/player_walk.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/window_frame.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "graphics/primitives/gfx16_lines.h"
#include "ui/window_control/window_colours.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/map_npc_row.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_overlays.h"
#include "world/map/map_data.h"
#include "world/map/small_map.h"
#include "world/map/walk_grid.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_walk_path.h"

// Starts at 250 and falling. The module reset puts it back to this same value.
AREA_MAP_PULSE area_map_pulse = {250, 0};

namespace {

// Window rectangle as x0, y0, x1, y1, which makes the window 408 by 304 pixels.
constexpr WINDOW_RECT kRect = {96, 148, 504, 452};
constexpr int32_t kSearchLimit = 5;
constexpr int32_t kCharWidth = 6;  // label centring: pixels per shown character

MODULE_RESET("area map window", [] { area_map_pulse = {250, 0}; });

// Converts pixels to a cell number, with 0 when the cell size is not positive. Example: 200 pixels
// with 32-pixel cells gives cell 6.
int32_t cells(int32_t v, int32_t cell) { return cell > 0 ? v / cell : 0; }
// The cast truncates toward zero. Example: 100 scaled by 2.5 gives 250, and 7 scaled by 0.4 gives
// 2.
int32_t scaled(int32_t v, float factor) { return static_cast<int32_t>(static_cast<float>(v) * factor); }

// The player's and the mouse's marker: a filled square, a dashed square round it and a cross.
void marker(int32_t x, int32_t y, uint16_t fill, uint16_t dash_a, uint16_t dash_b) {
  // The 7 by 7 fill and the 9 by 9 dashed square are both centred on (x, y).
  gfx16_fill_rect(x - 3, y - 3, 7, 7, fill, screen_back);
  gfx16_draw_dashed_rect(x - 4, y - 4, x + 4, y + 4, dash_a, dash_b, screen_back);
  gfx16_draw_cross(x, y, dash_a, screen_back);
}

// The text with its colour codes, centred on x by the width of what shows.
void centred_label(int32_t x, int32_t y, const char* text) {
  const int32_t w = text_length_without_codes(text) * kCharWidth;
  // Drawing "~Z1" with no target only sets the text style for the draw that follows.
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(x - w / 2, y, text, 1, screen_back);
}

// Draws each NPC with a position as a mark and reports the last NPC in list order whose 14 by 18
// box, to the right of and below its mark, holds the mouse. mx and my are relative to the window,
// like nx and ny.
void draw_npcs(const WINDOW_RECT& r, int32_t mx, int32_t my, MAP_NPC_ROW* hovered, bool* any) {
  // Gives the player's level, which decides which of the two marks an NPC gets.
  const int32_t level = static_cast<int32_t>(player_base(0));
  const int32_t n = map_npc_count();
  // The two marks looked up once a frame: a map may have hundreds of NPCs.
  const int32_t estate = system_media_handle("system\\estate.mda");
  const bool has_mark[2] = {mda_has_command(estate, "MainCommand9") != 0,
                            mda_has_command(estate, "MainCommand10") != 0};
  for (int32_t i = 0; i < n; ++i) {
    MAP_NPC_ROW npc;
    // Skips rows that can't be read and NPCs at x or y of 0 or less, which have no place on the
    // map.
    if (!map_npc_row(i, &npc) || npc.x <= 0 || npc.y <= 0) continue;
    const int32_t nx = scaled(npc.x, small_map.sx), ny = scaled(npc.y, small_map.sy);
    // Above is true only for an NPC with a nonzero level higher than the player's. It uses
    // MainCommand10, and every other NPC uses MainCommand9, which matches the order of has_mark.
    const bool above = npc.level != 0 && npc.level > level;
    if (has_mark[above] && screen_back)
      mda_run_command(estate, above ? "MainCommand10" : "MainCommand9", r.x0 + nx, r.y0 + ny, screen_back, 2, 0, 0, 0);
    // The test uses strict bounds, so the mark's own corner point does not count as hovered.
    if (nx < mx && mx < nx + 14 && ny < my && my < ny + 18) {
      *hovered = npc;
      *any = true;
    }
  }
}

void close_area_map() { window_close_self(WindowKind::AreaMap); }

}  // namespace

// Steps by 8 and turns once the value leaves 10..240. Example: from 250 falling, 31 steps give 2,
// which is below 10 and so starts the rise; the rise then runs 10, 18, and so on to 242, which is
// above 240 and turns back down.
void area_map_pulse_step(AREA_MAP_PULSE* p) {
  if (!p->rising) {
    p->value = static_cast<uint8_t>(p->value - 8);
    if (p->value < 10) p->rising = 1;
  } else {
    p->value = static_cast<uint8_t>(p->value + 8);
    if (p->value > 240) p->rising = 0;
  }
}

void area_map_walk_to(int32_t x, int32_t y) {
  // The route is emptied before anything else, so when there is no player slot the old route is
  // gone and no walk starts.
  scene_waypoints.count = 0;
  const int32_t player = scene_player_slot();
  if (player < 0) return;
  const SCENE_CHAR& p = scene_chars[player];
  int32_t gx = x, gy = y, fx = x, fy = y;
  // The goal is passed in two pairs of in/out coordinates, and the values path_find writes back
  // are not used. The route is planned from the player's map position with search limit 5.
  path_find(p.x, p.y, &gx, &gy, &fx, &fy, kSearchLimit, &scene_walk_grid, &scene_waypoints);
  player_walk_stop();
  // The route's flagged waypoint goes at once: one flagged and never sent would lose the walk.
  if (scene_waypoints.count >= 1) scene_walk_start_route();
}

void area_map_window_toggle() {
  // On the third small map file, with auto fight mode 0, the toggle does nothing.
  if (small_map.file_index == SMALL_MAP_FILE_THIRD && auto_fight_data.mode == 0) return;
  const bool list_open = window_slots[WindowKind::NpcList] >= 0;
  // When window_toggle returns false, an open NPC list is toggled as well and nothing is
  // announced.
  if (!window_toggle(WindowKind::AreaMap, kRect, area_map_window_draw, area_map_window_input, 0, 0)) {
    if (list_open) npc_list_window_toggle();
    return;
  }
  // The list comes back above the map.
  if (list_open) npc_list_window_toggle();
  // An NPC list that was closed is toggled just once here. One that was open has been toggled once
  // above and is toggled again here.
  npc_list_window_toggle();
  item_window_say(true, "area map");
}

void area_map_window_draw() {
  WINDOW_RECT r;
  if (!char_window_current_rect(&r) || !screen_back) return;
  const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  // The colour is packed from the pulse value before the step, so the first frame uses 250.
  // Without a pack function every marker is drawn in colour 0.
  const uint16_t pulse = pixel_ops.pack ? pixel_ops.pack(area_map_pulse.value, 0, 255) : 0;
  area_map_pulse_step(&area_map_pulse);

  draw_window_frame(r.x0, r.y0, w, h, screen_back);
  // The picture sits 4 pixels in from the left and is centred vertically in the window's height.
  if (small_map.bitmap) gfx16_blit(r.x0 + 4, r.y0 + (h - SMALL_MAP_HEIGHT) / 2, small_map.bitmap, screen_back);

  const int32_t player = scene_player_slot();
  if (player >= 0) {
    const SCENE_CHAR& p = scene_chars[player];
    marker(r.x0 + scaled(p.x, small_map.sx), r.y0 + scaled(p.y, small_map.sy), pulse,
           window_colour(WINDOW_COLOUR_LABEL), window_colour(WINDOW_COLOUR_DASH_B));
  }

  MAP_NPC_ROW hovered{};
  bool any_hovered = false;
  draw_npcs(r, mx, my, &hovered, &any_hovered);

  const int32_t cw = map_record.display.cell_width, ch = map_record.display.cell_height;
  char label[64];
  // The click point is stored in window pixels. It is scaled by px to map pixels and then divided
  // into cells for the label. Example: a click at 100 with px 2.0 and cell width 32 gives cell 6.
  const int32_t cx = area_map_click_x, cy = area_map_click_y;
  // Uses -1 or any value outside the window to hide the click mark.
  if (cx >= 0 && cx < w && cy >= 0 && cy < h) {
    char_window_command("system\\icon.mda", 1, r.x0 + cx, r.y0 + cy, 0x2012);
    std::snprintf(label, sizeof label, "(~C1%d~C0,~C1%d~C0)", cells(scaled(cx, small_map.px), cw),
                  cells(scaled(cy, small_map.py), ch));
    centred_label(r.x0 + cx, r.y0 + cy + 1, label);
  }
  // The walk target is kept in map pixels. It is checked against the map's size, then scaled by sx
  // into the window for its icon.
  const int32_t dx = area_map_walk_x, dy = area_map_walk_y;
  if (dx >= 0 && dx < map_record.display.map_width && dy >= 0 && dy < map_record.map_height) {
    const int32_t ix = r.x0 + scaled(dx, small_map.sx), iy = r.y0 + scaled(dy, small_map.sy);
    char_window_command("system\\icon.mda", 1, ix, iy, 18);
    std::snprintf(label, sizeof label, "(~C1%d~C0,~C1%d~C0)", cells(dx, cw), cells(dy, ch));
    centred_label(ix, iy + 1, label);
  }
  if (mx >= 0 && mx < w && my >= 0 && my < h) {
    marker(r.x0 + mx, r.y0 + my, pulse, window_colour(WINDOW_COLOUR_MOUSE_DASH), window_colour(WINDOW_COLOUR_DASH_B));
    std::snprintf(label, sizeof label, "(~C4%d~C0,~C4%d~C0)", cells(scaled(mx, small_map.px), cw),
                  cells(scaled(my, small_map.py), ch));
    // The colour is saved and restored so that later text keeps the colour it had before this
    // label.
    const uint16_t saved = font_get_color();
    font_set_color(window_colour(WINDOW_COLOUR_LABEL));
    font_draw_text(0, 0, "~Z1", 1, nullptr);
    // The mouse label sits 16 pixels above the cursor, and the hovered NPC's name sits 32 above
    // it, so the two don't overlap.
    font_draw_text(r.x0 + mx, r.y0 + my - 16, label, 1, screen_back);
    font_set_color(saved);
  }
  // The planned route, one pixel a waypoint (no factors before a map is built).
  if (small_map.px > 0.0f && small_map.py > 0.0f) {
    for (int32_t i = 0; i < scene_waypoints.count; ++i) {
      const WAYPOINT& wp = scene_waypoints.data[i];
      // Waypoints are in map pixels. Dividing by px and py maps them back into the window, which
      // is why px and py must be positive.
      gfx16_put_pixel_clipped(r.x0 + static_cast<int32_t>(wp.x / small_map.px),
                              r.y0 + static_cast<int32_t>(wp.y / small_map.py), pulse, screen_back);
    }
  }
  if (any_hovered) {
    std::snprintf(label, sizeof label, "~C2%s~C0", hovered.name);
    font_draw_text(0, 0, "~Z1", 1, nullptr);
    font_draw_text(r.x0 + mx, r.y0 + my - 32, label, 1, screen_back);
  }
}

void area_map_window_input() {
  WINDOW_RECT r;
  if (!window_input_begin(&r)) return;
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  const uint8_t event = frame_input.event_code;
  if (event == EVENT_HOVER || event == EVENT_LEFT_PRESS) {
    // The hint is drawn 15 pixels above the window's top edge.
    draw_outlined_text(r.x0, r.y0 - 15, window_colour(WINDOW_COLOUR_HINT), "Hint: left click the mouse to move.");
  } else if (event == EVENT_LEFT_HELD) {
    window_start_drag(r);
  } else if (event == EVENT_LEFT_RELEASE) {
    // The click is stored in window pixels so the draw can mark it, and the walk goal passed on is
    // scaled to map pixels.
    area_map_click_x = mx;
    area_map_click_y = my;
    area_map_walk_to(scaled(mx, small_map.px), scaled(my, small_map.py));
  }
  // This is checked apart from the left-button chain, so Escape closes the window whatever mouse
  // event comes with it.
  if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) close_area_map();
  window_input_end();
}
