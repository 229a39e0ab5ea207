// The HUD's words: the area and character under the pointer, the hovered and last performed
// control, the status bar records and the ten quick-skill slots (F1 to F10).
#pragma once
#include <cstdint>

#include "world/scene/scene_chars.h"

class Img256Frame;

// The hit value at the pointer this frame (HIT_* of base/windows/hit_map.h).
extern int32_t PICK_AREA;
// The scene character under the pointer, -1 none: the scene's hovered index, so that the
// highlight and the click name the same character.
inline int32_t& PICK_CHAR_INDEX = scene_hover_index;
// The HUD control under the pointer this frame, -1 none.
extern int32_t HUD_HOVER_ID;
// The control last performed, -1 none; a control acts only when its id differs. -1 at game
// entry, so a button held across the entry does not act.
extern int32_t HUD_LAST_CLICK_ID;

// A status bar: the image is drawn (right x - left x) x percent / 100 pixels wide from left x.
struct HUD_BAR {
  const Img256Frame* image;
  int32_t left_x, top_y, right_x;
};

enum HudBarKind : int32_t {
  HUD_BAR_PLAYER_HP,
  HUD_BAR_PLAYER_MP,
  HUD_BAR_PLAYER_EXP,
  HUD_BAR_PET_HP,
  HUD_BAR_PET_MP,
  HUD_BAR_PET_EXP,
  HUD_BAR_EXTRA_FIRST,
  HUD_BAR_EXTRA_SECOND,
  HUD_BAR_COUNT
};
// Filled from the bar frames of the HUD's interface file when the HUD's media are loaded.
extern HUD_BAR HUD_BARS[HUD_BAR_COUNT];

constexpr int32_t QUICK_SKILL_SLOT_COUNT = 10;
constexpr int32_t QUICK_SKILL_OWNER_PLAYER = 0;
constexpr int32_t QUICK_SKILL_OWNER_NONE = -1;
constexpr int16_t QUICK_SKILL_NONE = -1;
struct QUICK_SKILL_SLOT {
  int32_t owner;  // 0 the player, a pet id, -1 empty
  int16_t skill;  // -1 empty
};
// Slot i belongs to the key F(i + 1); read by the skill windows.
extern QUICK_SKILL_SLOT QUICK_SKILL_SLOTS[QUICK_SKILL_SLOT_COUNT];

// Every word above back to its start (areas and ids -1 or none, slots empty, bars cleared).
void hud_state_reset();
