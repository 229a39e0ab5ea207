// The map scene's display switches (what the frame draws), the blit flags it draws with and the
// palette tables those flags read.
#pragma once
#include <cstdint>

// Who of the others the scene shows (the player is always drawn).
enum SCENE_DISPLAY_MODE : int32_t {
  SCENE_DISPLAY_ALL = 0,          // every character with its labels
  SCENE_DISPLAY_HIDE_OTHERS = 2,  // other players and pets hidden, no labels
  SCENE_DISPLAY_BODIES_ONLY = 3,  // other players' and pets' bodies drawn, no labels or signs
};

struct SCENE_DISPLAY {
  int32_t draw;       // non-zero: the map and its characters are drawn (1 at start)
  int32_t hide_npcs;  // non-zero: NPC bodies are not drawn (their names still are)
  int32_t mode;       // SCENE_DISPLAY_MODE
};
extern SCENE_DISPLAY scene_display;

// True when another player or a pet is shown in the current mode (modes 0 and 3).
bool scene_display_shows_others();
// True when other players' and pets' labels and signs are drawn (mode 0 and other values).
bool scene_display_labels_others();

// Blit flags of the scene's drawing (mda_run_command).
enum SCENE_BLIT : uint32_t {
  SCENE_BLIT_PLAIN = 128,       // explicit step
  SCENE_BLIT_OBJECT_ADD = 192,  // map objects whose value is 1: explicit step, additive
  SCENE_BLIT_SHADED = 2176,     // explicit step through the shade table
  SCENE_BLIT_HOVERED = 4224,    // explicit step through the highlight table
  SCENE_BLIT_TINT = 0x200,      // added with one of the two tint tables
  SCENE_BLIT_LOW_HEALTH = 64,   // the player below a fifth of its HP
  SCENE_BLIT_BADGE = 80,        // the pet badge
  SCENE_BLIT_BADGE_BLINK = 82,  // the pet badge while the hover blink is due
  SCENE_BLIT_CLOUD = 36,        // weather clouds
};

// The palette tables (768 bytes each) the scene hands to mda_palette_table with those flags.
enum SCENE_PALETTE : int32_t {
  SCENE_PALETTE_SHADE = 0,      // 60 % of each byte (with MDA_PAL_PERCENT)
  SCENE_PALETTE_HIGHLIGHT = 1,  // + 40 % (with MDA_PAL_GROW)
  SCENE_PALETTE_TINT_A = 2,     // 0x60 ORed into red (with MDA_PAL_OR)
  SCENE_PALETTE_TINT_B = 3,     // 0x60 ORed into blue
  SCENE_PALETTES = 4,
};
const uint8_t* scene_palette_table(SCENE_PALETTE which);

// The hover blink: due when now has reached the next blink time; the frame moves it 40 ms on.
extern uint32_t scene_hover_blink_time;
bool scene_hover_blink_due();
