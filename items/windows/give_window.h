// The give window: up to three bag items and an amount of gold handed to the give target (the
// pick's pick_give_target) in one request, with no counter-offer.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr int32_t GIVE_HIT_CLOSE = 0, GIVE_HIT_GIVE = 1, GIVE_HIT_GRID = 100, GIVE_HIT_CELL = 200;

// Empties the give group and opens the window: -1 while the stall set-up window is open, else 0
// (an open window only has its group emptied).
int32_t give_open_window();
// 0x70007 with the target and the 28-byte group when the target is in the scene; nothing
// otherwise. An NPC target becomes the interaction target.
void give_send();
// The element under a point relative to the window's corner, -1 none.
int32_t give_hit(int32_t x, int32_t y);
// Every close: no give target, the gold field deactivated.
void give_window_closed(WindowCloseBy by);
