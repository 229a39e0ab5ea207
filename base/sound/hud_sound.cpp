/*
 * Plays a HUD sound once as a file effect at full volume.
 */
#include "base/sound/hud_sound.h"

#include <cstdint>

#include "base/sound/sound_front.h"

void hud_play_sound(const char* name) {
  int32_t channel = -1;
  play_sound_effect(0, name, nullptr, 0, 0, 0, 0, &channel);
}
