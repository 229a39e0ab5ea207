/*
 * Holds how many lines the chat panel shows, starting at 4 and set back to 4 on every module
 * reset.
 */
#include "base/chat/chat_panel_lines.h"

#include "core/reset/module_resets.h"

int32_t chat_panel_visible_lines = 4;

MODULE_RESET("chat panel lines", [] { chat_panel_visible_lines = 4; });
