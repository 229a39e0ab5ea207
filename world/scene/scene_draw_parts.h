// What the scene's drawing files share: screen positions and culling, the colours they take from
// the system colour table, the looks' first frames and the shadowed label text.
#pragma once
#include <cstdint>

struct BITMAP16;
struct SCENE_CHAR;
class Img256Frame;

// Indexes into the system colour table.
enum SCENE_COLOUR : int32_t {
  SCENE_COLOUR_SHADOW = 1,
  SCENE_COLOUR_HIGHLIGHT = 5,
  SCENE_COLOUR_PLAYER_TITLE = 7,
  SCENE_COLOUR_PET_TITLE = 15,
  SCENE_COLOUR_DEBUG_A = 3,
  SCENE_COLOUR_DEBUG_B = 2,
  SCENE_COLOUR_BLOCKED = 2,
  SCENE_COLOUR_WANDER = 3,
  SCENE_COLOUR_SHADED = 11,
  SCENE_COLOUR_REGION = 5,
};
uint16_t scene_colour(int32_t index);
// The name colour of a class byte (1, 2, 3, any other).
int32_t scene_class_colour(int32_t class_byte);
// The rank colour of a rank byte (its top three bits).
int32_t scene_rank_colour(uint8_t rank);

// The character's position on the screen; false when it lies more than the margin outside.
bool scene_char_on_screen(const SCENE_CHAR& c, int32_t* sx, int32_t* sy);
// Whether the character is another player or a pet (what the display modes hide).
bool scene_char_is_other(int32_t index);
// The hovered character (never a pet).
bool scene_char_is_hovered(int32_t index);

// "MainCommand<n>" (a table for the usual numbers, so that drawing formats nothing).
const char* scene_command_name(int32_t n);
// The character's index again after a call that may have moved the table: the kept index when it
// still holds the id, else a search; -2 when it is gone.
int32_t scene_char_refind(int32_t index, uint32_t id);

// The first frame of a media handle's entry, or null.
const Img256Frame* scene_look_first_frame(int32_t handle);

// Pixels a label line takes: 6 per byte (a double-byte character counts 12).
constexpr int32_t SCENE_LABEL_BYTE_WIDTH = 6;
// A line at (x, y) drawn in the shadow colour one pixel right and down, then in its colour;
// nothing without a target.
void scene_text_shadowed(int32_t x, int32_t y, const char* text, int32_t colour, BITMAP16* target);
// The same centred on x at 6 pixels a byte.
void scene_text_centred(int32_t x, int32_t y, const char* text, int32_t colour, BITMAP16* target);
