// The windows that are not built yet: each toggle and opener records its call, and the words
// they own are plain values. Each window's own code replaces its lines here.
#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"
#include "ui/handlers/ui_handlers.h"
#include "ui/windows/window_toggles.h"

uint8_t trade_request_pending = 0;

int32_t CALL_PENDING_COUNT = 0;

void window_toggle_words_reset() {
  trade_request_pending = 0;
  CALL_PENDING_COUNT = 0;
}

static const ModuleReset k_reset("window toggle words", window_toggle_words_reset);
