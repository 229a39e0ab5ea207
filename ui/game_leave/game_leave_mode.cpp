/*
 * Puts the game into a leave mode and drops the network links. game_leave_to_login closes the
 * current window, marks the system menu slot empty (-1), disconnects with 0 and clears the scene
 * and battle words. game_leave_quit disconnects with 1. Both raise the flag and set the mode
 * before disconnecting and return the disconnect's result. Module reset returns to no mode.
 */
#include "ui/game_leave/game_leave_mode.h"

#include "base/game/battle_return.h"
#include "base/net/net_link.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "ui/handlers/ui_handlers.h"
#include "world/battle/battle_words.h"
#include "world/scene/scene_chars.h"

GAME_LEAVE_MODE game_leave_mode = {0, GAME_LEAVE_NONE};

int32_t game_leave_to_login() {
  if (window_current_id >= 0) window_request_close(window_current_id);
  window_slots[WindowKind::SystemMenu] = -1;
  game_leave_mode.flag = 1;
  game_leave_mode.mode = GAME_LEAVE_TO_LOGIN;
  const int32_t result = net_disconnect_all(0);
  // The scene entry's words: a later entry starts from a clean scene.
  scene_in_scene = 0;
  battle_return_word = 0;
  battle_leave_word = 0;
  return result;
}

int32_t game_leave_quit() {
  game_leave_mode.flag = 1;
  game_leave_mode.mode = GAME_LEAVE_QUIT;
  return net_disconnect_all(1);
}

static const ModuleReset k_reset("game leave mode", [] { game_leave_mode = {0, GAME_LEAVE_NONE}; });
