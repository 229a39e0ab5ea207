// What a window kind undoes when it is closed from outside its own callbacks.
#pragma once
#include <cstdint>

#include "base/windows/window_slots.h"

enum class WindowCloseBy : uint8_t { All, Topmost };

// Runs after the kind's window was removed and its slot set to -1; told which close did it, since
// some windows keep part of their state when only the front window is closed.
using WindowCloseHook = void (*)(WindowCloseBy by);

// Sets (or with null removes) the kind's hook. Hooks are wiring, not state: the module resets
// keep them.
void window_kind_set_close_hook(WindowKind kind, WindowCloseHook hook);
// The kind's hook, or null.
WindowCloseHook window_kind_close_hook(WindowKind kind);
// Runs the kind's hook when it has one.
void window_kind_run_close_hook(WindowKind kind, WindowCloseBy by);
