// The two debug overlays the hidden debug commands install as debug hooks: the frame line at
// (240,0) (frame rate, view origin, scene and media counts, link word, pointer raw and scaled)
// and the player line at (240,13) (position, walk target, posture, hover and last click ids).
#pragma once
#include <string>

std::string hud_debug_frame_text();
std::string hud_debug_player_text();
void hud_debug_overlay_frame();
void hud_debug_overlay_player();
