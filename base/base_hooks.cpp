/*
 * Defines the single hook table, zero-initialized so every member starts null until the app fills
 * it.
 */
#include "base/base_hooks.h"

BASE_HOOKS base_hooks = {};
