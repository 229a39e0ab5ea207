// The items model of the `game` profile as the other responders (trade, give, stalls) change it:
// the player's bag and money, and the item replies that tell the client.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/testserver/responders.h"

namespace testserver {

RunState::Items& itemsModel(Replies& out);
// The character the model belongs to (the first `world gold` or `world bag` line's).
uint32_t itemsOwner(Replies& out);
// The places' entries as one reply (0x70002 with their count).
void itemsSendEntries(Replies& out, uint32_t id, const std::vector<int>& codes);
// 0x70006 with the pocket and bank gold.
void itemsSendGold(Replies& out);
// Puts units of an item into the bag: onto a stack of it, else into the first free place; the
// place, or -1 when the bag is full.
int itemsAdd(Replies& out, uint32_t item, int32_t amount);

}  // namespace testserver
