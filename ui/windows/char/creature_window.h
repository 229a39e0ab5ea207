// The creature window: the battle-time pet picker over the pet window's list and values; the
// chosen pet becomes the change-pet command's argument. Its toggle, creature_window_toggle, is in
// ui/window_control/battle_window_toggles.h.
#pragma once
#include <cstdint>

// The creature window's own picture pace.
extern uint32_t CREATURE_PICTURE_TIMER;

// Close request, slot -1, the name box deactivated and the pending pet points dropped.
void creature_window_close();
void creature_window_draw();
void creature_window_input();
