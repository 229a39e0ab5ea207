#include "base/windows/window_contract.h"
#include "ui/window_control/window_close_all.h"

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
  // Removed at once (marked when a run is on); a close request made outside a run would outlive it.
  // A kind's window goes through its kind's close, any other window straight out of the list.
  bool held = false;
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    if (window_slots[kind] != front) continue;
    window_close_kind(kind, WindowCloseBy::Topmost);
    held = true;
  }
  if (!held) window_remove(front, 0);
}
