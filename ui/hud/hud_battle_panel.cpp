/*
 * Draws the battle panel and maps positions on it to its 24 buttons and their actions. Each
 * button's rectangle is relative to the panel origin, which every function here fetches again from
 * hud_battle_panel_origin. A button's id is 100 plus its row in the table. hud_battle_panel_id_at
 * finds the id under a point, hud_draw_battle_panel_hover shows that button's name, and
 * battle_panel_press turns the id into a command for the player or pet side, or into a window
 * toggle.
 */
#include "ui/hud/hud_battle_panel.h"

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/state/pet_table.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"
#include "ui/hud/hud_battle_log.h"
#include "ui/hud/hud_status_panel.h"
#include "ui/hud/hud_tooltip.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_hud_draw.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/battle_panel_origin.h"
#include "world/hud/hud_media.h"
#include "world/scene/scene_chars.h"

// Rows 1 to 8 make up the upper button row (player codes 101 to 108) and rows 11 to 18 the lower
// one (pet codes 111 to 118); rows 0 and 10 are the two portrait squares.
const HUD_BATTLE_BUTTON HUD_BATTLE_BUTTONS[HUD_BATTLE_BUTTON_COUNT] = {
    {439, 40, 481, 82, "123"},     {622, 33, 646, 78, "ALT+A"},   {646, 33, 670, 78, "ALT+V"},
    {670, 33, 694, 78, "ALT+E"},   {694, 33, 718, 78, "ALT+T"},   {718, 33, 742, 78, "ALT+D"},
    {766, 33, 790, 78, "ALT+Z"},   {601, 33, 622, 54, "HP"},      {601, 56, 622, 77, "MP"},
    {766, 33, 790, 78, "WQ"},      {439, 98, 481, 140, "456"},    {622, 92, 646, 137, "CTRL+A"},
    {646, 92, 670, 137, "CTRL+V"}, {670, 92, 694, 137, "CTRL+E"}, {694, 92, 718, 137, "CTRL+T"},
    {718, 92, 742, 137, "CTRL+D"}, {766, 92, 790, 137, "ALT+R"},  {601, 92, 622, 113, "HP"},
    {601, 115, 622, 136, "MP"},    {244, 81, 387, 119, "WZ"},     {403, 32, 418, 58, "-"},
    {400, 73, 421, 145, "ALT+Q"},  {742, 33, 766, 78, "ALT+W"},   {742, 92, 766, 137, "CTRL+W"},
};

namespace {

// Ids that get no tooltip.
constexpr int32_t kNoHover[] = {109, 119};
// Each press passes 1 as the third argument of battle_select_command.
void player(int32_t code) { battle_select_command(BATTLE_WHO_PLAYER, code, 1); }
void pet(int32_t code) { battle_select_command(BATTLE_WHO_PET, code, 1); }

}  // namespace

void hud_draw_battle_panel(BITMAP16* target) {
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  // A missing panel frame is skipped and the rest is still drawn.
  if (const Img256Frame* panel = hud_battle_menu_frame(0)) img256_draw(ox, oy, panel, target);
  const int32_t p = scene_find_char(scene_player_id);
  const int32_t look = p >= 0 ? scene_chars[p].look : 0;
  hud_draw_command(HUD_FIGHT_HEAD_FILE, look, ox + 439, oy + 40, target);
  // The turn icon covers the lower portrait square (row 10's place) while player_turn is 1.
  if (battle_turn.player_turn == 1) {
    if (const Img256Frame* turn = hud_battle_menu_frame(13)) img256_draw(ox + 439, oy + 98, turn, target);
  }
  hud_draw_battle_log(ox, oy, battle_turn.log_line, target);
  // The hints of the side the clicks command, in the panel's free area (row 119's).
  const int32_t hint = battle_turn.player_turn == 1 ? 0 : 2;
  if ((battle_hint_lines[hint][0] || battle_hint_lines[hint + 1][0]) && target) {
    font_draw_text(0, 0, "~Z1", 1, target);
    font_draw_text(ox + 246, oy + 83, battle_hint_lines[hint], 1, target);
    font_draw_text(ox + 246, oy + 101, battle_hint_lines[hint + 1], 1, target);
  }
  battle_draw_player_status_panel(target);
  battle_draw_pet_status_bars(target);
}

int32_t hud_battle_panel_id_at(int32_t x, int32_t y) {
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  for (int32_t row = 0; row < HUD_BATTLE_BUTTON_COUNT; ++row) {
    const HUD_BATTLE_BUTTON& b = HUD_BATTLE_BUTTONS[row];
    // Rows are tried in order, so where rectangles overlap the earlier row wins.
    if (x >= ox + b.x0 && x < ox + b.x1 && y >= oy + b.y0 && y < oy + b.y1) return HUD_BATTLE_FIRST_ID + row;
  }
  return -1;
}

void hud_draw_battle_panel_hover(int32_t id, BITMAP16* target) {
  const int32_t row = id - HUD_BATTLE_FIRST_ID;
  // Ids outside 100 to 123, including -1, draw nothing.
  if (row < 0 || row >= HUD_BATTLE_BUTTON_COUNT) return;
  for (int32_t none : kNoHover) {
    if (id == none) return;
  }
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  const HUD_BATTLE_BUTTON& b = HUD_BATTLE_BUTTONS[row];
  hud_tooltip_draw(ox + b.x0, oy + b.y0 - 24, b.name, target);
}

void battle_panel_press(int32_t id) {
  // 106 is the only button that acts without the player's unit: it requests the scene status and
  // still issues player code 5.
  if (id == 106 && !battle_player_unit_present()) {
    req_scene_status();
    player(5);
    return;
  }
  if (!battle_player_unit_present()) return;
  switch (id) {
    case 100: char_stat_grid_toggle(); break;
    case 110:  // the battle pet's grid: it becomes the shown pet
      // With PET_NO_INDEX there is no battle pet, so the shown pet stays as it was and the grid is
      // not toggled.
      if (pet_state.active_index == PET_NO_INDEX) break;
      pet_current_index = pet_state.active_index;
      pet_stat_grid_toggle();
      break;
    case 101: player(0); break;
    case 102: player(1); break;
    case 103: player(2); break;
    case 104: player(3); break;
    case 105: player(4); break;
    case 106: player(5); break;
    case 107: player(7); break;
    case 108: player(8); break;
    case 111: pet(0); break;
    case 112: pet(1); break;
    case 113: pet(2); break;
    case 114: pet(3); break;
    case 115: pet(4); break;
    case 116:
      // 116 gives the pet code 6 when the own pet is free, otherwise it gives the player code 10.
      if (battle_own_pet_free()) {
        pet(6);
      } else {
        player(10);
      }
      break;
    case 117: pet(7); break;
    case 118: pet(8); break;
    case 120: pet_command_menu_toggle(); break;
    case 121:
      player(9);
      // Auto-fight's end is measured on frame time, BATTLE_AUTO_FIGHT_MS from this press.
      battle_turn.auto_end_time = frame_input.frame_time + BATTLE_AUTO_FIGHT_MS;
      break;
    case 122: player(11); break;
    case 123: pet(12); break;
    default: break;
  }
}
