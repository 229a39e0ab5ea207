#include "ui/ui_hooks.h"

// Wiring, not state: the module resets keep it.
UI_HOOKS ui_hooks = {};
