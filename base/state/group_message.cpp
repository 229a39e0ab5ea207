/*
 * Holds one recipient flag per group message candidate and checks how many are chosen against the
 * limit; the module reset clears every flag.
 */
#include "base/state/group_message.h"

#include <cstring>

#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"

uint8_t group_message_flags[GROUP_MESSAGE_CANDIDATES] = {};

// Counts every non-zero flag. For example, nine chosen exceeds eight, so the pop-up shows and -2
// returns.
int32_t check_group_message_limit() {
  int32_t chosen = 0;
  for (uint8_t f : group_message_flags)
    if (f) ++chosen;
  if (chosen <= GROUP_MESSAGE_MAX_RECIPIENTS) return 0;
  show_system_message("The number of people to send message exceeds the upper limit!", 0);
  return -2;
}

MODULE_RESET("group message flags",
                                 [] { std::memset(group_message_flags, 0, sizeof group_message_flags); });
