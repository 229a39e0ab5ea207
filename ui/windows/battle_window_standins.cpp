#include "ui/windows/battle_window_standins.h"

#include "client/common/seam_calls.h"

void skill_window_toggle() { seam_call("skill_window_toggle"); }
void pet_skill_window_toggle() { seam_call("pet_skill_window_toggle"); }
void creature_window_toggle() { seam_call("creature_window_toggle"); }
