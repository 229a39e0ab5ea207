/*
 * Ends the game main task towards the login: closes the running window and the system menu,
 * records the leave request, disconnects both links and clears the scene-entry and battle-return
 * words.
 */
#include "base/game/game_leave_mode.h"

#include "base/base_hooks.h"
#include "base/game/battle_return.h"
#include "base/net/net_link.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"

// A flag of 0 with GAME_LEAVE_NONE means that no leave is pending.
GAME_LEAVE_MODE game_leave_mode = {0, GAME_LEAVE_NONE};

int32_t game_leave_to_login() {
  if (window_current_id >= 0) window_request_close(window_current_id);
  window_close_kind(WindowKind::SystemMenu, WindowCloseBy::Own);
  game_leave_mode.flag = 1;
  game_leave_mode.mode = GAME_LEAVE_TO_LOGIN;
  // The disconnect comes before the words are cleared; its result is kept and returned after them.
  const int32_t result = net_disconnect_all(0);
  // The scene entry's words: a later entry starts from a clean scene.
  if (base_hooks.scene_entry_words_clear) base_hooks.scene_entry_words_clear();
  battle_return_word = 0;
  return result;
}

MODULE_RESET("game leave mode", [] { game_leave_mode = {0, GAME_LEAVE_NONE}; });
