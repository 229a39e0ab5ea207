// The battle screen's graphics: the 1600 x 900 background, the 35 battle menu frames, the item,
// number, banner, hit, action-flash and head media, and the nine status overlays loaded at first
// use.
#pragma once
#include <cstdint>

struct BITMAP16;
class Img256Frame;

constexpr int32_t BATTLE_FIELD_WIDTH = 1600;
constexpr int32_t BATTLE_FIELD_HEIGHT = 900;
constexpr int32_t BATTLE_MENU_FRAMES = 35;
constexpr int32_t BATTLE_OVERLAYS = 9;

constexpr const char* BATTLE_BACKGROUND_FILE = "system\\fightback.mda";
constexpr const char* BATTLE_MENU_FILE = "system\\fightmenu.mda";

enum BattleMedia : int32_t {
  BATTLE_MEDIA_ITEM = 0,  // fightitem: digits, praise, danger, badge, "R", down marker
  BATTLE_MEDIA_NUMBER0,
  BATTLE_MEDIA_NUMBER1,
  BATTLE_MEDIA_NUMBER2,
  BATTLE_MEDIA_DOUBLE,
  BATTLE_MEDIA_MISS,
  BATTLE_MEDIA_HIT,
  BATTLE_MEDIA_ACTION,
  BATTLE_MEDIA_HEAD,
  BATTLE_MEDIA_COUNT,
};

struct BATTLE_GRAPHICS {
  BITMAP16* background = nullptr;
  int32_t menu_handle = -1;  // the media entry holding the 35 menu frames
  int32_t media[BATTLE_MEDIA_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t overlays[BATTLE_OVERLAYS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t overlay_frames[BATTLE_OVERLAYS] = {};
  uint32_t overlay_timer = 0;
};
extern BATTLE_GRAPHICS battle_graphics;

// 0, or -2 after its box when any part cannot be had.
int32_t battle_load_graphics();
// Frees every part and the units' looks, and asks the map scene for a full redraw.
void battle_free_graphics();
// Menu frame 0..34, or null.
const Img256Frame* battle_menu_frame(int32_t frame);
// Set when the map scene must redraw everything (after a battle).
extern uint8_t scene_full_redraw_word;
