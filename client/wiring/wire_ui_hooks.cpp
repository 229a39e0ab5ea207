// The ui layer's hooks, filled with the operations of the layers above it.
#include "base/items/item_containers.h"
#include "client/wiring/game_wiring.h"
#include "items/containers/item_offers.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_state.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_prices.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mall_window.h"
#include "items/windows/trade_window.h"
#include "ui/ui_hooks.h"

namespace {

bool bag_holds_item(int32_t item_id) {
  for (const ITEM_SLOT& s : item_containers().pages[0].slots)
    if (s.id == item_id) return true;
  return false;
}

}  // namespace

void wire_ui_hooks() {
  UI_HOOKS& h = ui_hooks;
  h.bag_window_toggle = item_toggle_bag_window;
  h.pet_use_window_toggle = item_toggle_pet_use_window;
  h.mall_window_toggle = mall_toggle_window;
  h.mail_waiting = [] { return mail_new_waiting != 0; };
  h.mail_box_open = mail_open_read_window;
  h.mail_compose_open = mail_open_compose_window;
  h.give_window_open = give_open_window;
  h.trade_request_start = trade_request_start;
  h.trade_cancel = trade_send_cancel;
  h.trade_window_close = trade_close_window;
  h.stall_setup_hidden_set = stall_set_window_hidden;
  h.stall_browse_owner = [] { return stall_goods.owner; };
  h.stall_browse_close = stall_browse_close;
  h.item_dragging = item_is_dragging;
  h.item_drop_on_scene = item_drop_on_scene;
  h.bag_holds_item = bag_holds_item;
}
