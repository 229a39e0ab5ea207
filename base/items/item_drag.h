// The drag state: one for the whole client (the bag, battle, bank and storage windows use it).
// A drag lasts from the pick until the put or the reply to the request the put sent.
#pragma once
#include <cstdint>

// Where the picked item came from, and where the move reply is to carry its detail copy.
constexpr int32_t DRAG_SOURCE_EQUIPPED = 0;
constexpr int32_t DRAG_SOURCE_BAG = 1;
constexpr int32_t DRAG_SOURCE_BANK = 2;
constexpr int32_t DRAG_SOURCE_STORAGE = 3;
constexpr int32_t DRAG_TARGET_EQUIP = -1;
constexpr int32_t DRAG_TARGET_BAG = 0;
constexpr int32_t DRAG_TARGET_BANK = 2;
constexpr int32_t DRAG_TARGET_STORAGE = 3;
constexpr int32_t DRAG_TARGET_LOCK = 100;

struct ITEM_DRAG {
  uint8_t active;    // an item follows the mouse, or a request about it is on its way
  uint8_t take_off;  // a take-off request is on its way
  // The four drag words, all -1 while nothing is picked.
  int32_t item_id;
  int32_t pick;
  int32_t previous_pick;
  int32_t icon;
  int32_t source_kind;
  int32_t target_kind;
  int32_t gear_place;    // of the picked item, -1 no gear
  uint8_t equip_target;  // the last click was on an equipped place
  int32_t amount_mode;   // the amount window's purpose
  int32_t last_drawn;    // the pick the bag's draw leaves out
};
extern ITEM_DRAG item_drag;

// Both flags 0 and the four words -1.
void item_drag_end();
// Whether an item follows the mouse (the pet panels and the HUD's drop read it).
bool item_is_dragging();
