// Until the command phase is built these record their calls.
#include "client/common/seam_calls.h"
#include "world/battle/battle_frame.h"

void battle_draw_command_text() { seam_call("battle_draw_command_text"); }
void battle_update_command_countdown() { seam_call("battle_update_command_countdown"); }
