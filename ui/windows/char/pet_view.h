// What the pet window and the creature window share: the first visible row of the pet list, the
// shown pet, the pending point allocations and the drawing of the list and the shown pet's values.
#pragma once
#include <cstdint>

#include "base/windows/window_contract.h"

// The first of the six visible rows.
extern int32_t PET_LIST_TOP;

constexpr int32_t PET_LIST_ROWS = 6;

// The shown pet's slot: -1 when the index is outside 0..13 or its slot is empty.
int32_t pet_shown_slot();
// The pending allocation of the slot: [0] minus the points spent, [1..4] each attribute's.
int16_t pet_alloc_value(int32_t slot, int32_t i);
void pet_alloc_set(int32_t slot, int32_t i, int16_t value);
// |[0]| below the pet's free points: another point may be spent.
bool pet_alloc_points_left(int32_t slot);
// True while the slot's entry was sent and its reply has not cleared it.
bool pet_alloc_on_way(int32_t slot);
// Marks the slot's entry as sent.
void pet_alloc_mark_sent(int32_t slot);
// Every entry zeroed but one on its way.
void pet_alloc_clear();

// The list row (0..5) under the point relative to the window, or -1.
int32_t pet_row_at(int32_t x, int32_t y);
// The arrows: the top row moves when it stays within 0..count - 6.
void pet_list_scroll(int32_t step);
// The row's pet becomes the shown one and its name goes into the name box; false for a row
// without a pet.
bool pet_list_pick(int32_t row);

struct PET_VIEW_STYLE {
  bool creature;    // the creature window: no lock, the value as plain "%d"
  uint32_t* timer;  // the picture's timer
};
// The list rows (after pet_slots_rebuild) and, with a shown pet, its picture and values, then
// the name box. Nothing past the rows while the list is not loaded.
void pet_view_draw(const WINDOW_RECT& r, const PET_VIEW_STYLE& style);
