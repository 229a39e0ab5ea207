// The confirm box's modal handler: the macro question box with the stored question, and its
// answer run after the box is closed.
#include "social/macro/confirm_box_handler.h"

#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/confirm_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "engine/input/input.h"
#include "social/windows/macro_confirm_box.h"

namespace {

constexpr uint8_t kRightRelease = 248;

bool over_box(int32_t x, int32_t y) {
  return x >= MACRO_CONFIRM_X && x <= MACRO_CONFIRM_X + MACRO_CONFIRM_WIDTH && y >= MACRO_CONFIRM_Y &&
         y <= MACRO_CONFIRM_Y + MACRO_CONFIRM_HEIGHT;
}

}  // namespace

void confirm_box_handler() {
  const bool dismissed = frame_input.event_code == kRightRelease && over_box(frame_input.mouse_x, frame_input.mouse_y);
  const int32_t answer = macro_confirm_box(confirm_box.question);
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  input_clear_key();
  if (answer != 1 && answer != 0 && !dismissed) return;

  ConfirmCallback run;
  if (answer == 1) {
    run = std::move(confirm_box.yes);
  } else if (answer == 0) {
    run = std::move(confirm_box.no);
  } else {
    hud_play_sound(HUD_SOUND_CLOSE);
  }
  // Closed before the answer runs: the answer may open the next box.
  MODAL_BOX_HANDLER = nullptr;
  confirm_box_clear();
  if (window_activate_chat_line) window_activate_chat_line();
  if (run) run();
}
