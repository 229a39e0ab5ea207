// The ui layer's hooks, filled with the operations of the layers above it.
#include "client/wiring/game_wiring.h"
#include "items/containers/item_offers.h"
#include "items/windows/bag_window.h"
#include "items/windows/trade_window.h"
#include "ui/ui_hooks.h"

void wire_ui_hooks() {
  UI_HOOKS& h = ui_hooks;
  h.trade_request_start = trade_request_start;
  h.trade_cancel = trade_send_cancel;
  h.item_drop_on_scene = item_drop_on_scene;
}
