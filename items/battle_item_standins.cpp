/*
 * Each battle window toggle only passes its own name to seam_call.
 */
#include "items/battle_item_standins.h"

#include "client/common/seam_calls.h"

void item_toggle_battle_window() { seam_call("item_toggle_battle_window"); }
void item_toggle_battle_pet_window() { seam_call("item_toggle_battle_pet_window"); }
