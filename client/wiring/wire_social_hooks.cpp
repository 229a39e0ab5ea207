// The social layer's hooks, filled with the operations of the layers above it.
#include "base/game/game_leave_mode.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "items/shop/macro_item_commands.h"
#include "social/social_hooks.h"
#include "ui/hud/hud_debug_overlays.h"

void wire_social_hooks() {
  SOCIAL_HOOKS& h = social_hooks;
  h.macro_item_command = macro_item_command;
  h.item_link_details = item_on_details;
  h.pet_link_details = pet_on_info;
  h.debug_overlay_frame = hud_debug_overlay_frame;
  h.debug_overlay_player = hud_debug_overlay_player;
}
