// What the social layer asks of the layers above it: the item records and commands that the chat
// link, the server's macro commands and the debug commands reach (windows open by their kind,
// base/windows/window_kinds.h). The app fills the table at start (game_wire); a member left unset
// does nothing, and the wiring test fails on it.
#pragma once
#include <cstdint>

#include "base/hook_fields.h"
#include "base/net/payload.h"

struct SOCIAL_HOOKS {
  // The macro command codes of the item windows (shop, bank, amount boxes, bag, mall, gear).
  void (*macro_item_command)(uint8_t code);
  // A chat link's details record: an item's (88 bytes) or a pet's (116 bytes).
  void (*item_link_details)(uint32_t id, int32_t arg, net_msg::Payload payload);
  void (*pet_link_details)(uint32_t id, int32_t arg, net_msg::Payload payload);
  // The hidden debug commands' two overlays, installed as debug hooks.
  void (*debug_overlay_frame)();
  void (*debug_overlay_player)();
};

extern SOCIAL_HOOKS social_hooks;

// Every member, for the wiring check.
inline constexpr auto social_hooks_fields = hook_fields<SOCIAL_HOOKS>(
    HookField{"macro_item_command", &SOCIAL_HOOKS::macro_item_command},
    HookField{"item_link_details", &SOCIAL_HOOKS::item_link_details},
    HookField{"pet_link_details", &SOCIAL_HOOKS::pet_link_details},
    HookField{"debug_overlay_frame", &SOCIAL_HOOKS::debug_overlay_frame},
    HookField{"debug_overlay_player", &SOCIAL_HOOKS::debug_overlay_player});
