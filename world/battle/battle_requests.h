// The battle commands a round sends, each bound to one world message id; each returns
// net_send_world's result.
#pragma once

// 0xc0005 and 0xc000a: the player's and the pet's battle command, once a round: only a ready
// command not sent yet goes out (0 otherwise).
int req_battle_command();
int req_battle_pet_command();
