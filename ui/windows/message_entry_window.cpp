// The message entry window (a private message to the chosen friend) and the group message
// window (one message to several friends, with the Vevo Riradod in the first bag page).
#include <cstring>
#include <string_view>
#include <vector>

#include "base/chat/chat_msg_send.h"
#include "base/game/frame_input.h"
#include "base/items/item_containers.h"
#include "base/state/group_message.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "plat/cp936.h"
#include "ui/window_control/window_colours.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/social_window_kit.h"
#include "ui/windows/social_windows.h"

// Index in the friends list of the group window's first row; the up and down buttons move it, and
// the module reset returns it to 0.
int32_t group_message_top = 0;

namespace {

constexpr int32_t kEntryBackground = 11, kGroupBackground = 15;
constexpr CTL_RECT kChatLineRect = {33, 57, 401, 73};
// The item id that must be in the first container page before the group window opens.
constexpr int32_t kGroupItem = 83040;
constexpr int32_t kGroupRows = 8, kGroupRowStep = 22;
constexpr const char* kNoItem = "There is no Vevo Riradod in the first pack!";
constexpr const char* kNoText = "Please enter the message!";

enum : int32_t { SEND = 0, CLOSE = 1, GROUP = 2 };
constexpr SOCIAL_BUTTON k_entry_buttons[] = {
    {{251, 83, 314, 104, SEND}, 27, 28, nullptr, -1, -1, 0},
    {{337, 83, 400, 104, CLOSE}, 29, 30, nullptr, -1, -1, 8},
    {{380, 26, 401, 47, GROUP}, 3, 4, nullptr, -1, -1, 8},
};
enum : int32_t { G_CLOSE = 0, G_SEND = 1, G_UP = 2, G_DOWN = 3, G_ROW = 100 };
constexpr SOCIAL_BUTTON k_group_buttons[] = {
    {{137, 10, 165, 38, G_CLOSE}, 1, 2, nullptr, -1, -1, 0},
    {{83, 233, 146, 254, G_SEND}, 27, 28, nullptr, -1, -1, 0},
    {{19, 232, 40, 253, G_UP}, 7, 8, nullptr, -1, -1, 0},
    {{43, 232, 64, 253, G_DOWN}, 9, 10, nullptr, -1, -1, 0},
};

MODULE_RESET("group message window", [] { group_message_top = 0; });

// Both windows list only display list 0, the friends tab.
const FRIEND_DISPLAY_LIST& friends() { return friend_display[0]; }

// The window id goes into both the slot and message_target; the close handler resets only the
// target, to -1.
void set_entry_slot(int32_t id) {
  window_slots[WindowKind::MessageEntry] = id;
  window_slots.message_target = id;
}

void close_entry() { window_close_self(WindowKind::MessageEntry); }

bool holds_group_item() {
  for (const ITEM_SLOT& s : item_containers().pages[0].slots)
    if (s.id == kGroupItem) return true;
  return false;
}

// out must hold size + 1 bytes, because a full field has no NUL and n can reach size; the callers
// pass buffers of FRIEND_NAME_SIZE + 1.
void name_text(const char* field, size_t size, char* out) {
  const std::string_view text(field, strnlen(field, size));
  const size_t n = plat::cp936::wholeLength(text, size);
  std::memcpy(out, field, n);
  out[n] = 0;
}

// The visible row k's display index, or -1 past the list or on a free row.
int32_t group_row(int32_t k) {
  // With group_message_top 3, row 2 reads entry 5, provided the list holds more than 5 entries and
  // entry 5 is in use.
  const int32_t i = group_message_top + k;
  if (k < 0 || k >= kGroupRows || i < 0 || i >= FRIEND_RECORDS || i >= friends().count) return -1;
  return friend_in_use(friends().entries[i]) ? i : -1;
}

int32_t group_row_at(int32_t x, int32_t y) {
  for (int32_t k = 0; k < kGroupRows; ++k)
    if (x >= 19 && x < 158 && y >= 51 + kGroupRowStep * k && y < 69 + kGroupRowStep * k) return k;
  return -1;
}

void send_group() {
  // Empty text stops here with a system message, before any friend is looked at.
  if (edit_get_text_width(&command_edit) <= 0) {
    show_system_message(kNoText, 0);
    return;
  }
  std::vector<uint32_t> ids;
  // Only flags below GROUP_MESSAGE_CANDIDATES are read, and a flagged entry must still be in use,
  // so freed entries drop out.
  for (int32_t i = 0; i < friends().count && i < GROUP_MESSAGE_CANDIDATES; ++i)
    if (group_message_flags[i] && friend_in_use(friends().entries[i])) ids.push_back(friends().entries[i].id);
  // Nobody chosen: nothing goes out and the window stays.
  if (ids.empty()) return;
  char text[1024] = {};
  // The text is cut to the 1,024-byte buffer.
  command_edit.get_text(text, sizeof text);
  chat_send_mail_multi(text, frame_input.own_char_id, ids.data(), static_cast<uint32_t>(ids.size()));
  // The window closes only after a send has gone out.
  window_close_self(WindowKind::GroupMessage);
}

void group_act(int32_t hit, int32_t row) {
  if (hit == G_CLOSE) {
    social_window_click_sound(SOCIAL_SOUND_CLOSE);
    window_close_self(WindowKind::GroupMessage);
  } else if (hit == G_SEND) {
    social_window_click_sound(SOCIAL_SOUND_BUTTON);
    send_group();
  } else if (hit == G_UP) {
    social_window_click_sound(SOCIAL_SOUND_SCROLL);
    if (group_message_top >= 1) --group_message_top;
  } else if (hit == G_DOWN) {
    social_window_click_sound(SOCIAL_SOUND_SCROLL);
    // The top stops at count minus 8: with 12 friends it reaches 4, showing entries 4 to 11; with
    // 8 or fewer it never moves.
    if (group_message_top < friends().count - kGroupRows) ++group_message_top;
  } else if (row >= 0) {
    const int32_t i = group_row(row);
    if (i < 0 || i >= GROUP_MESSAGE_CANDIDATES) return;
    group_message_flags[i] = group_message_flags[i] ? 0 : 1;
    // A nonzero limit check undoes the flag just set, so a friend past the limit cannot be chosen;
    // clearing a flag is never undone.
    if (check_group_message_limit() != 0) group_message_flags[i] = 0;
  }
}

}  // namespace

