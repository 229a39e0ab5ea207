// Picking a character for the pick mode on (PICK_MODE), and the party invitation a pick sends.
#pragma once
#include <cstdint>

// Runs in place of the HUD and the windows while PICK_MODE is 0 or more: the mode's cursor, a
// left release on a fit character performs the pick and ends the mode, a right release ends it;
// the frame's input is consumed.
void game_screen_pick_update();

// 0x30031 with the id for another character, 0x30030 with the player's own id for the player; no
// payload. The send's result.
int party_pick_request(uint32_t char_id);
