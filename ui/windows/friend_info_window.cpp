// The friend info window: the chosen friend's details and the actions on that friend.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/state/chat_input_state.h"
#include "plat/cp936.h"
#include "social/chat_msg/friend_list.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/social_window_kit.h"
#include "ui/windows/social_windows.h"

namespace {

// Background picture 14, which also sets the window rect.
constexpr int32_t kBackground = 14;
// Both are sent to the world link with the chosen friend's id and no payload.
constexpr uint32_t MSG_FRIEND_REMOVE = 0x30018, MSG_FRIEND_RECORD = 0x30019;
// Channel 2 becomes the chat line's channel when whispering; the notice line is logged to channel
// 7.
constexpr int32_t kWhisperChannel = 2, kNoticeChannel = 7;
// Takes the name, then the id.
constexpr const char* kWhisperSet = "#R The target to whisper is set to be: #N(#Y%s#N)#G%d";
// Indexed by (look / 2) % 4: looks 0 and 1 give Human, 2 and 3 Centaur, and 8 gives Human again.
constexpr const char* k_races[] = {"Human", "Centaur", "Mage", "Borg"};

// Each entry's id is the hit that act switches on: 0 closes, 1 removes, 3 whispers, 4 asks for the
// record, 5 opens the history, and 2, 6 and 7 set kinds 2, 0 and 1.
constexpr SOCIAL_BUTTON k_buttons[] = {
    {{313, 11, 341, 39, 0}, 1, 2, nullptr, -1, -1, 0},     {{263, 131, 326, 152, 1}, 31, 32, nullptr, -1, -1, 0},
    {{263, 161, 326, 182, 2}, 33, 34, nullptr, -1, -1, 0}, {{263, 191, 326, 212, 3}, 35, 36, nullptr, -1, -1, 0},
    {{263, 221, 326, 242, 4}, 37, 38, nullptr, -1, -1, 0}, {{244, 250, 340, 272, 5}, 39, 40, nullptr, -1, -1, 0},
    {{128, 250, 224, 272, 6}, 41, 42, nullptr, -1, -1, 0}, {{13, 250, 109, 272, 7}, 43, 44, nullptr, -1, -1, 0},
};

// A text field read to its end (a full field has no NUL), cut on a character boundary.
template <size_t N>
void field_text(const char (&field)[N], char (&out)[N + 1]) {
  // strnlen stops at N, so an unterminated full field is read to its end; the cut keeps whole
  // CP936 characters, and out has room for the NUL.
  const std::string_view text(field, strnlen(field, N));
  const size_t n = plat::cp936::wholeLength(text, N);
  std::memcpy(out, field, n);
  out[n] = 0;
}

void close_info() { window_close_self(WindowKind::FriendInfo); }

// The kind changes only when it differs; then the window closes.
void set_kind(int32_t kind) {
  // Picking the current kind does nothing: no sound, no request, and the window stays open.
  if (FRIEND_CHOSEN.kind == kind) return;
  social_window_click_sound(SOCIAL_SOUND_BUTTON);
  friend_request_set_kind(FRIEND_CHOSEN.id, kind);
  close_info();
}

void act(int32_t hit) {
  const FRIEND_RECORD& f = FRIEND_CHOSEN;
  switch (hit) {
    case 0:
      social_window_click_sound(SOCIAL_SOUND_CLOSE);
      close_info();
      return;
    case 1:
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // The remove request goes out and the window closes without waiting for a reply.
      net_send_world(MSG_FRIEND_REMOVE, static_cast<int32_t>(f.id), nullptr, 0);
      close_info();
      return;
    case 2: set_kind(2); return;
    case 3: {
      // Whispering to one's own character does nothing.
      if (f.id == frame_input.own_char_id) return;
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      char name[FRIEND_NAME_SIZE + 1];
      field_text(f.name, name);
      whisper_target_set(f.id, name, true);
      close_info();
      return;
    }
    case 4:
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // The record request leaves the window open.
      net_send_world(MSG_FRIEND_RECORD, static_cast<int32_t>(f.id), nullptr, 0);
      return;
    case 5:
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // The history opens over the info window, which stays open.
      msg_history_window_open();
      return;
    case 6: set_kind(0); return;
    case 7: set_kind(1); return;
    default: return;
  }
}

}  // namespace