void message_entry_window_closed(WindowCloseBy) {
  window_slots.message_target = -1;
  edit_deactivate(&command_edit);
}

void message_entry_window_open() {
  if (window_slots[WindowKind::MessageEntry] >= 0) return;
  edit_show_chat_line(&command_edit);
  // This frame's key and event codes are cleared, so anything reading them later in the same frame
  // sees none.
  frame_input.key_code = 0;
  frame_input.event_code = 0;
  const WINDOW_RECT r = social_window_rect(kEntryBackground);
  set_entry_slot(window_add(r.x0, r.y0, r.x1, r.y1, message_entry_window_draw, message_entry_window_input, 0, 0));
  item_window_say(true, "message entry");
}

void message_entry_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w)) return;
  char_window_picture(kEntryBackground, w.x0, w.y0);
  char name[FRIEND_NAME_SIZE + 1];
  name_text(FRIEND_CHOSEN.name, sizeof FRIEND_CHOSEN.name, name);
  char_window_text(w.x0 + 132, w.y0 + 26, name);
  social_window_draw_box(&command_edit, kChatLineRect, w);
}

void message_entry_window_input() {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  const int32_t hit = social_window_input_begin(w, k_entry_buttons);
  if (frame_input.event_code == EVENT_LEFT_RELEASE) {
    // Every left release offers the click to the chat line, whether or not a button was hit.
    edit_activate_at(&command_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == SEND) {
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // Send runs the chat line's own enter handler.
      command_edit.on_enter();
    } else if (hit == CLOSE) {
      social_window_click_sound(SOCIAL_SOUND_CLOSE);
      close_entry();
    } else if (hit == GROUP) {
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // The group window checks for the item itself and shows a message when it is missing.
      group_message_window_open();
    }
  }
  if (social_window_close_event() && window_slots[WindowKind::MessageEntry] >= 0) close_entry();
  window_input_end();
}

void group_message_window_open() {
  // The item check comes first, so its message shows even when the group window is already open.
  if (!holds_group_item()) {
    show_system_message(kNoItem, 0);
    return;
  }
  if (window_slots[WindowKind::GroupMessage] >= 0) return;
  // This is reached only while the group window is closed, so the toggle opens it.
  window_toggle(WindowKind::GroupMessage, social_window_rect(kGroupBackground), group_message_window_draw,
                group_message_window_input, 0, 0);
}

void group_message_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w) || !screen_back) return;
  char_window_picture(kGroupBackground, w.x0, w.y0);
  const int32_t hovered = group_row_at(frame_input.raw_mouse_x - w.x0, frame_input.raw_mouse_y - w.y0);
  // The font colour is saved and restored around the rows, since each row sets it from the
  // friend's online flag.
  const uint16_t saved = font_get_color();
  for (int32_t k = 0; k < kGroupRows; ++k) {
    const int32_t i = group_row(k);
    if (i < 0) continue;
    const FRIEND_RECORD& f = friends().entries[i];
    const int32_t top = 51 + kGroupRowStep * k;
    // A hovered row draws a picture behind its name, and a flagged row gets a half-blended
    // selection fill.
    if (hovered == k) char_window_command("system\\mapbutton.mda", 0, w.x0 + 19, w.y0 + top, 128);
    if (i < GROUP_MESSAGE_CANDIDATES && group_message_flags[i])
      gfx16_fill_rect_blend(w.x0 + 19, w.y0 + top, 139, 18, window_colour(WINDOW_COLOUR_SELECTION), screen_back, 128);
    char name[FRIEND_NAME_SIZE + 1];
    name_text(f.name, sizeof f.name, name);
    font_set_color(window_colour(f.online ? WINDOW_COLOUR_ONLINE : WINDOW_COLOUR_ROW));
    char_window_text(w.x0 + 27, w.y0 + top + 1, name);
  }
  font_set_color(saved);
}

void group_message_window_input() {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  // The row is read before the buttons, but group_act gives the button hit priority.
  const int32_t row = group_row_at(frame_input.raw_mouse_x - w.x0, frame_input.raw_mouse_y - w.y0);
  const int32_t hit = social_window_input_begin(w, k_group_buttons);
  if (frame_input.event_code == EVENT_LEFT_RELEASE) group_act(hit, row);
  if (social_window_close_event() && window_slots[WindowKind::GroupMessage] >= 0)
    window_close_self(WindowKind::GroupMessage);
  window_input_end();
}
