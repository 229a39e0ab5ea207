// The social layer's hooks, filled with the operations of the layers above it.
#include "base/game/game_leave_mode.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "items/shop/macro_item_commands.h"
#include "social/social_hooks.h"
#include "ui/hud/hud_debug_overlays.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/server_switch_window.h"

void wire_social_hooks() {
  SOCIAL_HOOKS& h = social_hooks;
  h.mission_window_toggle = mission_window_toggle;
  h.pet_window_toggle = pet_window_toggle;
  h.attribute_window_toggle = attribute_window_toggle;
  h.area_map_window_toggle = area_map_window_toggle;
  h.spell_list_window_toggle = spell_list_window_toggle;
  h.macro_item_command = macro_item_command;
  h.server_switch_window_toggle = server_switch_window_toggle;
  h.text_viewer_window_toggle = text_viewer_window_toggle;
  h.item_link_details = item_on_details;
  h.pet_link_details = pet_on_info;
  h.debug_overlay_frame = hud_debug_overlay_frame;
  h.debug_overlay_player = hud_debug_overlay_player;
}
