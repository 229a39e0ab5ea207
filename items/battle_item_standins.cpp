#include "items/battle_item_standins.h"

#include "client/common/seam_calls.h"
#include "client/net/net_link.h"
#include "core/reset/module_resets.h"

ITEM_BAG_PAGE item_bag_pages[ITEM_BAG_PAGES];
uint8_t item_page_loaded = 0;
int32_t item_drag_words[4] = {-1, -1, -1, -1};

int item_request_list() { return net_send_world(0x70001, 0, nullptr, 0); }

void item_drag_reset() {
  for (int32_t& w : item_drag_words) w = -1;
}

void item_toggle_battle_window() { seam_call("item_toggle_battle_window"); }
void item_toggle_battle_pet_window() { seam_call("item_toggle_battle_pet_window"); }

static const ModuleReset k_reset("battle item stand-ins", [] {
  for (ITEM_BAG_PAGE& p : item_bag_pages) p = ITEM_BAG_PAGE{};
  item_page_loaded = 0;
  item_drag_reset();
});
