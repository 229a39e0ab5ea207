#include "ui/game_screen/char_info.h"

#include "client/common/seam_calls.h"

void player_show_char_info(int32_t index) { seam_call("player_show_char_info", index); }
