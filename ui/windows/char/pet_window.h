// The pet window: the pet list, the shown pet's values and picture, its point allocation,
// dismiss, follow, battle pet and the companions (the pet stat grid, skill panel and stars
// window). Its toggle, pet_window_toggle, is in ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The control ids of the input table, in the table's order.
enum PetControl : int32_t {
  PET_CLOSE = 0,
  PET_UP = 1,
  PET_DOWN = 2,
  PET_PLUS = 3,   // 3..6
  PET_MINUS = 7,  // 7..10
  PET_DISMISS = 11,
  PET_GRID = 12,
  PET_CONFIRM = 13,
  PET_BATTLE = 14,
  PET_FOLLOW = 15,
  PET_ITEM_USE = 16,
  PET_SKILL_LIST = 17,
  PET_STARS = 18,
  PET_SLOT_SEND = 19,
};

// Escape: the front-most companion (grid, else skill panel, else stars), else the window.
void pet_window_escape();
// Every close: the name field deactivated and the pending points dropped; the companions closed
// too on every road but the toggle.
void pet_window_closed(WindowCloseBy by);
// The dismiss control's action on the shown pet: a refusal, or the confirm box.
void pet_window_dismiss();
// The follow control's action on the shown pet.
void pet_window_follow();
void pet_window_draw();
void pet_window_input();
