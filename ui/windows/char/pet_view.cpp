/*
 * Draws the pet list and the shown pet's values for both the pet window and the creature window,
 * and keeps each slot's pending attribute points. pet_view_draw rebuilds the slots, draws the
 * visible rows from PET_LIST_TOP, then the shown pet's picture, values and name box. pet_alloc_set
 * stores pending points low byte first in pet_state.pending[slot], with entry 0 holding the
 * negated count spent. g_sent_id names the pet whose entry went out, so pet_alloc_clear spares
 * that entry until it is all zero.
 */
#include "ui/windows/char/pet_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/items/money_text.h"
#include "base/state/pet_table.h"
#include "base/state/point_allocation.h"
#include "base/windows/game_edit.h"
#include "base/windows/system_colours.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/char/pet_picture.h"

int32_t PET_LIST_TOP = 0;

namespace {

constexpr int32_t kRowX = 25, kRowY = 83, kRowStep = 20, kRowW = 139, kRowH = 18;
constexpr int kShownColour = 6, kBattleColour = 3, kFollowColour = 5, kCheapColour = 2, kRaceColour = 5;
constexpr int kHalf = 128;
constexpr const char* kRaces[6] = {"Devil", "Fly", "Special", "Dead", "Human", "Dragon"};

// The pet whose entry went out with 0x60003, 0 none.
uint32_t g_sent_id = 0;

bool entry_empty(int32_t slot) {
  for (uint8_t b : pet_state.pending[slot])
    if (b) return false;
  return true;
}

void text(int32_t x, int32_t y, const char* t) { char_window_text(x, y, t); }
void number(int32_t x, int32_t y, const char* format, int32_t a, int32_t b = 0) {
  char t[48];
  std::snprintf(t, sizeof t, format, a, b);
  text(x, y, t);
}

// Rows stop at the first slot past pet_state.count or the table, and an empty slot leaves its row
// blank. The battle pet's solid fill is drawn after the shown pet's blend, so a pet that is both
// shows the solid fill. Names of following pets take another colour, which is reset for each row.
void draw_rows(const WINDOW_RECT& r) {
  const int32_t hover = pet_row_at(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint16_t before = font_get_color();
  for (int32_t i = 0; i < PET_LIST_ROWS; ++i) {
    const int32_t slot = PET_LIST_TOP + i;
    if (slot < 0 || slot >= PET_COUNT || static_cast<uint32_t>(slot) >= pet_state.count) break;
    const PET_RECORD& p = pet_table[slot];
    if (p.id == 0) continue;
    const int32_t y = r.y0 + kRowY + kRowStep * i;
    if (screen_back) {
      if (slot == pet_current_index)
        gfx16_fill_rect_blend(r.x0 + kRowX, y, kRowW, kRowH, system_colours[kShownColour], screen_back, kHalf);
      if (slot == pet_state.active_index)
        gfx16_fill_rect(r.x0 + kRowX, y, kRowW, kRowH, system_colours[kBattleColour], screen_back);
    }
    if (i == hover) char_window_button(0, r.x0 + kRowX, y);
    char name[PET_NAME_SIZE] = {};
    std::memcpy(name, p.name, PET_NAME_SIZE - 1);
    if (pet_state.following[slot]) font_set_color(system_colours[kFollowColour]);
    text(r.x0 + kRowX + 8, y + 1, name);
    font_set_color(before);
  }
}

// Outside the creature window, frame 147 covers all four plus buttons once no point is left, and
// frame 148 covers each minus button whose attribute has nothing pending. Only the low 24 bits of
// value are shown, in the cheap colour below 1000. Races 1..6 index kRaces, and any other race
// draws nothing.
void draw_values(const WINDOW_RECT& r, int32_t slot, const PET_VIEW_STYLE& style) {
  const PET_RECORD& p = pet_table[slot];
  const int32_t x0 = r.x0, y0 = r.y0;
  if (!style.creature) {
    if (!pet_alloc_points_left(slot))
      for (int32_t j = 0; j < PET_ATTRIBUTES; ++j) char_window_button(147, x0 + 306, y0 + 305 + 22 * j);
    for (int32_t k = 1; k <= PET_ATTRIBUTES; ++k)
      if (pet_alloc_value(slot, k) < 1) char_window_button(148, x0 + 329, y0 + 305 + 22 * (k - 1));
  }
  pet_picture_draw(p.look, x0 + 275, y0 + 208, style.timer);
  const uint16_t before = font_get_color();
  const int32_t value = static_cast<int32_t>(p.value & 0xFFFFFFu);
  if (style.creature) {
    if (value < 1000) font_set_color(system_colours[kCheapColour]);
    number(x0 + 76, y0 + 235, "%d", value);
    font_set_color(before);
  } else {
    char t[MONEY_TEXT_SIZE];
    item_draw_money(value, t, x0 + 76, y0 + 235, value < 1000 ? system_colours[kCheapColour] : -1);
  }
  if (p.race >= 1 && p.race <= 6) {
    font_set_color(system_colours[kRaceColour]);
    text(x0 + 260, y0 + 80, kRaces[p.race - 1]);
    font_set_color(before);
  }
  if (!style.creature && p.flags != 0) char_window_command("system\\lock.mda", 1, x0 + 200, y0 + 80, 2);
  const int32_t level = p.values[0];
  // rebirth is read as a signed byte: rebirth 2 at level 45 shows "2-45", while 0 or a negative
  // value shows only the level.
  const int8_t rebirth = static_cast<int8_t>(p.rebirth);
  if (rebirth >= 1) number(x0 + 76, y0 + 260, "%d-%d", rebirth, level);
  else number(x0 + 76, y0 + 260, "%d", level);
  number(x0 + 76, y0 + 285, "%d", p.level_bits & 0x7F);
  number(x0 + 75, y0 + 308, "%d/%d", p.values[PET_VALUE_HP], p.values[PET_VALUE_HP_MAX]);
  number(x0 + 75, y0 + 329, "%d/%d", p.values[PET_VALUE_MP], p.values[PET_VALUE_MP_MAX]);
  number(x0 + 75, y0 + 350, "%d", p.values[5]);
  number(x0 + 75, y0 + 371, "%d", p.values[6]);
  // In 32 bits that wrap, as the server's words do.
  const uint32_t exp = static_cast<uint32_t>(p.values[7]), needed = static_cast<uint32_t>(p.values[8]);
  // For example, 1200 with 800 still needed shows "1200/2000".
  number(x0 + 75, y0 + 392, "%d/%d", static_cast<int32_t>(exp), static_cast<int32_t>(exp + needed));
  // Each attribute shows its base plus its pending points, so a plus click changes the number
  // before anything is sent.
  for (int32_t k = 1; k <= PET_ATTRIBUTES; ++k)
    number(x0 + 250, y0 + 308 + 21 * (k - 1), "%d", p.attributes[k - 1] + pet_alloc_value(slot, k));
  // Entry 0 is negative, so this shows the points still free: 5 free with 2 spent shows 3.
  number(x0 + 312, y0 + 284, "%d",
         static_cast<int32_t>(static_cast<uint32_t>(p.free_points) + static_cast<uint32_t>(pet_alloc_value(slot, 0))));
}

void view_reset() {
  PET_LIST_TOP = 0;
  g_sent_id = 0;
}

}  // namespace

int32_t pet_shown_slot() {
  const int32_t i = pet_current_index;
  return i >= 0 && i < PET_COUNT && pet_table[i].id != 0 ? i : -1;
}

int16_t pet_alloc_value(int32_t slot, int32_t i) {
  if (slot < 0 || slot >= PET_COUNT) return 0;
  return point_allocation_value(pet_state.pending[slot], i);
}

// Slots outside the table and indexes outside 0..PET_ATTRIBUTES are ignored. For example, -3 is
// stored as 0xFD then 0xFF.
void pet_alloc_set(int32_t slot, int32_t i, int16_t value) {
  if (slot < 0 || slot >= PET_COUNT || i < 0 || i > PET_ATTRIBUTES) return;
  pet_state.pending[slot][2 * i] = static_cast<uint8_t>(value & 0xff);
  pet_state.pending[slot][2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xff);
}

// Entry 0 is negative once points are spent, hence the abs: with 3 free points, -2 allows one more
// and -3 allows none.
bool pet_alloc_points_left(int32_t slot) {
  if (slot < 0 || slot >= PET_COUNT) return false;
  return std::abs(static_cast<int32_t>(pet_alloc_value(slot, 0))) < pet_table[slot].free_points;
}

// All three must hold: an id was sent, the slot still holds that pet, and its entry is not yet all
// zero.
bool pet_alloc_on_way(int32_t slot) {
  return slot >= 0 && slot < PET_COUNT && g_sent_id != 0 && pet_table[slot].id == g_sent_id && !entry_empty(slot);
}

void pet_alloc_mark_sent(int32_t slot) {
  if (slot >= 0 && slot < PET_COUNT) g_sent_id = pet_table[slot].id;
}

void pet_alloc_clear() {
  for (int32_t slot = 0; slot < PET_COUNT; ++slot)
    if (!pet_alloc_on_way(slot)) std::memset(pet_state.pending[slot], 0, sizeof pet_state.pending[slot]);
}

// Row i spans x 25..163 and y 83+20i..100+20i, leaving 2-pixel gaps: y = 105 is row 1 (103..120),
// while y = 102 is no row.
int32_t pet_row_at(int32_t x, int32_t y) {
  if (x < kRowX || x > kRowX + kRowW - 1) return -1;
  for (int32_t i = 0; i < PET_LIST_ROWS; ++i)
    if (y >= kRowY + kRowStep * i && y <= kRowY + kRowH - 1 + kRowStep * i) return i;
  return -1;
}

// Only the current top is tested, so steps of ±1 keep it within 0..count-6: 9 pets allow tops
// 0..3, and with 6 pets or fewer the list never moves down.
void pet_list_scroll(int32_t step) {
  const int32_t top = PET_LIST_TOP + step;
  if (step < 0 ? PET_LIST_TOP > 0 : PET_LIST_TOP < static_cast<int32_t>(pet_state.count) - PET_LIST_ROWS)
    PET_LIST_TOP = top;
}

// Rows off the page, slots past the table and empty slots are rejected before any state changes.
// The name is copied one byte short into a zeroed buffer so it always ends.
bool pet_list_pick(int32_t row) {
  const int32_t slot = PET_LIST_TOP + row;
  if (row < 0 || row >= PET_LIST_ROWS || slot < 0 || slot >= PET_COUNT || pet_table[slot].id == 0) return false;
  pet_current_index = slot;
  char name[PET_NAME_SIZE] = {};
  std::memcpy(name, pet_table[slot].name, PET_NAME_SIZE - 1);
  pet_name_edit.clear_text();
  if (name[0]) pet_name_edit.insert_text(name);
  return true;
}

void pet_view_draw(const WINDOW_RECT& r, const PET_VIEW_STYLE& style) {
  if (!pet_state.loaded) return;
  pet_slots_rebuild();
  draw_rows(r);
  const int32_t slot = pet_shown_slot();
  if (slot < 0) return;
  draw_values(r, slot, style);
  edit_draw_offset(&pet_name_edit, r.x0, r.y0, screen_back);
}

MODULE_RESET("pet view", view_reset);
