// Each window kind's open, close and toggle, registered once at start by the app with the
// functions of the layer that owns the window. A lower layer opens or closes a window above it by
// its kind (a battle command its skill window, a server command the missions).
#pragma once

#include "base/windows/window_slots.h"

struct WINDOW_KIND_FNS {
  void (*open)() = nullptr;
  void (*close)() = nullptr;
  void (*toggle)() = nullptr;
};

struct WINDOW_KIND_TABLE {
  WINDOW_KIND_FNS kinds[WINDOW_KIND_COUNT];
};

// Wiring, not state: the module resets keep it.
extern WINDOW_KIND_TABLE window_kinds;

void window_kind_register(WindowKind kind, WINDOW_KIND_FNS fns);

// Each runs the kind's own function when it has one; else open and close use the toggle while
// the window is closed or open, and toggle uses open or close by the window's slot. False when the
// kind has nothing registered for it (the call then does nothing).
bool window_kind_open(WindowKind kind);
bool window_kind_close(WindowKind kind);
bool window_kind_toggle(WindowKind kind);
