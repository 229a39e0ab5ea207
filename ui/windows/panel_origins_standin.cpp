// Until the chat-log window and the message panel are built, both stand at the screen's corner.
#include "core/reset/module_resets.h"
#include "ui/windows/panel_origins.h"

PANEL_ORIGIN chat_log_window_origin = {0, 0};
PANEL_ORIGIN message_panel_origin = {0, 0};

static const ModuleReset k_reset("panel origins", [] {
  chat_log_window_origin = {0, 0};
  message_panel_origin = {0, 0};
});
