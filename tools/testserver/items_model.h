// The items model of profile "game" (responders/items.cpp) as the other models use it: the bag
// and money, and the item replies that tell the client a change.
#pragma once
#include <vector>

#include "tools/testserver/responders.h"

namespace testserver {

// The model, loaded from the `world` declarations on first use.
RunState::Items& itemsModel(Replies& out);
// 0x70002 with the entries of the bag places.
void itemsSendPlaces(Replies& out, const std::vector<int>& codes);
// 0x70006 with the pocket and bank gold.
void itemsSendGold(Replies& out);

}  // namespace testserver
