/*
 * Draws the command phase's part of the battle panel and picks the cursor over the field. Each
 * frame, battle_draw_command_text validates each side's current command, then draws its icon, the
 * auto mark and the action flash, composes that side's two hint lines and sets its ready flag. A
 * side whose unit is not in play gets ready 0 and empty hints instead. The status panel functions
 * first update the countdown, then draw the HP, MP and countdown bars with their values.
 * battle_update_cursor maps the acting side's command code to a cursor shape and keeps it for
 * battle_cursor_shape.
 */
#include "world/battle/battle_hud_draw.h"

#include <algorithm>
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/state/mouse_cursor.h"
#include "base/state/pet_table.h"
#include "base/windows/window_manager.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_draw.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/battle_panel_origin.h"
#include "world/world_probes.h"

namespace {

constexpr int32_t kAutoFrame = 14;
// The action flash plays only when the side's countdown percent is above this, so at 99 and 100.
constexpr int32_t kFlashAbove = 98;
constexpr int32_t kHpBarFrame = 1, kMpBarFrame = 2, kTimeBarFrame = 3;

// Per code: player frame, x, y; pet frame, x, y (frame -1: none).
constexpr int32_t kIcons[13][6] = {
    {4, 622, 33, 4, 622, 92},    {5, 646, 33, 5, 646, 92}, {6, 670, 33, 6, 670, 92}, {7, 694, 33, 7, 694, 92},
    {8, 718, 33, 8, 718, 92},    {9, 766, 33, -1, 0, 0},   {-1, 0, 0, 10, 766, 92},  {11, 601, 33, 11, 601, 92},
    {12, 601, 56, 12, 601, 115}, {14, 400, 73, -1, 0, 0},  {10, 766, 92, -1, 0, 0},  {17, 742, 33, -1, 0, 0},
    {-1, 0, 0, 16, 742, 92},
};

void draw_menu_frame(int32_t frame, int32_t x, int32_t y, BITMAP16* target) {
  const Img256Frame* f = battle_menu_frame(frame);
  if (f && target) img256_draw(x, y, f, target);
}

// The left part of a bar image, width x percent / 100 wide.
void draw_bar(int32_t frame, int32_t x, int32_t y, int32_t percent, BITMAP16* target) {
  const Img256Frame* f = battle_menu_frame(frame);
  if (!f || !target) return;
  // Clamping keeps the bar within the image. For an 80 px wide frame at 45 percent, w is 80 * 45 /
  // 100 = 36.
  const int32_t w = f->width() * std::clamp(percent, 0, 100) / 100;
  if (w <= 0) return;
  // The view is w wide and is cut at the target's right and bottom edges, so only the left part of
  // the image lands. The view is freed after drawing.
  BITMAP16* view = bitmap16_view_rect(target, x, y, std::min<int32_t>(w, static_cast<int32_t>(target->width) - x),
                                      std::min<int32_t>(f->height(), static_cast<int32_t>(target->height) - y));
  if (!view) return;
  img256_draw(f->hot_x(), f->hot_y(), f, view);
  bitmap16_free(&view);
}

// Width 100 turns the bar width into a percent. For HP 30 of 120: 30 * 100 / 120 = 25, then 25 *
// 100 / 100 = 25.
int32_t percent_of(int64_t value, int64_t maximum) { return battle_bar_width(value, maximum, 100); }

// The player's rows use dy 0 and the pet's use dy 59. side picks which countdown percent fills the
// time bar.
void unit_bars(int32_t slot, int32_t side, int32_t dy, BITMAP16* target) {
  if (!battle_slot_in_use(slot)) return;
  const FIGHT_UNIT& u = fight_units[slot];
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  oy += dy;
  draw_bar(kHpBarFrame, ox + 476, oy + 46, percent_of(u.hp, u.hp_max), target);
  draw_bar(kMpBarFrame, ox + 478, oy + 63, percent_of(u.mp, u.mp_max), target);
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(u.hp), static_cast<int>(u.hp_max));
  if (target) font_draw_text(ox + 490, oy + 45, text, 1, target);
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(u.mp), static_cast<int>(u.mp_max));
  if (target) font_draw_text(ox + 490, oy + 62, text, 1, target);
  // An empty countdown draws no time bar.
  const int32_t fill = battle_turn.countdown.percent[side];
  if (fill > 0) draw_bar(kTimeBarFrame, ox + 485, oy + 79, fill, target);
}

void side_frame(int32_t who, uint32_t own_id, BITMAP16* target) {
  BATTLE_COMMAND_SIDE& s = battle_commands.side[who];
  // Validation runs first, so the icon, the target check, the hint and readiness all use the
  // corrected command.
  battle_validate_command(who, s.current.code, own_id, &s.current.target, &s.current.argument);
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  // Once a command has been sent, its copy's icon is shown rather than the one being edited.
  const uint8_t shown = s.sent_copy.code != BATTLE_CODE_NONE ? s.sent_copy.code : s.current.code;
  BATTLE_ICON_PLACE icon;
  if (battle_command_icon(who, shown, &icon)) draw_menu_frame(icon.frame, ox + icon.x, oy + icon.y, target);
  if (who == BATTLE_WHO_PLAYER && battle_turn.auto_fight) draw_menu_frame(kAutoFrame, ox + 400, oy + 73, target);
  // A target whose unit can no longer be found is dropped before the hint and the ready check use
  // it.
  if (s.current.target != 0 && battle_find_unit(s.current.target) < 0) s.current.target = 0;
  battle_compose_hint(who, s.current, battle_hint_lines[who * 2], battle_hint_lines[who * 2 + 1]);
  s.ready = battle_command_complete(who, s.current) ? 1 : 0;
  if (battle_turn.countdown.percent[who] > kFlashAbove && target) {
    battle_media_run(battle_graphics.media[BATTLE_MEDIA_ACTION], "MainCommand0", ox + 469,
                     oy + (who == BATTLE_WHO_PLAYER ? 67 : 126), target, 0, 0, 0);
  }
}

