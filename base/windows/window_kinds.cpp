#include "base/windows/window_kinds.h"

#include <cstddef>

WINDOW_KIND_TABLE window_kinds;

namespace {

const WINDOW_KIND_FNS& fns_of(WindowKind kind) { return window_kinds.kinds[static_cast<size_t>(kind)]; }

bool is_open(WindowKind kind) { return window_slots[kind] >= 0; }

bool run(void (*fn)()) {
  if (!fn) return false;
  fn();
  return true;
}

}  // namespace

void window_kind_register(WindowKind kind, WINDOW_KIND_FNS fns) { window_kinds.kinds[static_cast<size_t>(kind)] = fns; }

bool window_kind_open(WindowKind kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind);
  if (f.open) return run(f.open);
  if (!f.toggle) return false;
  if (!is_open(kind)) f.toggle();
  return true;
}

bool window_kind_close(WindowKind kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind);
  if (f.close) return run(f.close);
  if (!f.toggle) return false;
  if (is_open(kind)) f.toggle();
  return true;
}

bool window_kind_toggle(WindowKind kind) {
  const WINDOW_KIND_FNS& f = fns_of(kind);
  if (f.toggle) return run(f.toggle);
  return is_open(kind) ? window_kind_close(kind) : window_kind_open(kind);
}
