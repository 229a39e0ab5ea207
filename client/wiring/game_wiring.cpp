/*
 * Fills every lower layer's hook table in one fixed sequence.
 */
#include "client/wiring/game_wiring.h"

void game_wire() {
  wire_base_hooks();
  wire_world_hooks();
  wire_social_hooks();
  wire_ui_hooks();
  wire_window_kinds();
  wire_net_tables();
}
