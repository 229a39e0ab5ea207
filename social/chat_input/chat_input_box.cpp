/*
 * Holds the one chat input box and its Enter handler. A module reset named "chat input" empties
 * the box, unfocuses it and restores its length limit.
 */
#include "social/chat_input/chat_input_box.h"

#include "core/reset/module_resets.h"

CChatInputBox chat_input_box;

namespace {
void chat_input_reset() {
  chat_input_box.clear_text();
  chat_input_box.set_focused(false);
  chat_input_box.max_length = CHAT_LINE_MAX_LENGTH;
}
const ModuleReset k_reset("chat input", chat_input_reset);
}  // namespace

int32_t CChatInputBox::on_enter() { return chat_input_on_line(this); }

int32_t chat_input_on_line(CChatInputBox* box) {
  if (box) box->clear_text();
  return CTL_OK;
}