// Sets the chat target's id, logs a notice line with the name and id, then stores the name in
// chat_input_state.
void whisper_target_set(uint32_t id, const char* name, bool whisper_channel) {
  chat_input_state.target_id = static_cast<int32_t>(id);
  // snprintf truncates a notice longer than 128 bytes.
  char line[128];
  std::snprintf(line, sizeof line, kWhisperSet, name, static_cast<int32_t>(id));
  chat_log_add(kNoticeChannel, 0, nullptr, line, 0);
  // The name field keeps whole characters and its NUL.
  const std::string_view text(name, std::strlen(name));
  // At most the field size minus one byte is copied, cut on a character boundary, so the zeroed
  // last byte stays a NUL.
  const size_t n = plat::cp936::wholeLength(text, sizeof chat_input_state.target_name - 1);
  // Zeroing first clears any tail left by a longer previous name.
  std::memset(chat_input_state.target_name, 0, sizeof chat_input_state.target_name);
  std::memcpy(chat_input_state.target_name, name, n);
  if (whisper_channel) chat_input_state.channel = kWhisperChannel;
}

// A negative look gives an empty string.
const char* friend_race_name(int32_t look) { return look < 0 ? "" : k_races[(look / 2) % 4]; }

void friend_info_window_open() {
  // Open only; a second call leaves the open window as it is.
  if (window_slots[WindowKind::FriendInfo] >= 0) return;
  window_toggle(WindowKind::FriendInfo, social_window_rect(kBackground), friend_info_window_draw,
                friend_info_window_input, 0, 0);
}

void friend_info_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w)) return;
  const FRIEND_RECORD& f = FRIEND_CHOSEN;
  char_window_picture(kBackground, w.x0, w.y0);
  // A look number the head file lacks draws no head (and no error box).
  char_window_command("system\\head.mda", static_cast<int32_t>(f.appearance), w.x0 + 264, w.y0 + 54, 4);
  char text[64];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(f.id));
  char_window_text(w.x0 + 73, w.y0 + 64, text);
  // With a positive number, "number-level" is shown at x 200; otherwise only the level is shown at
  // x 210.
  if (f.number > 0) {
    std::snprintf(text, sizeof text, "%d-%d", f.number, f.level);
    char_window_text(w.x0 + 200, w.y0 + 64, text);
  } else {
    std::snprintf(text, sizeof text, "%d", f.level);
    char_window_text(w.x0 + 210, w.y0 + 64, text);
  }
  char name[FRIEND_NAME_SIZE + 1];
  char line2[FRIEND_LINE2_SIZE + 1];
  char line3[FRIEND_LINE3_SIZE + 1];
  field_text(f.name, name);
  field_text(f.line2, line2);
  field_text(f.line3, line3);
  char_window_text(w.x0 + 73, w.y0 + 94, name);
  char_window_text(w.x0 + 73, w.y0 + 124, line2);
  char_window_text(w.x0 + 73, w.y0 + 154, line3);
  char_window_text(w.x0 + 73, w.y0 + 184, friend_race_name(static_cast<int32_t>(f.appearance)));
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(f.relation_points));
  char_window_text(w.x0 + 193, w.y0 + 184, text);
  char_window_text(w.x0 + 73, w.y0 + 214, friend_relation_title(f.relation_kind, f.relation_points));
}

void friend_info_window_input() {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  const int32_t hit = social_window_input_begin(w, k_buttons);
  // Actions run only on left release over a button.
  if (frame_input.event_code == EVENT_LEFT_RELEASE && hit >= 0) act(hit);
  // The slot check skips the close when an action on this frame has already closed the window.
  if (social_window_close_event() && window_slots[WindowKind::FriendInfo] >= 0) close_info();
  window_input_end();
}
