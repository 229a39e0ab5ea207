#include "ui/game_screen/ground_click.h"

#include "client/common/seam_calls.h"

void hud_click_ground(int32_t x, int32_t y) { seam_call("hud_click_ground", x, y); }
