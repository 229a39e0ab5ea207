/*
 * Holds the display switches and the hover blink time, together with their reset values. Answers
 * whether the current mode shows or labels other characters. Builds, once at start-up, the four
 * 768-byte palette tables that the scene's blit flags read.
 */
#include "world/scene/scene_display.h"

#include "core/reset/module_resets.h"
#include "plat/tier0.h"

SCENE_DISPLAY scene_display = {1, 0, SCENE_DISPLAY_ALL};
uint32_t scene_hover_blink_time = 0;

bool scene_display_shows_others() {
  // Mode 2 hides others, and so does any value outside the enum; scene_display_labels_others
  // instead lets unknown values through.
  return scene_display.mode == SCENE_DISPLAY_ALL || scene_display.mode == SCENE_DISPLAY_BODIES_ONLY;
}

bool scene_display_labels_others() {
  return scene_display.mode != SCENE_DISPLAY_HIDE_OTHERS && scene_display.mode != SCENE_DISPLAY_BODIES_ONLY;
}

MODULE_RESET("scene display", [] {
  scene_display = {1, 0, SCENE_DISPLAY_ALL};
  scene_hover_blink_time = 0;
});

namespace {

constexpr int32_t kEntries = 256;
constexpr int32_t kTableSize = 3 * kEntries;
constexpr uint8_t kShadePercent = 60, kHighlightPercent = 40, kTintBits = 0x60;

struct PaletteTables {
  uint8_t t[SCENE_PALETTES][kTableSize];
  // The shade and highlight tables hold their percentage in every byte. The tint tables stay zero
  // except the red or the blue byte of each of the 256 entries.
  PaletteTables() : t{} {
    for (int32_t i = 0; i < kTableSize; ++i) {
      t[SCENE_PALETTE_SHADE][i] = kShadePercent;
      t[SCENE_PALETTE_HIGHLIGHT][i] = kHighlightPercent;
    }
    for (int32_t i = 0; i < kEntries; ++i) {
      t[SCENE_PALETTE_TINT_A][3 * i] = kTintBits;      // red
      t[SCENE_PALETTE_TINT_B][3 * i + 2] = kTintBits;  // blue
    }
  }
};
const PaletteTables k_tables;

}  // namespace

const uint8_t* scene_palette_table(SCENE_PALETTE which) {
  return which >= 0 && which < SCENE_PALETTES ? k_tables.t[which] : nullptr;
}

// The signed difference keeps the test right across a wrap of the millisecond clock: a time 5 ms
// past the wrap still counts as reached.
bool scene_hover_blink_due() { return static_cast<int32_t>(plat::tier0::msTime() - scene_hover_blink_time) >= 0; }
