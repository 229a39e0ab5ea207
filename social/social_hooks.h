// What the social layer asks of the layers above it: the windows, item records and leave request
// that the chat, friends, guild and server macro commands reach. The app fills the table at start
// (game_wire); a member left unset does nothing.
#pragma once
#include <cstdint>

#include "base/net/payload.h"

struct SOCIAL_HOOKS {
  // The windows the server's macro commands open (each a toggle, called while closed).
  void (*mission_window_toggle)();
  void (*pet_window_toggle)();
  void (*attribute_window_toggle)();
  void (*area_map_window_toggle)();
  void (*spell_list_window_toggle)();
  // The macro command codes of the item windows (shop, bank, amount boxes, bag, mall, gear).
  void (*macro_item_command)(uint8_t code);
  // The server line switch window, opened or closed.
  void (*server_switch_window_toggle)();
  // The text viewer of a chat link's details, opened or closed.
  void (*text_viewer_window_toggle)();
  // A chat link's details record: an item's (88 bytes) or a pet's (116 bytes).
  void (*item_link_details)(uint32_t id, int32_t arg, net_msg::Payload payload);
  void (*pet_link_details)(uint32_t id, int32_t arg, net_msg::Payload payload);
  // The hidden debug commands' two overlays, installed as debug hooks.
  void (*debug_overlay_frame)();
  void (*debug_overlay_player)();
};

extern SOCIAL_HOOKS social_hooks;
