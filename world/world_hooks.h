// What the world needs from the layers above it: the HUD, the windows a battle command opens, the
// item drag and the bag. The app fills the table once at start; each call site checks
// its member, and an unset member does nothing (a question answers no).
#pragma once
#include <cstdint>

struct BITMAP16;

struct WORLD_HOOKS {
  // The HUD over a battle or map frame, and its input once a battle frame.
  void (*draw_hud)(BITMAP16* target) = nullptr;
  void (*run_hud_input)() = nullptr;

  // The windows a battle command opens or closes again.
  void (*toggle_skill_window)() = nullptr;
  void (*toggle_pet_skill_window)() = nullptr;
  void (*toggle_creature_window)() = nullptr;
  void (*toggle_item_window)() = nullptr;
  void (*toggle_pet_item_window)() = nullptr;

  // Entering and leaving the battle screen.
  void (*end_item_drag)() = nullptr;
  // Asks for the bag when its current page is not loaded yet.
  int (*request_bag_when_needed)() = nullptr;
  void (*close_all_windows)() = nullptr;
};

extern WORLD_HOOKS world_hooks;
