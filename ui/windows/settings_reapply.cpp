#include <cstring>

#include "base/sound/music_state.h"
#include "base/sound/sound_front.h"
#include "core/settings/settings.h"
#include "social/windows/chat/chat_window.h"
#include "ui/windows/settings_window.h"
#include "world/scene/ambient_sounds.h"

void settings_play_music(bool on) {
  if (!on) {
    game_music_stop();
    return;
  }
  // The player stores the name it is given into the buffer it is read from: pass a copy.
  char name[MUSIC_NAME_SIZE];
  std::memcpy(name, music_current_name, sizeof name);
  name[sizeof name - 1] = '\0';
  game_music_play(name, 1, 100);
}

void settings_play_effects(bool on) {
  if (on) scene_reset_near_map_objects();
  else sound_stop_all();
}

void settings_reapply(bool send_options) {
  settings_play_music(settings.music != 0);
  settings_play_effects(settings.effects != 0);
  if (send_options) settings_apply();
  chat_window_apply_mode();
}
