#include "ui/game_screen/scene_char_click.h"

#include "client/common/seam_calls.h"

void hud_click_scene_char() { seam_call("hud_click_scene_char"); }
