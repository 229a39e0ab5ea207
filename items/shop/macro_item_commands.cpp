// The item windows the server's macro commands open.
#include "items/shop/macro_item_commands.h"

#include "client/common/seam_calls.h"
#include "items/bag/bag_window.h"
#include "items/bank/bank_requests.h"
#include "items/bank/bank_window.h"
#include "items/containers/item_containers.h"
#include "items/requests/item_requests.h"
#include "items/shop/shop_windows.h"
#include "ui/windows/window_slots.h"

void macro_item_command(uint8_t code, const int32_t* ints) {
  switch (code) {
    case 0x22:
      shop_open_buy_window();
      break;
    case 0x23:
      shop_open_sell_window();
      break;
    case 0x24:
    case 0x25:
      item_request_list_when_needed();
      break;
    case 0x26:
      bank_state.bank_mode = 1;
      if (!item_containers().bank[0].loaded) bank_request_list();
      bank_state.selected = -1;
      bank_open_window();
      if (window_slots[WindowKind::Bag] < 0) item_toggle_bag_window();
      break;
    case 0x55:
      if (window_slots[WindowKind::Bag] < 0) item_toggle_bag_window();
      break;
    default:
      // The second amount boxes, the mall, the unit-price sales, the purchase window
      // and the gear window are still to come: their commands are only recorded.
      seam_call("macro_item_command", code, ints ? ints[0] : -1);
      break;
  }
}
