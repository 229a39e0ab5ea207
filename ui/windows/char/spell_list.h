// The spell list: the character's skills with their levels, the chosen skill's description, and
// the upgrade of the chosen skill with skill points. Its toggle, spell_list_window_toggle, is in
// ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

// The list index of the first of the nine visible rows.
extern int32_t SPELL_LIST_TOP;
// The chosen skill's id, -1 none.
extern int32_t SPELL_LIST_SELECTED;

constexpr int32_t SPELL_LIST_ROWS = 9;

enum SpellListControl : int32_t { SPELL_CLOSE = 0, SPELL_UP = 1, SPELL_DOWN = 2, SPELL_UPGRADE = 3 };

// The character's tier: the rebirth count held to 0..3.
int32_t spell_list_tier();
// The highest skill level of the tier: 75, 85, 95, 100.
int32_t spell_list_max_level(int32_t tier);
// The upgrade of the chosen skill: what it costs (0 without a chosen skill or at the maximum) and
// whether it may be asked for (in the list, below the maximum, not above the skill points).
struct SPELL_UPGRADE_COST {
  int64_t cost;
  bool allowed;
};
SPELL_UPGRADE_COST spell_list_upgrade();
// The cost as the window writes it: "~c2%d~c0" when non-zero and allowed, else "~c1%d~c0".
void spell_list_cost_text(char* out, int32_t size);

void spell_list_window_draw();
void spell_list_window_input();
