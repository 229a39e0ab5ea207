#include "ui/game_screen/walk_sign.h"

#include <cstring>

#include "base/windows/front_buttons.h"
#include "world/map/map_data.h"
#include "world/scene/scene_effects.h"

void walk_sign_show(int32_t x, int32_t y) {
  SCENE_EFFECT& s = scene_effects[WALK_SIGN_SLOT];
  // The slot shows the look the start-up loaded; the map's release frees both together.
  s.handle = map_point_handle;
  s.x = x;
  s.y = y;
  s.shown = 1;
  s.finished = 0;
  s.loop = 0;
  s.free_when_done = 0;
  s.layer = SCENE_EFFECT_BEHIND;
  std::strcpy(s.command, "MainCommand0");
  front_restart_command(s.handle, s.command);
}
