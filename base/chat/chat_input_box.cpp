/*
 * Holds the one chat line box, sets it up on each module reset and empties it at teardown, and
 * hands Enter on to the app's hook.
 */
#include "base/chat/chat_input_box.h"

#include "base/base_hooks.h"
#include "core/reset/module_resets.h"

CChatInputBox chat_input_box;

void chat_input_box_init() {
  chat_input_box.clear_text();
  chat_input_box.set_focused(false);
  chat_input_box.max_length = CHAT_LINE_MAX_LENGTH;
  chat_input_box.base_rect = CHAT_LINE_RECT;
}

void chat_input_box_destroy() { chat_input_box.clear_text(); }

namespace {
MODULE_RESET("chat input", chat_input_box_init);
}  // namespace

// Without a wired hook, Enter answers CTL_OK and does nothing else here.
int32_t CChatInputBox::on_enter() { return base_hooks.chat_line_entered ? base_hooks.chat_line_entered(this) : CTL_OK; }
