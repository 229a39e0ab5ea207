// The creature window: the battle-time pet picker over the pet window's list and values; the
// chosen pet becomes the change-pet command's argument. Its toggle, creature_window_toggle, is in
// ui/window_control/battle_window_toggles.h.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The creature window's own picture pace.
extern uint32_t CREATURE_PICTURE_TIMER;

// Its close control's action: close request, slot -1, its closed function.
void creature_window_close();
// Every close but the toggle's (the battle command's): the name box deactivated and the pending pet
// points dropped.
void creature_window_closed(WindowCloseBy by);
void creature_window_draw();
void creature_window_input();
