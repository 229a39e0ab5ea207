// The item tooltip's text: name, description, level, requirements, race, durability, effects,
// note and highlight, in the emote-text codes of the text renderer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/items/item_def.h"

constexpr size_t TIP_ITEM_TEXT_SIZE = 2048;
constexpr size_t TIP_PIECE_SIZE = 256;
constexpr size_t TIP_EFFECT_PIECE_SIZE = 512;

// The text of a record (its head gives the item id and the highlight flag) and a body. The
// result lives in one buffer that the next call overwrites; never cut inside a character.
const char* item_format_tip(const ITEM_DEF& record, const ITEM_BODY& body);

// The effect line of one code and value, "" for a code without a text.
const char* tip_effect_line(int16_t code, int32_t value);

// Texts of the places, null when the place is empty or out of range (or, for a definition,
// when there is none).
const char* tip_text_equipped(int32_t place);
const char* tip_text_bag(int32_t page, int32_t slot);
const char* tip_text_bank(int32_t slot);
const char* tip_text_storage(int32_t slot);
const char* tip_text_def(uint32_t item_id);
