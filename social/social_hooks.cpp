#include "social/social_hooks.h"

// Wiring, not state: the module resets keep it.
SOCIAL_HOOKS social_hooks = {};
