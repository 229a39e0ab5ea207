/*
 * Draws the bag's previous and next page buttons and moves bag_page on a click. highest_page takes
 * the page limit from the player's fight unit during battle and from the player record otherwise.
 * Each button is greyed at its limit, shows frame + 1 while the mouse is down on it, and steps the
 * page when the mouse comes up. Frames run as "MainCommand<frame>" commands on page_arrow_media.
 */
#include "ui/windows/page_arrows.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "ui/game_screen/player_record.h"
#include "world/battle/fight_units.h"

int32_t page_arrow_media = -1;
int32_t page_arrow_prev_frame = 0;
int32_t page_arrow_next_frame = 0;

namespace {

constexpr uint8_t EVENT_LEFT_DOWN = 244;
constexpr uint8_t EVENT_LEFT_UP = 245;
// The test uses <=, so a button's box spans 22 pixels from its corner.
constexpr int64_t BUTTON_SIZE = 21;
constexpr uint32_t FLAGS_NORMAL = 2;
constexpr uint32_t FLAGS_GREYED = 0x2002;

// Gives 0 when the own unit is not found or its index is out of range, and 0 before the player
// record loads.
int32_t highest_page() {
  if (in_battle_flag) {
    const int32_t unit = battle_find_unit(frame_input.own_char_id);
    return unit >= 0 && unit < FIGHT_UNITS ? fight_unit_rank_pages(fight_units[unit]) : 0;
  }
  return player_record_loaded ? player_record.page_count : 0;
}

// Reads mouse_x and mouse_y, not the raw pair, against int64 bounds so that adding the offsets
// cannot overflow.
bool hit(int64_t bx, int64_t by) {
  const int64_t mx = frame_input.mouse_x, my = frame_input.mouse_y;
  const bool inside = mx >= bx && mx <= bx + BUTTON_SIZE && my >= by && my <= by + BUTTON_SIZE;
  return inside && (frame_input.event_code == EVENT_LEFT_DOWN || frame_input.event_code == EVENT_LEFT_UP);
}

void draw_button(int32_t frame, int32_t x, int32_t y, uint32_t flags) {
  char command[32];
  std::snprintf(command, sizeof command, "MainCommand%d", frame);
  mda_run_command(page_arrow_media, command, x, y, screen_back, flags, 0, 0, 0);
}

// One button: blocked when the page cannot move that way; step is -1 or +1.
void button(int32_t frame, int64_t bx, int64_t by, bool blocked, int32_t step) {
  int32_t shown = frame;
  uint32_t flags = blocked ? FLAGS_GREYED : FLAGS_NORMAL;
  // A greyed button ignores the mouse. Down shows the pressed frame; up moves the page by step.
  if (hit(bx, by) && !blocked) {
    if (frame_input.event_code == EVENT_LEFT_DOWN) {
      shown = frame + 1;
    } else {
      bag_page += step;
    }
  }
  draw_button(shown, static_cast<int32_t>(bx), static_cast<int32_t>(by), flags);
}

}  // namespace

void pager_draw_arrows(int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
  const int32_t highest = highest_page();
  // Previous is greyed on page 0 and next from the highest page on: with a highest page of 2, page
  // 2 greys next.
  button(page_arrow_prev_frame, int64_t{x} + dx1, int64_t{y} + dy1, bag_page < 1, -1);
  button(page_arrow_next_frame, int64_t{x} + dx2, int64_t{y} + dy2, bag_page >= highest, +1);
}

MODULE_RESET("page arrows", [] {
  page_arrow_media = -1;
  page_arrow_prev_frame = 0;
  page_arrow_next_frame = 0;
});
