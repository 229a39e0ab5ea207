#include "ui/item_words.h"

#include "core/reset/module_resets.h"

uint8_t mail_new_waiting = 0;
uint32_t stall_browse_owner = 0;
uint8_t stall_window_hidden = 0;

static const ModuleReset k_reset("item words", [] {
  mail_new_waiting = 0;
  stall_browse_owner = 0;
  stall_window_hidden = 0;
});
