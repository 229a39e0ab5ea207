#include "social/chat_msg/chat_msg_state.h"

#include <cstdlib>
#include <cstring>

#include "core/reset/module_resets.h"

CHAT_MSG_STATE chat_msg_state = {};

void chat_msg_state_reset() {
  chat_msg_state = CHAT_MSG_STATE{};
  // Nothing in the game switches the chat file on: the start-up environment does.
  const char* env = std::getenv("VELDRA_CHAT_LOG");
  chat_msg_state.chat_file = env && std::strcmp(env, "1") == 0 ? 1 : 0;
}

MODULE_RESET("chat link state", chat_msg_state_reset);

int32_t CALL_PENDING_COUNT = 0;

static const ModuleReset k_call_reset("call pending count", [] { CALL_PENDING_COUNT = 0; });
