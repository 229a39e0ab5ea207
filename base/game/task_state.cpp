/*
 * Defines the task dispatcher's shared words. task_current_id maps the current row to its id
 * through TASK_ROW_IDS, and the two reset paths restore different amounts of this state.
 */
#include "base/game/task_state.h"

#include "base/base_hooks.h"
#include "base/record/record.h"
#include "core/reset/module_resets.h"

int32_t task_current_row = 0;
int32_t link_lost_word = 0;
uint32_t reconnect_host = 0;
int32_t reconnect_port = 0;
LOGIN_CREDENTIALS login_credentials = {};
TASK_STATE_WORDS task_state_words = {{-1, -1, -1, -1, -1}, {}, {}};

int32_t task_current_id() {
  // Any row outside 0 to TASK_ROWS-1 gives TASK_SYSTEM_QUIT; e.g. row 6 gives id 7 and row 12
  // gives 9999.
  if (task_current_row < 0 || task_current_row >= TASK_ROWS) return TASK_SYSTEM_QUIT;
  return TASK_ROW_IDS[task_current_row];
}

// The row, the link-lost word, the reconnect address and the credentials are left untouched.
void task_state_reset() {
  task_state_words = TASK_STATE_WORDS{{-1, -1, -1, -1, -1}, {}, {}};
  if (base_hooks.scene_chars_clear) base_hooks.scene_chars_clear();
  record_state.mirror = 0;
}

// The dispatcher's words at program start (task_state_reset above is the start-up task's, narrower).
MODULE_RESET("task state", [] {
  task_current_row = 0;
  link_lost_word = 0;
  reconnect_host = 0;
  reconnect_port = 0;
  login_credentials = LOGIN_CREDENTIALS{};
  task_state_words = TASK_STATE_WORDS{{-1, -1, -1, -1, -1}, {}, {}};
});
