// What the ui layer asks of the items layer above it: the trade requests and the item drop that the
// picks, the close-all and the HUD start (item windows open by their kind,
// base/windows/window_kinds.h; the item words the ui reads are in ui/item_words.h). The app fills
// the table at start (game_wire); a member left unset does nothing, and the wiring test fails on it.
#pragma once
#include <cstdint>

#include "base/hook_fields.h"

struct UI_HOOKS {
  // A trade, started by a pick on a scene char.
  void (*trade_request_start)();
  // A trade ended from outside its window: the cancel request (the window closes by its kind).
  void (*trade_cancel)();
  // The item held by the mouse dropped on the scene (1 when it was dropped there).
  int32_t (*item_drop_on_scene)();
};

extern UI_HOOKS ui_hooks;

// Every member, for the wiring check.
inline constexpr auto ui_hooks_fields = hook_fields<UI_HOOKS>(
    HookField{"trade_request_start", &UI_HOOKS::trade_request_start},
    HookField{"trade_cancel", &UI_HOOKS::trade_cancel}, HookField{"item_drop_on_scene", &UI_HOOKS::item_drop_on_scene});
