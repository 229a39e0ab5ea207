// The offer groups: the give group and the own trade offer of the bag page working copy, both
// filled from the working copy's selected slot, and the two trade requests that send the offer.
#pragma once
#include <cstdint>

#include "base/items/item_containers.h"

// Nothing happens while no slot is selected. add one: one more unit of the selected slot (capped
// at its amount) or a free place with 1; add all: the slot's whole amount. take: lowers the
// amount of place 0-2; at 0 or below the place becomes free. The give group keeps the selected
// slot of the current page as its bag code.
void give_offer_add_one();
void give_offer_add_all();
void give_offer_take(int32_t index, int32_t amount);
// The own trade offer: while the trade window shows its pets tab, add one offers the pet of the
// selected row (100 + row).
void trade_offer_add_one();
void trade_offer_add_all();
void trade_offer_take(int32_t index, int32_t amount);
// Lowers entry 0-2 of the group to what its bag place holds: an emptied place holds none, and the
// entry is then free as after a take, so no request names a place that holds nothing.
void offer_cut(ITEM_OFFER_GROUP& g, int32_t index, const ITEM_SLOT& place);

// 0x80003 when a trade partner is set.
void trade_send_cancel();
// 0x80006 (withdraw) while the own offer is not placed, else 0x80004 with the 28-byte offer.
void trade_send_offer();
