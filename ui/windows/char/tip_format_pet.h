// The tooltip texts of the pet, skill and title rows: tip_state's kind and hovered row choose the
// record; the text goes into the tooltip (the skill's into its second half) and shows it.
#pragma once
#include <cstddef>

#include "base/windows/tip_state.h"

// Where a skill's text stands in the tooltip text.
constexpr size_t TIP_SKILL_TEXT_AT = TIP_TEXT_SIZE / 2;

// Kind 6: the pet of that slot; kind 7: the player's skill of that list row; kind 8: the title
// of that record. A row without its record (or another kind) changes nothing.
void tip_format_pet();
