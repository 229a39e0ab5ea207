/*
 * Builds the server, character name and id suffix and passes it to the window-title hook.
 */
#include "base/game/game_window_title.h"

#include <cstdio>
#include <string>

#include "base/base_hooks.h"
#include "base/state/login_state.h"
#include "base/state/map_record.h"

void game_window_title_show() {
  // Without the hook, nothing is formatted.
  if (!base_hooks.window_title_show) return;
  const std::string name = map_state_char_name();
  char where[512];
  // snprintf cuts an overlong server or character name at the 512-byte buffer.
  std::snprintf(where, sizeof where, " [ %s: %s ID %d ]", current_server_name, name.c_str(),
                static_cast<int32_t>(map_state_char_id()));
  base_hooks.window_title_show(where);
}
