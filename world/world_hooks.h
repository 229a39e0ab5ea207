// What the world needs from the layers above it as the battle screen is entered or left: the item
// drag, the bag and the close of every window (a battle command's windows open by their kind,
// base/windows/window_kinds.h). The app fills the table once at start; each call site checks its
// member, and an unset member does nothing (the wiring test fails on it).
#pragma once
#include <cstdint>

#include "base/hook_fields.h"

struct WORLD_HOOKS {
  void (*end_item_drag)() = nullptr;
  // Asks for the bag when its current page is not loaded yet.
  int (*request_bag_when_needed)() = nullptr;
  void (*close_all_windows)() = nullptr;
};

extern WORLD_HOOKS world_hooks;

// Every member, for the wiring check.
inline constexpr auto world_hooks_fields = hook_fields<WORLD_HOOKS>(
    HookField{"end_item_drag", &WORLD_HOOKS::end_item_drag},
    HookField{"request_bag_when_needed", &WORLD_HOOKS::request_bag_when_needed},
    HookField{"close_all_windows", &WORLD_HOOKS::close_all_windows});
