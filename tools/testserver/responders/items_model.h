// More of the items model of the `game` profile for the trade, give and stall responders (the
// model itself, its entries and its gold reply: responders.h).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/testserver/responders.h"

namespace testserver {

// The character the model belongs to (the first `world gold` or `world bag` line's).
uint32_t itemsOwner(Replies& out);
// Puts units of an item into the bag: onto a stack of it, else into the first free place; the
// place, or -1 when the bag is full.
int itemsAdd(Replies& out, uint32_t item, int32_t amount);

}  // namespace testserver
