#include "social/windows/chat/chat_window_hidden.h"

#include "core/reset/module_resets.h"

uint8_t chat_window_hidden = 0;

static const ModuleReset k_reset("chat window hidden", [] { chat_window_hidden = 0; });
