// The HUD's button sounds.
#pragma once

constexpr const char* HUD_SOUND_OPEN = "EFC\\button01.wav";
constexpr const char* HUD_SOUND_HOVER = "EFC\\button02.wav";
constexpr const char* HUD_SOUND_CLOSE = "EFC\\button03.wav";
constexpr const char* HUD_SOUND_CALL = "EFC\\call.wav";

// Plays a sound file once at full volume (nothing while effects are off).
void hud_play_sound(const char* name);
