// The hover step the trade, give and stall windows share: over nothing the tooltip hides, a rest on
// the hovered row keeps it, and a new row takes the tooltip once the delay has passed.
#pragma once
#include <cstdint>

// row: the hovered row, -1 none. True when the row is new and the delay passed: the row is then
// the hovered one and the caller shows (or asks for) its tooltip.
bool tip_hover_row(int32_t row);
