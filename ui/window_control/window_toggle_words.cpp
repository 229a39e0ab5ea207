// The word of window_toggles.h that no window owns: a trade request of ours waiting for its
// answer.
#include "core/reset/module_resets.h"
#include "ui/window_control/window_toggles.h"

uint8_t trade_request_pending = 0;

void window_toggle_words_reset() { trade_request_pending = 0; }

MODULE_RESET("window toggle words", window_toggle_words_reset);
