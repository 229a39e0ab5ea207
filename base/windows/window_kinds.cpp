/*
 * Keeps the table of each window kind's registered functions and dispatches open, close and toggle
 * through it, falling back to the toggle or to the opposite operation when a function is missing,
 * with the kind's slot telling whether it is open.
 */
#include "base/windows/window_kinds.h"

WINDOW_KIND_TABLE window_kinds;

namespace {

const WINDOW_KIND_FNS& fns_of(WindowKind kind) { return window_kinds.kinds[static_cast<size_t>(kind)]; }

bool is_open(WindowKind kind) { return window_slots[kind] >= 0; }

bool run(void (*fn)()) {
  if (!fn) return false;
  fn();
  return true;
}

bool open_kind(WindowKind kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind);
  if (f.open) return run(f.open);
  if (!f.toggle) return false;
  // Without its own open, the toggle runs only while the window is closed, so an open window stays
  // open; the call still reports true.
  if (!is_open(kind)) f.toggle();
  return true;
}

bool close_kind(WindowKind kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind);
  if (f.close) return run(f.close);
  if (!f.toggle) return false;
  if (is_open(kind)) f.toggle();
  return true;
}

}  // namespace

void window_kind_register(WindowKind kind, WINDOW_KIND_FNS fns) { window_kinds.kinds[static_cast<size_t>(kind)] = fns; }

bool window_kind_open(WindowKindReached<OPENED_BY_KIND> kind) { return open_kind(kind.kind); }

bool window_kind_close(WindowKindReached<CLOSED_BY_KIND> kind) { return close_kind(kind.kind); }

bool window_kind_toggle(WindowKindReached<TOGGLED_BY_KIND> kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind.kind);
  if (f.toggle) return run(f.toggle);
  return is_open(kind.kind) ? close_kind(kind.kind) : open_kind(kind.kind);
}

void window_kind_closed(WindowKind kind, WindowCloseBy by) {
  if (const auto fn = fns_of(kind).closed) fn(by);
}
