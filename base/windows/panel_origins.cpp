// The corners the chat log and message history windows store when they draw; the screen's corner
// before either has drawn.
#include "base/windows/panel_origins.h"
#include "core/reset/module_resets.h"

PANEL_ORIGIN chat_log_window_origin = {0, 0};
PANEL_ORIGIN message_panel_origin = {0, 0};

MODULE_RESET("panel origins", [] {
  chat_log_window_origin = {0, 0};
  message_panel_origin = {0, 0};
});
