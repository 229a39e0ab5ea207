#include "base/state/chat_input_state.h"

#include "core/reset/module_resets.h"

// Starts on channel 8, which sends nothing, with no addressee and no attachment; the reset
// restores exactly these values.
CHAT_INPUT_STATE chat_input_state = {CHAT_CHANNEL_NONE, 0, -1, {}, 0};

void chat_input_state_reset() { chat_input_state = CHAT_INPUT_STATE{CHAT_CHANNEL_NONE, 0, -1, {}, 0}; }

MODULE_RESET("chat input state", chat_input_state_reset);
