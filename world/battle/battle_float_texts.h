// The battle's 30 float texts: damage numbers and letters that stand or rise over the field for a
// while.
#pragma once
#include <cstdint>

constexpr int BATTLE_FLOAT_TEXTS = 30;
constexpr int BATTLE_FLOAT_TEXT_SIZE = 80;
constexpr uint32_t BATTLE_FONT_BIG = 1;  // any other value: the small number font

struct BATTLE_FLOAT_TEXT {
  uint8_t in_use;
  uint8_t rises;  // rises 3 px a drawn frame unless the text begins with "H" or "h"
  uint32_t font;
  int32_t x, y;  // field position
  uint32_t end_time;
  char text[BATTLE_FLOAT_TEXT_SIZE];  // cut to 79 bytes on a character boundary
};
extern BATTLE_FLOAT_TEXT battle_float_texts[BATTLE_FLOAT_TEXTS];

// Takes the first free slot for duration ms from now; with all 30 in use the text is dropped.
void battle_add_float_text(int32_t x, int32_t y, uint32_t font, uint8_t rises, uint32_t duration_ms, const char* text);
void battle_clear_float_texts();
