/*
 * Stands in for the creature window's toggle by passing its name to seam_call.
 */
#include "ui/windows/battle_window_standins.h"

#include "client/common/seam_calls.h"

void creature_window_toggle() { seam_call("creature_window_toggle"); }
