// The player search window: find a player by id or name, then whisper, befriend or add as guest.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/state/core_state.h"
#include "base/windows/game_edit.h"
#include "plat/cp936.h"
#include "social/chat_msg/friend_list.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/social_window_kit.h"
#include "ui/windows/social_windows.h"

namespace {

constexpr int32_t kBackground = 13;
// Edit box rectangles relative to the window, with the name field above the id field.
constexpr CTL_RECT kNameRect = {77, 56, 189, 72}, kIdRect = {77, 89, 189, 105};
constexpr const char* k_races[] = {"Human", "Centaur", "Mage", "Borg"};

// The enum values are the hit ids stored in k_buttons.
enum : int32_t { CLOSE, SEARCH, WHISPER, ADD, GUEST };
constexpr SOCIAL_BUTTON k_buttons[] = {
    {{295, 11, 323, 39, CLOSE}, 1, 2, nullptr, -1, -1, 0},
    {{239, 70, 302, 91, SEARCH}, 27, 28, nullptr, -1, -1, 0},
    {{255, 239, 318, 260, WHISPER}, 35, 36, nullptr, -1, -1, 0},
    {{130, 238, 226, 260, ADD}, 31, 32, nullptr, -1, -1, 0},
    {{14, 238, 110, 260, GUEST}, 33, 34, nullptr, -1, -1, 0},
};

void act(int32_t hit) {
  const PLAYER_SEARCH_ROW row = player_search_row();
  switch (hit) {
    case CLOSE:
      social_window_click_sound(SOCIAL_SOUND_CLOSE);
      window_close_self(WindowKind::PlayerSearch);
      return;
    case SEARCH:
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // The field with the focus searches; clicking the button does not move the focus.
      if (search_id_edit.is_focused()) {
        search_id_edit.on_enter();
      } else if (search_name_edit.is_focused()) {
        search_name_edit.on_enter();
      }
      return;
    case WHISPER:
      // There is no whisper without a result (a negative id) and none to the player's own
      // character.
      if (row.id < 0 || static_cast<uint32_t>(row.id) == frame_input.own_char_id) return;
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      whisper_target_set(static_cast<uint32_t>(row.id), row.name, false);
      return;
    case ADD:
    case GUEST:
      // Both buttons send a friend request; Guest then sets that request's kind to 1.
      if (row.id < 0) return;
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      friend_request_add(static_cast<uint32_t>(row.id), 0);
      if (hit == GUEST) friend_request_set_kind(static_cast<uint32_t>(row.id), 1);
      return;
    default: return;
  }
}

}  // namespace

// Every close releases both edit fields, whatever closed the window.
void player_search_window_closed(WindowCloseBy) {
  edit_release(&search_name_edit);
  edit_release(&search_id_edit);
}

PLAYER_SEARCH_ROW player_search_row() {
  // The reply's record: id, the name's 16 bytes, rebirth and level (16-bit), race and sex.
  uint8_t b[sizeof player_search_result];
  // Unpacks the first seven words little-endian into bytes 0..27: byte k of word i lands at 4i +
  // k, so the word 0x00000102 gives bytes 02 01 00 00.
  for (size_t i = 0; i < 7; ++i)
    for (size_t k = 0; k < 4; ++k) b[4 * i + k] = static_cast<uint8_t>(player_search_result[i] >> (8 * k));
  PLAYER_SEARCH_ROW row{};
  row.id = static_cast<int32_t>(player_search_result[0]);
  const char* name = reinterpret_cast<const char*>(b + 4);
  // The name ends at its first NUL or after 16 bytes, and wholeLength trims the copy so that a
  // double-byte CP936 character is not split.
  const std::string_view text(name, strnlen(name, 16));
  std::memcpy(row.name, name, plat::cp936::wholeLength(text, 16));
  // Example: 0x05 and 0x00 in bytes 20 and 21 give rebirth 5.
  row.rebirth = static_cast<int16_t>(b[20] | b[21] << 8);
  row.level = static_cast<int16_t>(b[22] | b[23] << 8);
  row.race = b[24];
  row.sex = b[25];
  return row;
}

void player_search_window_open() {
  // A second open does nothing, so the fields keep their text and focus.
  if (window_slots[WindowKind::PlayerSearch] >= 0) return;
  edit_show_field_upper(&search_name_edit);
  edit_show_field_lower(&search_id_edit);
  // The name field starts with the focus.
  edit_activate(&search_name_edit);
  window_toggle(WindowKind::PlayerSearch, social_window_rect(kBackground), player_search_window_draw,
                player_search_window_input, 0, 0);
}

void player_search_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w)) return;
  char_window_picture(kBackground, w.x0, w.y0);
  social_window_draw_box(&search_name_edit, kNameRect, w);
  social_window_draw_box(&search_id_edit, kIdRect, w);
  const PLAYER_SEARCH_ROW row = player_search_row();
  // A negative id means no result, and only the two boxes are drawn.
  if (row.id < 0) return;
  char text[64];
  std::snprintf(text, sizeof text, " ID \xA3\xBA%d", row.id);
  char_window_text(w.x0 + 30, w.y0 + 124, text);
  std::snprintf(text, sizeof text, "Name: %s", row.name);
  char_window_text(w.x0 + 30, w.y0 + 140, text);
  // Example: rebirth 2 and level 35 show "Level: 2-35"; with rebirth 0 only the level shows.
  if (row.rebirth > 0) {
    std::snprintf(text, sizeof text, "Level: %d-%d", row.rebirth, row.level);
  } else {
    std::snprintf(text, sizeof text, "Level: %d", row.level);
  }
  char_window_text(w.x0 + 30, w.y0 + 156, text);
  // Race values of 4 and up show an empty word.
  std::snprintf(text, sizeof text, "Race: %s", row.race < 4 ? k_races[row.race] : "");
  char_window_text(w.x0 + 30, w.y0 + 172, text);
  std::snprintf(text, sizeof text, "Gender: %s", row.sex % 2 == 0 ? "Male" : "Female");
  char_window_text(w.x0 + 30, w.y0 + 188, text);
}

void player_search_window_input() {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  const int32_t hit = social_window_input_begin(w, k_buttons);
  if (frame_input.event_code == EVENT_LEFT_RELEASE) {
    // Both fields are given each left release before the button action, so SEARCH reads the focus
    // after the click has reached the fields.
    edit_activate_at(&search_name_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    edit_activate_at(&search_id_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit >= 0) act(hit);
  }
  // The slot check avoids a second close when CLOSE already closed the window this frame.
  if (social_window_close_event() && window_slots[WindowKind::PlayerSearch] >= 0)
    window_close_self(WindowKind::PlayerSearch);
  window_input_end();
}
