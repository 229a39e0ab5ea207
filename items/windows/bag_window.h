// The bag window: one of the four bag pages, the seven equipped items and the money; picking an
// item up with a click and putting it down with a second one (move, equip, take off, drop),
// page tabs, item use, lock mode, item links and the own stall's button.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The window's layout (relative to its corner).
constexpr int32_t BAG_SLOT_X = 44, BAG_SLOT_Y = 268, BAG_CELL = 40, BAG_ICON = 32;
constexpr int32_t BAG_CONTROL_CLOSE = 0, BAG_CONTROL_LOCK = 1, BAG_CONTROL_STALL = 3, BAG_CONTROL_TAB = 4;
constexpr int32_t BAG_CONTROL_SLOT = 100, BAG_CONTROL_EQUIPPED = 200;

// The client's own flag that opens pages 1-3 whatever the bag-page grade.
extern uint8_t bag_pages_unlocked;

// Opens or closes the bag (not while the own stall is open).
void item_toggle_bag_window();
// Every close: a take-off whose reply was lost no longer hides the icons.
void bag_window_closed(WindowCloseBy by);
// The four drag words -1 (a battle's end).
void item_drag_reset();
// The HUD's release over the scene: drops the picked bag item (1), or 0 when it did not take
// the release.
int32_t item_drop_on_scene();
// The level tag of tagged items ("L-%d"), or 0 for items without one.
int32_t bag_level_tag(int32_t item_id);
// The control under a point relative to the window, -1 none.
int32_t bag_hit(int32_t x, int32_t y);
