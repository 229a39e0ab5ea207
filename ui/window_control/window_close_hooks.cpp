/*
 * Keeps one close hook per window kind, indexed by the kind's number. All start null, and running
 * a kind with no hook does nothing.
 */
#include "ui/window_control/window_close_hooks.h"

namespace {
WindowCloseHook g_hooks[WINDOW_KIND_COUNT] = {};
}

void window_kind_set_close_hook(WindowKind kind, WindowCloseHook hook) { g_hooks[static_cast<size_t>(kind)] = hook; }

WindowCloseHook window_kind_close_hook(WindowKind kind) { return g_hooks[static_cast<size_t>(kind)]; }

void window_kind_run_close_hook(WindowKind kind, WindowCloseBy by) {
  const WindowCloseHook hook = g_hooks[static_cast<size_t>(kind)];
  if (hook) hook(by);
}
