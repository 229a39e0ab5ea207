/*
 * Holds the mail flag and the browsed stall's owner, both zeroed by the module reset. It hides or
 * shows the own stall's set-up window through its window slot.
 */
#include "ui/item_words.h"

#include "base/windows/item_window_art.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "plat/platform.h"

uint8_t mail_new_waiting = 0;
uint32_t stall_browse_owner = 0;

void stall_set_window_hidden(bool hidden) {
  const int32_t id = window_slots[WindowKind::OwnStall];
  // Returns early when the window is closed or already in the asked state, so no debug line or
  // message repeats.
  if (id < 0 || window_is_hidden(id, 0) == hidden) return;
  window_set_hidden(id, 0, hidden);
  if (hidden) {
    plat::get().debugOut("window hide stall-setup");
  } else {
    item_window_say(true, "stall-setup");
  }
}

bool stall_window_is_hidden() {
  const int32_t id = window_slots[WindowKind::OwnStall];
  return id >= 0 && window_is_hidden(id, 0);
}

MODULE_RESET("item words", [] {
  mail_new_waiting = 0;
  stall_browse_owner = 0;
});
