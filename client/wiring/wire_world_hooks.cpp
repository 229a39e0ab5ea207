// The world layer's hooks, filled with the operations of the layers above it.
#include "client/wiring/game_wiring.h"
#include "items/common/item_requests.h"
#include "items/windows/bag_window.h"
#include "ui/window_control/window_close_all.h"
#include "world/world_hooks.h"

void wire_world_hooks() {
  WORLD_HOOKS& h = world_hooks;
  h.end_item_drag = item_drag_reset;
  h.request_bag_when_needed = item_request_list_when_needed;
  h.close_all_windows = window_close_all;
}
