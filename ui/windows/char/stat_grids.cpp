/*
 * Draws the character and pet stat grids as thirty 16-bit values unpacked from fifteen-word detail
 * blocks and placed in two fifteen-row columns by k_rows. It also handles the input the two grids
 * share: close, drag, right click and Escape. The character grid reads player_state.details and
 * colours in the auto-fight block as modifiers, zeroing that block while it is not valid. The pet
 * grid reads the detail block of the slot in pet_current_index and draws nothing while no pet is
 * shown. Toggling asks for missing details and, outside battle, lifts the owner window above the
 * grid.
 */
#include "ui/windows/char/stat_grids.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "world/battle/auto_fight.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int32_t kPictureFrame = 44;
constexpr WINDOW_RECT kDefaultRect = {410, 160, 410 + 362, 160 + 300};
// Values go at x 120 and x 298, rows every 16 px from y 52, so row 14 sits at 52 + 224 = 276.
constexpr int32_t kLeftX = 120, kRightX = 298, kTopY = 52, kRowStep = 16;
// The close control, edges inside.
constexpr WINDOW_HIT_RECT k_close[] = {{333, 2, 360, 29, 0}};

// k_rows[column][row] is the value index shown; the left column opens with values 1, 2 and 0.
constexpr int32_t k_rows[2][STAT_GRID_ROWS] = {
    {1, 2, 0, 24, 13, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {19, 25, 26, 27, 28, 29, 20, 21, 22, 23, 3, 17, 18, 15, 16},
};

// The shown pet's slot, or -1 when no pet is shown or its slot is empty.
int32_t shown_pet() {
  const int32_t i = pet_current_index;
  return i >= 0 && i < PET_COUNT && pet_table[i].id != 0 ? i : -1;
}

// In battle the grid shifts by battle_dx and 104 px up; the character grid passes -324 and the pet
// grid 50.
WINDOW_RECT grid_rect(int32_t battle_dx) {
  WINDOW_RECT r = char_window_rect(kPictureFrame, kDefaultRect);
  if (in_battle_flag) {
    r.x0 += battle_dx;
    r.x1 += battle_dx;
    r.y0 -= 104;
    r.y1 -= 104;
  }
  return r;
}

// Outside battle the grid lies behind its owner window.
void raise_owner(WindowKind owner) {
  // Skipped in battle and when the owner window is not open.
  if (in_battle_flag || window_slots[owner] < 0) return;
  window_bring_to_front(window_slots[owner], 0);
  window_front_id = window_slots[owner];
}

void draw_values(const WINDOW_RECT& r, const uint32_t* details, const uint32_t* modifiers) {
  char text[32];
  for (int32_t column = 0; column < 2; ++column)
    for (int32_t row = 0; row < STAT_GRID_ROWS; ++row) {
      const int32_t i = k_rows[column][row];
      // The pet grid passes no modifiers, so its values print plain.
      const int32_t m = modifiers ? stat_grid_value(modifiers, i) : 0;
      stat_grid_format(stat_grid_value(details, i), m, text, sizeof text);
      char_window_text(r.x0 + (column ? kRightX : kLeftX), r.y0 + kTopY + kRowStep * row, text);
    }
}

void grid_input(WindowKind kind) {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const bool on_close = window_hit({k_close, true}, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0) >=
                        0;
  const uint8_t event = frame_input.event_code;
  if (on_close && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS)) char_window_button(1, r.x0 + 333, r.y0 + 2);
  if (event == EVENT_LEFT_HELD) {
    if (on_close) char_window_button(2, r.x0 + 333, r.y0 + 2);
    // Any held press starts a drag, even one on the close control.
    window_start_drag(r);
  }
  if (event == EVENT_LEFT_RELEASE && on_close) {
    hud_play_sound("EFC\\button01.wav");
    window_close_self(kind);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    window_close_self(kind);
  }
  window_input_end();
}

}  // namespace

int16_t stat_grid_value(const uint32_t* words, int32_t i) {
  // An index out of range reads 0 instead of touching the block.
  if (i < 0 || i >= STAT_GRID_VALUES) return 0;
  const uint32_t w = words[i / 2];
  // Example: word 0x0003FFFE gives value 0 = -2 and value 1 = 3.
  return static_cast<int16_t>(i % 2 == 0 ? w & 0xffff : w >> 16);
}

int32_t stat_grid_index(int32_t column, int32_t row) {
  if (column < 0 || column > 1 || row < 0 || row >= STAT_GRID_ROWS) return -1;
  return k_rows[column][row];
}

// Example: detail 50 with modifier -5 prints 45 in the negative colour.
void stat_grid_format(int32_t detail, int32_t modifier, char* out, int32_t size) {
  const size_t n = static_cast<size_t>(size);
  if (modifier == 0) std::snprintf(out, n, "%d", detail);
  else std::snprintf(out, n, modifier < 0 ? "~c1%d~c0" : "~c2%d~c0", detail + modifier);
}

void char_stat_grid_toggle() {
  if (!player_state.details_valid) req_char_details();
  if (window_toggle(WindowKind::CharStatGrid, grid_rect(-324), char_stat_grid_draw, char_stat_grid_input, 0, 0))
    raise_owner(WindowKind::Attributes);
}

void pet_stat_grid_toggle() {
  const int32_t pet = shown_pet();
  // Without a shown pet the toggle does nothing.
  if (pet < 0) return;
  if (!pet_state.details[pet].valid) req_pet_details();
  if (window_toggle(WindowKind::PetStatGrid, grid_rect(50), pet_stat_grid_draw, pet_stat_grid_input, 0, 0))
    raise_owner(WindowKind::Pet);
}

void char_stat_grid_draw() {
  // Zeroed while not valid, so the grid shows no modifiers until the block arrives.
  if (!auto_fight_data.block_valid)
    for (uint32_t& w : auto_fight_data.block) w = 0;
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  if (!player_state.details_valid) return;
  draw_values(r, player_state.details, auto_fight_data.block);
}

void pet_stat_grid_draw() {
  WINDOW_RECT r{};
  const int32_t pet = shown_pet();
  if (pet < 0 || !char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  if (pet_state.details[pet].valid) draw_values(r, pet_state.details[pet].details, nullptr);
}

void char_stat_grid_input() { grid_input(WindowKind::CharStatGrid); }
void pet_stat_grid_input() { grid_input(WindowKind::PetStatGrid); }
