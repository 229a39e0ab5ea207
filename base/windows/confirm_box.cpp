/*
 * Holds the single confirm box's question and its two answer callbacks. Opening stores them and
 * installs the modal handler from the base hooks; clearing empties all three but leaves the
 * handler as it is.
 */
#include "base/windows/confirm_box.h"

#include "base/base_hooks.h"
#include "base/common/text_field.h"
#include "base/windows/modal_box.h"
#include "core/reset/module_resets.h"

CONFIRM_BOX confirm_box;

void confirm_box_clear() {
  confirm_box.question[0] = 0;
  confirm_box.yes = nullptr;
  confirm_box.no = nullptr;
}

void confirm_box_open(const char* question, ConfirmCallback yes, ConfirmCallback no) {
  // A null question is stored as an empty one.
  text_field_set(confirm_box.question, question ? question : "");
  confirm_box.yes = std::move(yes);
  confirm_box.no = std::move(no);
  MODAL_BOX_HANDLER = base_hooks.confirm_box_modal;
}

MODULE_RESET("confirm box", confirm_box_clear);
