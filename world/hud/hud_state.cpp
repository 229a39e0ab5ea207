/*
 * Holds the HUD's shared values and a reset, registered with MODULE_RESET, that puts each one back
 * to its start value.
 */
#include "world/hud/hud_state.h"

#include "base/windows/hit_map.h"
#include "core/reset/module_resets.h"

int32_t PICK_AREA = HIT_GROUND;
int32_t HUD_HOVER_ID = -1;
int32_t HUD_LAST_CLICK_ID = -1;
HUD_BAR HUD_BARS[HUD_BAR_COUNT] = {};
// Ten empty slots, each {-1, -1}: the same QUICK_SKILL_OWNER_NONE and QUICK_SKILL_NONE that the
// reset writes.
QUICK_SKILL_SLOT QUICK_SKILL_SLOTS[QUICK_SKILL_SLOT_COUNT] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                              {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};

void hud_state_reset() {
  PICK_AREA = HIT_GROUND;
  HUD_HOVER_ID = -1;
  HUD_LAST_CLICK_ID = -1;
  for (HUD_BAR& b : HUD_BARS) b = {};
  for (QUICK_SKILL_SLOT& s : QUICK_SKILL_SLOTS) s = {QUICK_SKILL_OWNER_NONE, QUICK_SKILL_NONE};
}

MODULE_RESET("hud state", hud_state_reset);
