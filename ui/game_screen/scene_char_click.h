// A scene character under the mouse: talking to an NPC, viewing a player or its stall, choosing
// the whisper target.
#pragma once
#include <cstdint>

// The HUD's handler for the scene character PICK_CHAR_INDEX names, by the frame's mouse event.
void hud_click_scene_char();
