// The HUD's input beside hud_input (ui/hud/hud.h): the click handlers of each area.
#pragma once
#include <cstdint>

// 0 when the picked scene character is an NPC within limit pixels of the player (straight line),
// outside battle and with the player not a party member; else -2.
int32_t scene_char_within(int32_t limit);
// Bottom-bar and channel buttons (a left release; ids 0..7 do nothing in battle).
void hud_bar_buttons_click(int32_t id);
// Top-right buttons, ids 40..46 (a left release).
void hud_top_buttons_click(int32_t id);
// The left panel's portraits and bars on a left or right release (event code).
void hud_panel_icon_click(int32_t id, uint8_t event);
// A party member's icon: the member's card when the member is in the scene.
void hud_member_icon(int32_t member);
// The keyboard hotkeys; true when a key was used (both key bytes, both modifiers and the key
// tables are then cleared).
bool hud_hotkeys();
// The quick-skill slot of F(slot + 1): assign from the open skill list or pet skill panel, or use
// it in battle. True when it assigned or used the slot.
bool hud_quick_slot_key(int32_t slot);
