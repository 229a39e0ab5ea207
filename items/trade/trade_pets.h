// What the trade and the own stall ask of a pet before offering it: the pet in battle and the
// following (spectating) pet are refused with a chat line; and the short pet tooltip of the pet
// cells.
#pragma once
#include <cstdint>

constexpr const char* TRADE_TEXT_PET_IN_BATTLE =
    "#R Current pet is participating, unable to be traded, please set it not to be in battle! #N";
constexpr const char* TRADE_TEXT_PET_SPECTATING =
    "#R Current pet is spectating, unable to be traded, please set it not to spectate #N";

// True (and the chat line written) when the pet of that slot may not be offered.
bool pet_refused(int32_t index);
// Shows the tooltip of the pet of that slot (kind 6); nothing for an empty slot.
void pet_tip_show(int32_t index);
