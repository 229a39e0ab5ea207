// The shop's replies: only failures are told, as the item and gold changes come as item replies.
#include "base/windows/message_box.h"
#include "items/handlers/item_text.h"
#include "items/handlers/items_handlers.h"

void shop_on_buy_result(uint32_t, int32_t result, net_msg::Payload) {
  switch (result) {
    case -1: show_message_box("Buy item error, please contact GM!", 1); break;
    case -2: show_system_message("You don\xA1\xAFt have enough gold!", 0); break;
    case -3: show_system_message("Your inventory is full, failed to buy that item.", 0); break;
    default: break;
  }
}

void shop_on_sell_result(uint32_t, int32_t result, net_msg::Payload) {
  switch (result) {
    case -1: show_system_message("Unable to sell this item!", 0); break;
    case -2: show_system_message("Item quantity error!", 0); break;
    case -3: show_system_message(ITEM_TEXT_LOCKED, 0); break;
    default: break;
  }
}
