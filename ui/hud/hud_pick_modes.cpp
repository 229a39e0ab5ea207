/*
 * Starts a target-pick mode only when the player runs no stall and is not a party member; with no
 * player character found, the flags read as zero.
 */
#include "ui/hud/hud_pick_modes.h"

#include "ui/game_screen/char_info.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/hud/hud_input_needs.h"
#include "world/scene/scene_chars.h"

bool hud_start_pick_mode(int32_t mode) {
  const int32_t p = scene_find_char(scene_player_id);
  const uint32_t flags = p >= 0 ? scene_chars[p].flags : 0;
  if (hud_own_stall_running() || (flags & SCENE_FLAG_PARTY_MEMBER)) return false;
  pick_mode_start(mode);
  return true;
}

void hud_show_char_info(int32_t index) { player_show_char_info(index); }
