// The item windows the server's macro commands open: the NPC shop (0x22 to 0x25), the bank
// (0x26), the amount boxes (0x30, 0x31), the bag (0x55), the item mall (0x59), the unit-price
// sales and the purchase window (0x5b to 0x5d) and the gear window (0x5f).
#pragma once
#include <cstdint>

// Runs the command's item action (no action reads the decoded integer slots).
void macro_item_command(uint8_t code);
