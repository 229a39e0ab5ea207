/*
 * Closes the frontmost window, the last live entry in the list with an id of 10 or more, unless it
 * is the own-stall window; every slot holding that id is cleared and runs its close hook.
 */
#include "client/window/window_manager.h"
#include "ui/windows/window_close_all.h"
#include "ui/windows/window_close_hooks.h"
#include "ui/windows/window_slots.h"

namespace {
constexpr int32_t kFirstWindowId = 10;
}

void window_close_topmost() {
  int32_t front = -1;
  WINDOW_ENTRY* head = window_list_head();
  for (WINDOW_ENTRY* e = head->next; e != head; e = e->next) {
    if (!e->removed && e->id >= kFirstWindowId) front = e->id;
  }
  if (front < 0 || front == window_slots[WindowKind::OwnStall]) return;
  window_request_close(front);
  window_remove(front, 0);
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    if (window_slots[kind] != front) continue;
    window_slots[kind] = -1;
    window_kind_run_close_hook(kind, WindowCloseBy::Topmost);
  }
}
