#include "world/battle/battle_menus.h"

#include "client/common/seam_calls.h"

void battle_close_player_menus() { seam_call("battle_close_player_menus"); }
void battle_close_pet_menus() { seam_call("battle_close_pet_menus"); }
