// The left status panel's hover areas: the two portraits and the six bars, their hover ids and
// tooltips.
#pragma once
#include <cstdint>
#include <string>

enum HudPanelId : int32_t {
  HUD_PANEL_PLAYER = 81,
  HUD_PANEL_PET = 82,
  HUD_PANEL_PLAYER_HP = 83,
  HUD_PANEL_PLAYER_MP = 84,
  HUD_PANEL_PLAYER_EXP = 85,
  HUD_PANEL_PET_HP = 86,
  HUD_PANEL_PET_MP = 87,
  HUD_PANEL_PET_EXP = 88,
};

// The pet out (the active pet's slot), or -1.
int32_t hud_active_pet_index();

// The area under (x, y) in the panel's test order (both ends inside), or -1; the pet's areas
// only with a pet out. Sets HUD_HOVER_ID when one is found.
int32_t hud_status_panel_hover(int32_t x, int32_t y);
// The tooltip of an area: a name, or "%s%d/%d" of a bar ("Exp" shows current and current +
// still needed, summed without overflow); empty for none.
std::string hud_status_panel_tooltip(int32_t id);
