// The player's item containers: four bag pages, two bank pages, the equipped items and the
// second storage, each slot with its detail copy (the definition's body with the server's
// per-item values laid over it), the working copies the windows act on, and the scratch detail
// a moving item passes through. The current bag page is the shared `bag_page`.
#pragma once
#include <cstdint>

#include "base/items/item_def.h"
#include "base/items/item_slot.h"
#include "base/items/slot_code.h"

// Up to three offered places (-1 free) with their amounts, and an amount of gold. The give group
// holds bag codes (slot + 24 x page), so that each entry keeps the page it was picked on; the trade
// offers hold slots of the page they are kept with.
struct ITEM_OFFER_GROUP {
  int32_t code[3] = {-1, -1, -1};
  int32_t amount[3] = {0, 0, 0};
  int32_t gold = 0;
};
// A trade offer: the group with its flag (1 = placed).
struct ITEM_TRADE_OFFER {
  uint8_t placed = 0;
  ITEM_OFFER_GROUP group;
};

struct ITEM_BAG_PAGE {
  uint8_t loaded;
  int32_t selected;       // 0-23, -1 none
  int32_t chosen_amount;  // the amount window's value
  ITEM_TRADE_OFFER own_trade;
  ITEM_TRADE_OFFER partner_trade;
  ITEM_SLOT slots[ITEM_BAG_SLOTS];
  ITEM_BODY details[ITEM_BAG_SLOTS];
};

struct BANK_PAGE {
  uint8_t loaded;
  int32_t words[2];  // cleared with the page, otherwise not read
  ITEM_SLOT slots[ITEM_BANK_SLOTS];
  ITEM_BODY details[ITEM_BANK_SLOTS];
};

struct EQUIPPED_ITEMS {
  uint8_t loaded;
  ITEM_SLOT slots[ITEM_EQUIPPED_PLACES];
  ITEM_BODY details[ITEM_EQUIPPED_PLACES];
};

struct SECOND_STORAGE {
  uint8_t loaded;
  ITEM_SLOT slots[ITEM_STORAGE_SLOTS];
  ITEM_BODY details[ITEM_STORAGE_SLOTS];
};

// A detail copy on its way between two places, and the code it came from.
struct ITEM_SCRATCH {
  ITEM_BODY body;
  uint32_t code;
};

struct ITEM_CONTAINERS {
  ITEM_BAG_PAGE pages[ITEM_BAG_PAGES];
  int32_t source_page;  // the page of the picked or selected item
  ITEM_BAG_PAGE working;
  ITEM_OFFER_GROUP give;  // the give window's, over every page
  BANK_PAGE bank[ITEM_BANK_PAGES];
  int32_t bank_page;
  int32_t bank_second_page;  // bank-to-bank moves
  BANK_PAGE bank_working;
  EQUIPPED_ITEMS equipped;
  SECOND_STORAGE storage;
  ITEM_SCRATCH scratch;
};
// The one instance; reset with the module resets.
ITEM_CONTAINERS& item_containers();
// The current bag page (`bag_page`), held within the four pages.
int32_t item_current_bag_page();

// The slot and detail copy a valid place names (bank places in the bank pages, not the working
// copy).
ITEM_SLOT& item_place_slot(const ITEM_PLACE& place);
ITEM_BODY& item_place_detail(const ITEM_PLACE& place);

// Writes a slot into a valid place and reports it on the debugger output as
// "item CODE ID AMOUNT" (every place an item reply writes goes through here).
void item_place_store(const ITEM_PLACE& place, const ITEM_SLOT& slot);
// The same line for a place a reply changed in place (a valid code; others tell nothing).
void item_place_report(uint32_t code);

// Empties all four bag pages (icon words -1) and the give group, and sets the current page to 0.
void item_clear_bags();
// Empties all four bag pages and the give group without touching the current page (the item
// list).
void item_clear_pages();
// Empties one bag page as the item list does (icon halves); the page's head fields included.
void item_page_clear(ITEM_BAG_PAGE& page);
// Copies the current bag (bank) page into its working copy when that page is loaded; otherwise
// zeroes the working copy and empties its slots.
void item_page_load_working();
void bank_page_load_working();
// Writes the working copy's head fields (selection, chosen amount, the two trade offers with their
// flags) back into the current page; slots and detail copies stay.
void item_page_commit_working();

// A definition-shaped record of a slot: its 20 bytes as the head, the detail copy as the body.
ITEM_DEF item_record_of(const ITEM_SLOT& slot, const ITEM_BODY& detail);
// Builds a record from a bag slot: its 20 bytes as the head, its detail copy as the body. False
// (and a zeroed record) for a page or slot out of range.
bool item_slot_as_def(ITEM_DEF* out, int32_t page, int32_t slot);

// Takes units off an equipped or bag place (999 empties); other codes are ignored.
void item_slot_take(uint32_t code, int32_t amount);
