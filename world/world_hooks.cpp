/*
 * Holds the single hook table; every member starts null until the app fills it at start.
 */
#include "world/world_hooks.h"

WORLD_HOOKS world_hooks;
