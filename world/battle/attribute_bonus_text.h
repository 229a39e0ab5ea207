// The attribute-bonus lines of the pet info reply and the pet tooltip.
#pragma once
#include <cstdint>

constexpr int32_t ATTRIBUTE_BONUS_VALUES = 30;
constexpr int32_t ATTRIBUTE_BONUS_TEXT_SIZE = 2048;

// One "#E"-ended line per value (or pair, left out only when both are 0) of the row that is not
// 0, in the tooltip's order, into one shared buffer emptied first; returns it.
const char* format_attribute_bonus_text(const int16_t (&row)[ATTRIBUTE_BONUS_VALUES]);
