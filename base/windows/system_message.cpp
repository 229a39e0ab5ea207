// The system message: a modal box that closes by itself after ten seconds, or a pop-up.
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/record_capture.h"
#include "base/windows/message_box.h"
#include "base/windows/message_box_frame.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/cp936.h"
#include "plat/tier0.h"

// Global on purpose: a system message opened from a handler inside another one moves the
// outer box's deadline too.
uint32_t system_message_deadline = 0;

void show_system_message(const char* text, uint8_t wait) {
  if (!text) return;
  // Without wait the text goes to the message window and the call returns at once; with wait the
  // call blocks in its own frame loop below.
  if (!wait) {
    message_window_open(text);
    return;
  }
  if (message_box_unseen(text)) return;
  const int32_t width = message_box_width(text);
  // The box is centred on x = 400: a box 200 wide starts at 300.
  const int32_t x = 400 - width / 2;
  // The screen is saved before the first draw so that each pass can restore it and draw the box
  // again over it.
  message_box_save_screen();
  message_box_draw(x, SYSTEM_MESSAGE_Y, width, text, screen_back);
  system_message_deadline = plat::tier0::msTime() + SYSTEM_MESSAGE_MS;
  // Clearing the keys first means a key pressed before the box appeared is not read while it
  // shows.
  input_clear_key();
  input_clear_keys();
  // Each pass runs a frame step, so handlers keep running meanwhile and a nested system message
  // can move the shared deadline.
  for (;;) {
    frame_step();
    message_box_restore_screen();
    message_box_draw(x, SYSTEM_MESSAGE_Y, width, text, screen_back);
    record_capture_frame();
    message_box_present();
    const bool dismissed = message_box_take_dismiss();
    // The deadline is read again on every pass because a nested call may have moved it; a
    // dismissal or a passed deadline ends the loop.
    if (system_message_deadline < plat::tier0::msTime() || dismissed) {
      frame_step();
      return;
    }
  }
}

void system_message_from_payload(const uint8_t* payload, size_t length) {
  if (!payload) return;
  // The payload is cut at its first NUL, then to what plat::cp936::fitLength allows within
  // MESSAGE_TEXT_SIZE - 1 bytes, which leaves room for the terminator.
  std::string_view text(reinterpret_cast<const char*>(payload), length);
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  text = text.substr(0, plat::cp936::fitLength(text, MESSAGE_TEXT_SIZE - 1));
  char buffer[MESSAGE_TEXT_SIZE];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  // Payload messages never wait: they always go to the message window.
  show_system_message(buffer, 0);
}

MODULE_RESET("system message", [] { system_message_deadline = 0; });
