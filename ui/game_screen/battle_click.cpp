#include "ui/game_screen/battle_click.h"

#include "client/common/seam_calls.h"

void battle_click_unit() { seam_call("battle_click_unit"); }
