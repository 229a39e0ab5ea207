// The NPC list beside the area map: the current map's NPCs with their cells; a second click on
// a row (or the walk button) walks the player there.
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "ui/window_control/window_colours.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/map_npc_row.h"

// npc_list_top is the map index of the first listed NPC. npc_list_selected is a row on the current
// page, not a map index; -1 means none.
int32_t npc_list_top = 0, npc_list_selected = -1;

namespace {

constexpr WINDOW_RECT kRect = {500, 148, 700, 452};
// Sixteen rows per page, starting at y 14 with a 16-pixel step; paging moves by sixteen.
constexpr int32_t kRows = 16, kRowY = 14, kRowStep = 16;
constexpr uint8_t kEventPress = 244;
constexpr uint8_t kKeyTab = 137;

// Button ids follow the row ids 0 to 15 in the same hit table.
enum : int32_t { WALK = 16, CLOSE = 17, PAGE_UP = 18, PAGE_DOWN = 19 };

// The list's controls, each moved one pixel on: the left and top edges lie outside, the right
// and bottom edges inside.
constexpr WINDOW_HIT_RECT edge_shift(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t id) {
  return {x0 + 1, y0 + 1, x1 + 1, y1 + 1, id};
}
// Rows fill the first sixteen entries, so entry k carries id k, and the four buttons follow.
constexpr auto make_controls() {
  struct Table {
    WINDOW_HIT_RECT r[kRows + 4];
  } t{};
  for (int32_t k = 0; k < kRows; ++k) t.r[k] = edge_shift(16, 16 + 16 * k, 196, 32 + 16 * k, k);
  t.r[kRows + 0] = edge_shift(16, 275, 79, 296, WALK);
  t.r[kRows + 1] = edge_shift(80, 278, 143, 299, CLOSE);
  t.r[kRows + 2] = edge_shift(144, 275, 165, 296, PAGE_UP);
  t.r[kRows + 3] = edge_shift(166, 275, 187, 296, PAGE_DOWN);
  return t;
}
constexpr auto k_controls = make_controls();
const WINDOW_HIT_TABLE k_table{k_controls.r};

struct Look {
  int32_t id, x, y, pressed, hover;
};
// Page up's pressed look is 7 and its hover 8, the reverse of the other windows' arrows.
constexpr Look k_looks[] = {
    {WALK, 16, 275, 28, 27}, {CLOSE, 80, 275, 30, 29}, {PAGE_UP, 144, 275, 7, 8}, {PAGE_DOWN, 166, 275, 9, 10}};

MODULE_RESET("npc list window", [] {
  npc_list_top = 0;
  npc_list_selected = -1;
});

void refocus_chat_line() {
  if (window_activate_chat_line) window_activate_chat_line();
}

void close_list(bool refocus) {
  window_close_self(WindowKind::NpcList);
  if (refocus) refocus_chat_line();
}

// Does nothing when map_npc_row finds no NPC at the index.
void walk_to_row(int32_t index) {
  MAP_NPC_ROW npc;
  if (map_npc_row(index, &npc)) area_map_walk_to(npc.x, npc.y);
}

// A click on a row past the last NPC is ignored. The first click selects a row and a second click
// on the same row walks there. Only the buttons play the click sound.
void act(int32_t hit) {
  const int32_t count = map_npc_count();
  if (hit >= 0 && hit < kRows) {
    if (npc_list_top + hit >= count) return;
    if (hit == npc_list_selected) walk_to_row(npc_list_top + hit);
    npc_list_selected = hit;
    return;
  }
  hud_play_sound("EFC\\button03.wav");
  switch (hit) {
    case WALK:
      if (npc_list_selected >= 0) walk_to_row(npc_list_top + npc_list_selected);
      break;
    case CLOSE: close_list(true); break;
    case PAGE_UP:
      npc_list_top = npc_list_top - kRows < 0 ? 0 : npc_list_top - kRows;
      // The selection is a page row, so any page move clears it.
      npc_list_selected = -1;
      break;
    case PAGE_DOWN:
      // With 20 NPCs, page down goes from 0 to 16 and then to 19, showing only the last NPC. With
      // none, the top stays at 0.
      npc_list_top += kRows;
      if (npc_list_top >= count) npc_list_top = count - 1;
      if (npc_list_top < 0) npc_list_top = 0;
      npc_list_selected = -1;
      break;
    default: break;
  }
}

}  // namespace

