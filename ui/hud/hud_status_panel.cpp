/*
 * Hit-tests the status panel's two portraits and six bars and builds their tooltips. Hover walks a
 * fixed table of inclusive rectangles and stores the first match in HUD_HOVER_ID. It skips the
 * pet's entries unless hud_active_pet_index finds a pet. A tooltip reads the player's record at
 * fixed byte offsets, or the active pet's value slots, so the pet tooltips depend on the same pet
 * check.
 */
#include "ui/hud/hud_status_panel.h"

#include <cstdio>

#include "base/common/text_field.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "world/hud/hud_state.h"

namespace {

struct PanelArea {
  int32_t id;
  int32_t x0, y0, x1, y1;  // inclusive
  bool pet;
};
// The first match in table order wins. The two portraits share y 63 at x 62..68, so (65, 63) gives
// HUD_PANEL_PLAYER rather than the pet's portrait.
constexpr PanelArea kAreas[] = {
    {HUD_PANEL_PLAYER_HP, 74, 20, 161, 30, false},  {HUD_PANEL_PLAYER_MP, 74, 44, 161, 54, false},
    {HUD_PANEL_PLAYER_EXP, 74, 33, 186, 42, false}, {HUD_PANEL_PET_HP, 104, 70, 161, 77, true},
    {HUD_PANEL_PET_MP, 104, 88, 161, 95, true},     {HUD_PANEL_PET_EXP, 105, 80, 183, 85, true},
    {HUD_PANEL_PLAYER, 15, 10, 68, 63, false},      {HUD_PANEL_PET, 62, 63, 101, 102, true},
};

// Offsets of the player's record and indexes of the pet's values.
constexpr size_t kPlayerHpMax = 20, kPlayerHp = 24, kPlayerMpMax = 28, kPlayerMp = 32;
constexpr int kPetHpMax = 1, kPetHp = 2, kPetMpMax = 3, kPetMp = 4, kPetExp = 7, kPetExpNeeded = 8;

// snprintf keeps the text within 63 bytes plus its terminator, cutting anything longer.
std::string bar_text(const char* label, int64_t current, int64_t maximum) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld/%lld", label, static_cast<long long>(current),
                static_cast<long long>(maximum));
  return text;
}

}  // namespace

int32_t hud_active_pet_index() {
  const uint16_t i = pet_state.active_index;
  // An active slot whose id is 0 still counts as no pet.
  if (i == PET_NO_INDEX || i >= PET_COUNT || pet_table[i].id == 0) return -1;
  return i;
}

int32_t hud_status_panel_hover(int32_t x, int32_t y) {
  const bool pet = hud_active_pet_index() >= 0;
  for (const PanelArea& a : kAreas) {
    if (a.pet && !pet) continue;
    if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) {
      HUD_HOVER_ID = a.id;
      return a.id;
    }
  }
  return -1;
}

std::string hud_status_panel_tooltip(int32_t id) {
  const int32_t p = hud_active_pet_index();
  const bool pet_area = id == HUD_PANEL_PET || (id >= HUD_PANEL_PET_HP && id <= HUD_PANEL_PET_EXP);
  // With no pet, the pet ids return empty text before pet_table would be indexed with -1.
  if (pet_area && p < 0) return {};
  // Experience and still-needed are unsigned words; their sum may pass 2^32.
  switch (id) {
    case HUD_PANEL_PLAYER: return std::string(text_field_view(player_state.name));
    case HUD_PANEL_PET: return std::string(text_field_view(pet_table[p].name));
    case HUD_PANEL_PLAYER_HP:
      // The player's HP and MP words are shown as signed 32-bit values.
      return bar_text("HP", static_cast<int32_t>(player_record_u32(kPlayerHp)),
                      static_cast<int32_t>(player_record_u32(kPlayerHpMax)));
    case HUD_PANEL_PLAYER_MP:
      return bar_text("MP", static_cast<int32_t>(player_record_u32(kPlayerMp)),
                      static_cast<int32_t>(player_record_u32(kPlayerMpMax)));
    case HUD_PANEL_PLAYER_EXP: {
      const int64_t exp = player_record_u32(PLAYER_AT_EXP);
      // Widened to 64 bits before the sum: 4,000,000,000 plus 500,000,000 still needed shows
      // 4500000000 rather than a wrapped total.
      return bar_text("Exp", exp, exp + player_record_u32(PLAYER_AT_EXP_NEEDED));
    }
    case HUD_PANEL_PET_HP: return bar_text("HP", pet_table[p].values[kPetHp], pet_table[p].values[kPetHpMax]);
    case HUD_PANEL_PET_MP: return bar_text("MP", pet_table[p].values[kPetMp], pet_table[p].values[kPetMpMax]);
    case HUD_PANEL_PET_EXP: {
      const int64_t exp = static_cast<uint32_t>(pet_table[p].values[kPetExp]);
      return bar_text("Exp", exp, exp + static_cast<uint32_t>(pet_table[p].values[kPetExpNeeded]));
    }
    default: return {};
  }
}
