// Where the battle panel sits: the top-left of the battle menu's first frame. The world's battle
// drawing places its bars and icons from it, as the HUD places the panel's buttons.
#pragma once
#include <cstdint>

class Img256Frame;

constexpr const char* HUD_BATTLE_MENU_FILE = "system\\fightmenu.mda";
// The battle menu file's frame (through the HUD's media handle), or null when it is missing.
const Img256Frame* hud_battle_menu_frame(int32_t frame);
// The panel's origin: the top-left of the battle menu's frame 0 (0, 0 without it).
void hud_battle_panel_origin(int32_t* x, int32_t* y);
