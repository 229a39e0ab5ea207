// What the battle needs of the bag until the bag's own module lands: the request for the item
// list, the end of an item drag, the current page's loaded flag, the four 24-slot bag pages and
// the battle item windows' toggles.
#pragma once
#include <cstdint>

constexpr int32_t ITEM_BAG_PAGES = 4;
constexpr int32_t ITEM_BAG_SLOTS = 24;

struct ITEM_BAG_SLOT {
  int32_t item_id = -1;  // -1: empty
  int32_t count = 0;
};
struct ITEM_BAG_PAGE {
  ITEM_BAG_SLOT slots[ITEM_BAG_SLOTS];
};
extern ITEM_BAG_PAGE item_bag_pages[ITEM_BAG_PAGES];

// The current bag page has its items (0 until the list arrives).
extern uint8_t item_page_loaded;
// The four drag words: -1 while no item is dragged.
extern int32_t item_drag_words[4];

// 0x70001, argument 0, no payload.
int item_request_list();
// Ends any item drag: the four drag words -1.
void item_drag_reset();
// The battle item windows of the player and the pet: the toggles record their calls.
void item_toggle_battle_window();
void item_toggle_battle_pet_window();
