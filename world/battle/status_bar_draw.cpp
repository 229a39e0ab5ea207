#include "world/battle/status_bar_draw.h"

#include "client/common/seam_calls.h"

void hud_draw_player_status_bars(BITMAP16* /*target*/) { seam_call("hud_draw_player_status_bars"); }
void hud_draw_pet_status_bars(BITMAP16* /*target*/) { seam_call("hud_draw_pet_status_bars"); }
