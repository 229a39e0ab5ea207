// The message reader: the last private message the chat server sent, with reply, next and the
// two add buttons. Shown by the friend list's opener while messages wait.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/chat/friend_table.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/chat_input_state.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/cp936.h"
#include "social/chat_msg/chat_msg_state.h"
#include "social/chat_msg/friend_list.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/friend_list_window.h"

namespace {

// Picture 10 of the character window art: it is both the backdrop that draw paints and the art
// that char_window_rect sizes the window from when it opens.
constexpr int32_t kPicture = 10;
constexpr WINDOW_RECT kDefaultRect = {230, 150, 230 + 335, 150 + 305};

// Inclusive rectangles, with hover and pressed frames at the rectangle's corner.
struct READER_CONTROL {
  int32_t x0, y0, x1, y1, hover, pressed;
};
// A row's index is the hit that message_reader_hit returns and that act compares with the READER_
// constants, so the rows must stay in the order those constants give; the trailing comments name
// each row.
constexpr READER_CONTROL k_controls[] = {
    {254, 274, 316, 294, 49, 50},  // reply
    {295, 11, 322, 38, 1, 2},      // close
    {223, 85, 318, 106, 47, 48},   // next
    {132, 273, 227, 294, 31, 32},  // add as friend
    {13, 273, 108, 293, 33, 34},   // add as guest
};

// Next acts, and shows its hover or pressed look, only while CALL_PENDING_COUNT is positive.
bool waiting() { return CALL_PENDING_COUNT > 0; }

// Each call writes a NUL into the last byte of name, text and time in the shared last_message. A
// field the server filled to its end can then still be read as a C string. The returned reference
// aliases that shared state.
const CHAT_LAST_MESSAGE& message() {
  CHAT_LAST_MESSAGE& m = chat_msg_state.last_message;
  m.name[CHAT_LAST_NAME_SIZE - 1] = '\0';
  m.text[CHAT_LAST_TEXT_SIZE - 1] = '\0';
  m.time[CHAT_TIMESTAMP_SIZE - 1] = '\0';
  return m;
}

void close_reader() { window_close_self(WindowKind::MessageReader); }

// Runs only on a left release over a control; a hit of -1 never reaches it.
void act(int32_t hit) {
  switch (hit) {
    case READER_REPLY:
      message_reader_reply();
      hud_play_sound(HUD_SOUND_CLOSE);
      break;
    case READER_CLOSE:
      hud_play_sound(HUD_SOUND_OPEN);
      close_reader();
      break;
    case READER_NEXT:
      if (waiting()) {
        // Only asks the server for the next message. The reader shows whatever last_message holds
        // on its next draw.
        net_send_chat(MSG_CHAT_NEXT_MAIL, 0, nullptr, 0);
        hud_play_sound(HUD_SOUND_CLOSE);
      }
      break;
    case READER_ADD:
    case READER_ADD_GUEST:
      hud_play_sound(HUD_SOUND_CLOSE);
      // The second argument chooses the kind of add: 0 for the friend button, 1 for the guest
      // button, with the message's sender id as the target.
      friend_request_add(message().sender, hit == READER_ADD ? 0 : 1);
      break;
    default: break;
  }
}

}  // namespace

// Coordinates are relative to the window's corner and both edges are inclusive; the first matching
// row wins. For example, (300, 280) lies in 254..316 by 274..294, so it gives 0, the reply row.
int32_t message_reader_hit(int32_t x, int32_t y) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(k_controls)); ++i) {
    const READER_CONTROL& c = k_controls[i];
    if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) return i;
  }
  return -1;
}

// Hands the sender's id and name to friend_details before the entry window opens. The memset
// leaves the name NUL-terminated. wholeLength caps the copy at FRIEND_NAME_SIZE - 1 bytes without
// splitting a two-byte character.
void message_reader_reply() {
  const CHAT_LAST_MESSAGE& m = message();
  friend_details.id = m.sender;
  std::memset(friend_details.name, 0, sizeof friend_details.name);
  const std::string_view name(m.name);
  std::memcpy(friend_details.name, name.data(), plat::cp936::wholeLength(name, FRIEND_NAME_SIZE - 1));
  message_entry_window_open();
  // Removed, not requested: the hotkey calls this outside any window run, where a close request
  // would wait for a run that never takes it.
  window_close_kind(WindowKind::MessageReader, WindowCloseBy::Own);
}

// Resets the chat input state and asks the server for the next message before toggling, so the
// first draw can already show it.
void message_reader_open() {
  chat_input_state_reset();
  net_send_chat(MSG_CHAT_NEXT_MAIL, 0, nullptr, 0);
  window_toggle(WindowKind::MessageReader, char_window_rect(kPicture, kDefaultRect), message_reader_draw,
                message_reader_input, 0, 0);
}

// Draws nothing without a back buffer or a current window rect.
void message_reader_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  char_window_picture(kPicture, r.x0, r.y0);
  const CHAT_LAST_MESSAGE& m = message();
  char_window_text(r.x0 + 71, r.y0 + 55, m.name);
  char id[16];
  // Sixteen bytes hold any int32 in decimal: at most eleven characters plus the NUL.
  std::snprintf(id, sizeof id, "%d", static_cast<int32_t>(m.sender));
  char_window_text(r.x0 + 239, r.y0 + 55, id);
  char_window_text(r.x0 + 71, r.y0 + 88, m.time);
  if (emote_text && m.text[0]) {
    // The layout width of 264 matches the width given to the draw call below.
    plat::Rect laid{0, 0, 264, 600};
    emote_text->emote_text_layout(m.text, &laid, 0, nullptr, 0);
    emote_text->emote_text_draw_line(r.x0 + 34, r.y0 + 126, 264, 128, m.text);
    emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, 0.07f, screen_back, 0);
  }
}

void message_reader_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = message_reader_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  // Event 244 counts as pressed together with EVENT_LEFT_HELD, so either one shows a button's
  // pressed frame.
  const bool pressed = event == EVENT_LEFT_HELD || event == 244;
  if (hit >= 0 && (hit != READER_NEXT || waiting()) && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS || pressed)) {
    const READER_CONTROL& c = k_controls[hit];
    char_window_button(pressed ? c.pressed : c.hover, r.x0 + c.x0, r.y0 + c.y0);
  }
  // Dragging starts only when the hold is off every control, so holding a button never moves the
  // window.
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    act(hit);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    close_reader();
  }
  window_input_end();
}
