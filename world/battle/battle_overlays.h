// What the battle draws over the field: the big digits, single item frames, the banner, the
// danger and praise marks and the float texts; and the length of a text without its codes.
#pragma once
#include <cstdint>

struct BITMAP16;

// Bytes of the text that show: a "~" with the two bytes after it is a code (not counted); a "~"
// without two bytes after it ends the walk.
int32_t text_length_without_codes(const char* text);

// Digits "0".."9" from item frames 0..9, 60 px apart from x = 420 - length x 30, at y 100.
void battle_draw_big_number(const char* text, BITMAP16* target);
// The same at another height.
void battle_draw_digits(const char* text, int32_t y, BITMAP16* target);
// Item frame 15 (the down marker) at (x, y).
void battle_draw_item_frame(int32_t x, int32_t y, BITMAP16* target);
// Any item frame at (x, y).
void battle_draw_item_frame_at(int32_t frame, int32_t x, int32_t y, BITMAP16* target);

constexpr int32_t BATTLE_BANNER_TEXT_SIZE = 128;
struct BATTLE_BANNER {
  uint8_t active = 0;
  int32_t phase = 0;  // 0 slide in, 1 hold, 2 slide out
  int32_t offset = -32;
  uint32_t hold_until = 0;
  uint32_t hold_ms = 0;
  char text[BATTLE_BANNER_TEXT_SIZE] = {};
};
extern BATTLE_BANNER battle_banner;
// Inactive at offset -32.
void battle_banner_reset();
// Starts the banner sliding in with the text, held for hold_ms once in.
void battle_banner_show(const char* text, uint32_t hold_ms);
// An active banner starts sliding out.
void battle_banner_slide_out();

// Float texts, banner, danger, praise and the overlays' frame step.
void battle_draw_overlays(BITMAP16* target);
