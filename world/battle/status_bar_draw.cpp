/*
 * Draws the left panel's HP, MP and experience bars for the player and the active pet. Each value
 * becomes a percent, and that share of the bar's width is drawn from the bar image's left edge.
 * The player's values come from the player record and the pet's from its pet table row. The two
 * extra bars skip the percent and take their width from a value's low byte.
 */
#include "world/battle/status_bar_draw.h"

#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/player_status_bars.h"
#include "graphics/img256/img256_draw.h"
#include "world/hud/hud_state.h"

namespace {

// Where the pet's values hold HP, MP and experience, each maximum first.
constexpr int kPetHpMax = 1, kPetHp = 2, kPetMpMax = 3, kPetMp = 4, kPetExp = 7, kPetExpNeeded = 8;
// From this total upward the total is divided by 100 first: so far 600,000 with 900,000 needed
// gives 1,500,000, and 600,000 / 15,000 = 40.
constexpr int64_t kExpDivideFirst = 1000001;

void draw_width(const HUD_BAR& bar, int32_t width, BITMAP16* target) {
  if (width <= 0 || !bar.image) return;
  img256_draw_width_limited(bar.left_x, bar.top_y, width, bar.image, target);
}

void draw_extra(const HUD_BAR& bar, int32_t value, BITMAP16* target) {
  // The width is the low byte taken as signed: 0x5000a draws 10 pixels, and a low byte of 0xf4 is
  // -12, so nothing is drawn.
  if (value != 0) draw_width(bar, static_cast<int8_t>(value & 0xff), target);
}

// The record's words are unsigned, so reading them as signed lets a negative stored value clamp to
// 0 in the percent rule.
int32_t signed_word(size_t at) { return static_cast<int32_t>(player_record_u32(at)); }

}  // namespace

int32_t status_bar_percent(int64_t value, int64_t maximum) {
  if (maximum < 1) maximum = 1;
  if (value < 0) value = 0;
  if (value > maximum) value = maximum;
  // A value of 150 against a maximum of 100 is held to 100 and gives 100; 37 of 100 gives 37.
  return static_cast<int32_t>(value * 100 / maximum);
}

int32_t status_bar_exp_percent(int64_t so_far, int64_t needed) {
  int64_t total = so_far + needed;
  if (total < 1) total = 1;
  if (so_far < 0) so_far = 0;
  if (so_far > total) so_far = total;
  if (total >= kExpDivideFirst) return static_cast<int32_t>(so_far / (total / 100));
  return static_cast<int32_t>(so_far * 100 / total);
}

void status_bar_draw(const HUD_BAR& bar, int32_t percent, BITMAP16* target) {
  // A bar from x 10 to x 110 at 37 percent draws its image's left 37 pixels.
  draw_width(bar, (bar.right_x - bar.left_x) * percent / 100, target);
}

void hud_draw_player_status_bars(BITMAP16* target) {
  // The record has arrived once it carries a maximum HP.
  if (player_record_u32(PLAYER_AT_HP_MAX) == 0) return;
  status_bar_draw(HUD_BARS[HUD_BAR_PLAYER_HP],
                  status_bar_percent(signed_word(PLAYER_AT_HP), signed_word(PLAYER_AT_HP_MAX)), target);
  draw_extra(HUD_BARS[HUD_BAR_EXTRA_FIRST], player_status_bars.first, target);
  status_bar_draw(HUD_BARS[HUD_BAR_PLAYER_MP],
                  status_bar_percent(signed_word(PLAYER_AT_MP), signed_word(PLAYER_AT_MP_MAX)), target);
  draw_extra(HUD_BARS[HUD_BAR_EXTRA_SECOND], player_status_bars.second, target);
  status_bar_draw(HUD_BARS[HUD_BAR_PLAYER_EXP],
                  status_bar_exp_percent(signed_word(PLAYER_AT_EXP), signed_word(PLAYER_AT_EXP_NEEDED)), target);
}

void hud_draw_pet_status_bars(BITMAP16* target) {
  // An active id of 0 means there is no pet to show.
  if (pet_state.active_id == 0) return;
  const int32_t i = pet_index_by_id(pet_state.active_id);
  if (i < 0) return;
  const int32_t* v = pet_table[i].values;
  status_bar_draw(HUD_BARS[HUD_BAR_PET_HP], status_bar_percent(v[kPetHp], v[kPetHpMax]), target);
  status_bar_draw(HUD_BARS[HUD_BAR_PET_MP], status_bar_percent(v[kPetMp], v[kPetMpMax]), target);
  status_bar_draw(HUD_BARS[HUD_BAR_PET_EXP], status_bar_exp_percent(v[kPetExp], v[kPetExpNeeded]), target);
}
