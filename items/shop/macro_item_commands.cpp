// The item windows the server's macro commands open.
#include "items/shop/macro_item_commands.h"

#include "base/items/item_containers.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_slots.h"
#include "items/common/bank_requests.h"
#include "items/common/item_requests.h"
#include "items/windows/bag_window.h"
#include "items/windows/bank_window.h"
#include "items/windows/gear_window.h"
#include "items/windows/mall_window.h"
#include "items/windows/market_windows.h"
#include "items/windows/shop_windows.h"

namespace {

// Where the second amount box shows in the window, relative to the window's corner.
constexpr CTL_RECT SECOND_AMOUNT_RECT = {68, 115, 170, 131};
constexpr int32_t SECOND_AMOUNT_DIGITS = 8;
// The largest uint32_t. It is used as the maximum when no limit is stored, so only the digit count
// bounds the box.
constexpr uint32_t NO_AMOUNT_LIMIT = 0xFFFFFFFFu;

// The second amount box under a stored limit; with none stored its eight digits alone bound the
// amount.
void show_second_amount_box(uint32_t limit) {
  CAmountEdit& box = amount_edits[1];
  // A stored limit of 0 means none. For example, a limit of 500 caps the box at 500, while 0 caps
  // it at 0xFFFFFFFF, which eight digits never reach.
  numeric_edit_set_max(&box, limit != 0 ? limit : NO_AMOUNT_LIMIT);
  edit_show_at(&box, SECOND_AMOUNT_RECT, SECOND_AMOUNT_DIGITS);
}

}  // namespace

// Codes with no case fall to default and do nothing.
void macro_item_command(uint8_t code) {
  switch (code) {
    case 0x22: shop_open_buy_window(); break;
    case 0x23: shop_open_sell_window(); break;
    case 0x24:
    case 0x25: item_request_list_when_needed(); break;
    case 0x26:
      // Before opening the bank, this sets the bank mode, asks for the list only if the first bank
      // container is not loaded yet, and clears the selection. It then opens the bag beside it
      // unless the bag is already open, since a slot below 0 means closed.
      bank_state.bank_mode = 1;
      if (!item_containers().bank[0].loaded) bank_request_list();
      bank_state.selected = -1;
      bank_open_window();
      if (window_slots[WindowKind::Bag] < 0) item_toggle_bag_window();
      break;
    case 0x30:
    // Code 0x30 picks limit 0 and code 0x31 picks limit 1; both show the same second box.
    case 0x31: show_second_amount_box(amount_box_limits[code - 0x30]); break;
    case 0x55:
      if (window_slots[WindowKind::Bag] < 0) item_toggle_bag_window();
      break;
    case 0x59:
      if (window_slots[WindowKind::Mall] < 0) mall_toggle_window();
      break;
    case 0x5b: market_open_sell_window(); break;
    case 0x5c: market_open_buy_window(); break;
    case 0x5d: market_open_window(); break;
    case 0x5f:
      // Only closes the gear window, and only when it is open.
      if (window_slots[WindowKind::Gear] >= 0) gear_close_window();
      break;
    default: break;
  }
}
