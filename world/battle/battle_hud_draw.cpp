#include "world/battle/battle_hud_draw.h"

#include "client/common/seam_calls.h"

void battle_draw_player_status_panel(BITMAP16* /*target*/) { seam_call("battle_draw_player_status_panel"); }
void battle_draw_pet_status_bars(BITMAP16* /*target*/) { seam_call("battle_draw_pet_status_bars"); }
void battle_update_cursor() { seam_call("battle_update_cursor"); }
