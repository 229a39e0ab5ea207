/*
 * Keeps a fixed pool of 30 float texts. An add takes the first slot not in use and stamps its end
 * time from the frame clock; the text is stored through text_field_set. Clearing zeroes every
 * slot, and the same clear runs at module reset.
 */
#include "world/battle/battle_float_texts.h"

#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"

BATTLE_FLOAT_TEXT battle_float_texts[BATTLE_FLOAT_TEXTS];

void battle_add_float_text(int32_t x, int32_t y, uint32_t font, uint8_t rises, uint32_t duration_ms, const char* text) {
  for (BATTLE_FLOAT_TEXT& t : battle_float_texts) {
    if (t.in_use) continue;
    // Fields follow the struct order: in_use 1, rises, font, x, y, end time = now + duration,
    // empty text. A null text is stored as empty.
    t = BATTLE_FLOAT_TEXT{1, rises, font, x, y, frame_input.frame_time + duration_ms, {}};
    text_field_set(t.text, text ? text : "");
    return;
  }
}

void battle_clear_float_texts() {
  for (BATTLE_FLOAT_TEXT& t : battle_float_texts) t = BATTLE_FLOAT_TEXT{};
}

MODULE_RESET("battle float texts", battle_clear_float_texts);
