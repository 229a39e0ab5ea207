// What the modal item windows (the NPC shop, the bank's gold boxes) share at the end of a frame.
#pragma once

// True while the own character's state bit 0x08 is set, which closes them.
bool item_modal_own_state_closes();
// This frame's event, key and typed keys go no further.
void item_modal_input_end();
