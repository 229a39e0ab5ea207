// The item replies that report one result: drop (0x70003), use (0x70005), give (0x70007) and
// equip (0x70009).
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/windows/message_box.h"
#include "items/handlers/item_text.h"
#include "items/handlers/items_handlers.h"
#include "items/stall/stall_prices.h"

void item_on_drop_result(uint32_t, int32_t result, net_msg::Payload) {
  // A non-negative result is the slot code of the dropped item; the code is taken with a count of
  // 999 and then reported.
  if (result >= 0) {
    item_slot_take(static_cast<uint32_t>(result), 999);
    item_place_report(static_cast<uint32_t>(result));
    // Codes below 24 also clear the stall price kept under that same code.
    if (result < 24) stall_price_clear(result);
  } else if (result == -3) {
    show_system_message(ITEM_TEXT_LOCKED, 0);
  }
}

// The value is the slot code of the used item, of which one unit is taken before the place is
// reported.
void item_on_use_result(uint32_t, int32_t code, net_msg::Payload) {
  item_slot_take(static_cast<uint32_t>(code), 1);
  item_place_report(static_cast<uint32_t>(code));
}

void item_on_give_result(uint32_t, int32_t result, net_msg::Payload) {
  // Only -5 to -2 have texts; every other result, success included, shows nothing.
  switch (result) {
    case -5:
      show_system_message(
          "The character has been locked and unable to provide, trade, abandon, mail and sell items, "
          "money and ingots",
          0);
      break;
    case -4: show_system_message("can not give while setting up shop", 0); break;
    case -3: show_system_message(ITEM_TEXT_LOCKED, 0); break;
    case -2:
      show_system_message("The target doesn\xA1\xAFt open the switch to accept item, unable to accept your item.", 0);
      break;
    default: break;
  }
}

void item_on_equip_result(uint32_t, int32_t result, net_msg::Payload payload) {
  // Indexed by -result - 1, so -1 picks the speed line and -5 the level line.
  static const char* const k_refusals[] = {
      "Your~C4 speed~C0\xB2\xBBis not high enough, unable to equip this item.",  // -1
      "Your~C4 strength~C0 is not high enough, unable to equip this item.",      // -2
      "Your~C4 intellect~C0 is not high enough, unable to equip this item.",     // -3
      "Your~C4 stamina~C0 is not high enough, unable to equip this item.",       // -4
      "Your~C4 level~C0 is not high enough, unable to equip this item.",         // -5
  };
  // Of the refusals only -6 also ends the drag; -1 to -5 leave it running.
  if (result == -6) {
    show_system_message("Unable to equip gear of other races", 0);
    item_drag_end();
    return;
  }
  if (result >= -5 && result <= -1) {
    show_system_message(k_refusals[-result - 1], 0);
    return;
  }
  // A result outside 1 and the refusals above gets a message box and stores nothing.
  if (result != 1) {
    show_message_box("Equip gear error, please contact GM!", 1);
    return;
  }
  plat::ByteReader r = payload.reader();
  // The place word and the slot record are both read before the index is checked.
  const uint32_t place_index = r.u32("place");
  const ITEM_SLOT slot = item_slot_read(r);
  // An index at or past ITEM_EQUIPPED_PLACES names no equipped place, so the read record is
  // dropped.
  if (place_index >= static_cast<uint32_t>(ITEM_EQUIPPED_PLACES)) return;
  const ITEM_PLACE place{ItemContainer::Equipped, 0, static_cast<int32_t>(place_index)};
  ITEM_SCRATCH& scratch = item_containers().scratch;
  item_place_store(place, slot);
  // An id of -1 empties the place, and its detail is kept in the scratch with its index; otherwise
  // the place takes the scratch detail and the scratch is reset, so a detail is used only once.
  if (slot.id == -1) {
    scratch.body = item_place_detail(place);
    scratch.code = place_index;
  } else {
    item_place_detail(place) = scratch.body;
    scratch = ITEM_SCRATCH{};
  }
}