void npc_list_window_closed(WindowCloseBy) { npc_list_selected = -1; }

// Opens only when the list is closed and the map has NPCs, starting at the top with nothing
// selected; every other case goes to window_close_kind.
void npc_list_window_toggle() {
  int32_t& slot = window_slots[WindowKind::NpcList];
  if (slot < 0 && map_npc_count() > 0) {
    npc_list_selected = -1;
    npc_list_top = 0;
    // The slot that window_add returns is stored straight into window_slots.
    slot = window_add(kRect.x0, kRect.y0, kRect.x1, kRect.y1, npc_list_window_draw, npc_list_window_input, 0, 0);
    return;
  }
  window_close_kind(WindowKind::NpcList, WindowCloseBy::Toggle);
}

void npc_list_window_draw() {
  WINDOW_RECT r;
  if (!char_window_current_rect(&r) || !screen_back) return;
  const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  draw_window_frame(r.x0, r.y0, w, h, screen_back);
  gfx16_fill_rect(r.x0 + 2, r.y0 + 2, w - 8, h - 8, window_colour(WINDOW_COLOUR_BACKGROUND), screen_back);
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  // Hover uses the same table as input, so the highlighted row is the one a click would hit.
  const int32_t hit = window_hit(k_table, mx, my);
  const int32_t count = map_npc_count();
  for (int32_t k = 0; k < kRows && npc_list_top + k < count; ++k) {
    MAP_NPC_ROW npc;
    if (!map_npc_row(npc_list_top + k, &npc)) continue;
    const int32_t y = kRowY + kRowStep * k;
    if (hit == k)
      gfx16_fill_rect_blend(r.x0 + 10, r.y0 + y, 175, 16, window_colour(WINDOW_COLOUR_HOVER), screen_back, 64);
    if (npc_list_selected == k)
      gfx16_fill_rect_blend(r.x0 + 10, r.y0 + y, 175, 16, window_colour(WINDOW_COLOUR_SELECTION), screen_back, 128);
    char cell[32];
    // NPC positions are shown as cells of 16 by 8: (320, 160) prints "(20,20)".
    std::snprintf(cell, sizeof cell, "(%d,%d)", npc.x / 16, npc.y / 8);
    char_window_text(r.x0 + 16, r.y0 + y + 2, npc.name);
    char_window_text(r.x0 + 120, r.y0 + y + 2, cell);
  }
  // The buttons always in their normal look.
  constexpr int32_t k_normal[][3] = {{60, 16, 275}, {61, 80, 278}, {7, 144, 275}, {9, 166, 275}};
  for (const auto& b : k_normal) char_window_button(b[0], r.x0 + b[1], r.y0 + b[2]);
}

void npc_list_window_input() {
  WINDOW_RECT r;
  if (!window_input_begin(&r)) return;
  const int32_t hit = window_hit(k_table, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  for (const Look& l : k_looks) {
    // The press event shows a button's pressed frame; any other event over the button shows its
    // hover frame.
    if (l.id == hit) char_window_button(event == kEventPress ? l.pressed : l.hover, r.x0 + l.x, r.y0 + l.y);
  }
  if (event == EVENT_LEFT_RELEASE && hit >= 0) act(hit);
  // A right release closes and gives the focus back to the chat line; Escape closes without that.
  if (event == EVENT_RIGHT_RELEASE) close_list(true);
  const uint8_t key = frame_input.scan_code;
  if (key == KEY_ESCAPE) close_list(false);
  // Tab stays for the HUD's hotkey, which toggles the area map.
  if (key == kKeyTab) return;
  // Clears key_code for every key except Tab, which returns above without it or window_input_end.
  frame_input.key_code = 0;
  window_input_end();
}
