/*
 * Defines the one shared FRAME_INPUT, which starts zeroed and returns to all zeros on module
 * reset.
 */
#include "base/game/frame_input.h"

#include "core/reset/module_resets.h"

FRAME_INPUT frame_input = {};

MODULE_RESET("frame input", [] { frame_input = FRAME_INPUT{}; });