// A side without its unit has no hint: the HUD would show one left from an earlier frame or
// battle.
void clear_hint(int32_t who) {
  battle_hint_lines[who * 2][0] = '\0';
  battle_hint_lines[who * 2 + 1][0] = '\0';
}

int32_t g_cursor = 0;

}  // namespace

// Each row of kIcons holds the player's triple in columns 0..2 and the pet's in 3..5. For code 5
// and the pet, row {9,766,33,-1,0,0} gives frame -1, so the result is false. out may be null to
// test only.
bool battle_command_icon(int32_t who, uint8_t code, BATTLE_ICON_PLACE* out) {
  if (code > 12 || who < 0 || who > 1) return false;
  const int32_t* row = kIcons[code] + who * 3;
  if (row[0] < 0) return false;
  if (out) *out = BATTLE_ICON_PLACE{row[0], row[1], row[2]};
  return true;
}

// The value becomes a whole percent first, so widths move in 1 percent steps. Value 1 of 3 over 80
// px gives 33 * 80 / 100 = 26. The maximum of at least 1 prevents a division by zero.
int32_t battle_bar_width(int64_t value, int64_t maximum, int32_t width) {
  const int64_t max = std::max<int64_t>(1, maximum);
  const int64_t v = std::clamp<int64_t>(value, 0, max);
  return static_cast<int32_t>(v * 100 / max * width / 100);
}

void battle_draw_command_text() {
  if (world_probes.battle_draw_command_text) world_probes.battle_draw_command_text();
  const int32_t player = battle_turn.player_slot;
  BITMAP16* target = screen_back;
  if (battle_slot_in_use(player)) {
    side_frame(BATTLE_WHO_PLAYER, fight_units[player].id, target);
  } else {
    battle_commands.side[BATTLE_WHO_PLAYER].ready = 0;
    clear_hint(BATTLE_WHO_PLAYER);
  }
  const int32_t pet = battle_own_pet_slot();
  // The pet side works only while the player's slot is also in use.
  if (battle_slot_in_use(pet) && battle_slot_in_use(player)) {
    side_frame(BATTLE_WHO_PET, fight_units[pet].id, target);
  } else {
    battle_commands.side[BATTLE_WHO_PET].ready = 0;
    clear_hint(BATTLE_WHO_PET);
  }
}

void battle_draw_player_status_panel(BITMAP16* target) {
  if (world_probes.battle_draw_player_status_panel) world_probes.battle_draw_player_status_panel();
  // The countdown is updated before the bars, so the time bar shows this frame's percent.
  battle_update_command_countdown();
  unit_bars(battle_turn.player_slot, BATTLE_WHO_PLAYER, 0, target);
}

void battle_draw_pet_status_bars(BITMAP16* target) {
  if (world_probes.battle_draw_pet_status_bars) world_probes.battle_draw_pet_status_bars();
  unit_bars(battle_own_pet_slot(), BATTLE_WHO_PET, 59, target);
}

void battle_update_cursor() {
  if (world_probes.battle_update_cursor) world_probes.battle_update_cursor();
  int32_t shape = 0;
  const int32_t mx = frame_input.mouse_x, my = frame_input.mouse_y;
  // A shape is chosen only when the player is in play and the hit test finds no window at the
  // mouse point.
  if (battle_slot_in_use(battle_turn.player_slot) && window_hit_test(mx, my, mx, my) < 0) {
    const BATTLE_COMMAND* c = nullptr;
    // On the player's turn the player's command decides. Otherwise the pet's command decides, but
    // only if the own pet's slot is in use and the active pet is in the pet table.
    if (battle_turn.player_turn) {
      c = &battle_commands.side[BATTLE_WHO_PLAYER].current;
    } else if (battle_slot_in_use(battle_own_pet_slot()) && pet_index_by_id(pet_state.active_id) >= 0) {
      c = &battle_commands.side[BATTLE_WHO_PET].current;
    }
    if (c) {
      // Codes 1 and 2 show their cursor only after an argument has been chosen.
      switch (c->code) {
        case 0: shape = 3; break;
        case 1: shape = c->argument != BATTLE_ARGUMENT_NONE ? 9 : 0; break;
        case 2: shape = c->argument != BATTLE_ARGUMENT_NONE ? 7 : 0; break;
        case 3: shape = 10; break;
        case 11: shape = 11; break;
        default: shape = 0; break;
      }
    }
  }
  // Kept for battle_cursor_shape. It is 0 when no side's command applies.
  g_cursor = shape;
  set_mouse_cursor(shape);
}

int32_t battle_cursor_shape() { return g_cursor; }
