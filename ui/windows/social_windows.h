// The chat log, message history, friend info, message entry, group message and player search
// windows. chat_log_window_toggle and message_entry_window_open: ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

#include "base/chat/friend_table.h"
#include "base/windows/window_kinds.h"

// The chosen friend the friend info and message entry windows show: the friend list's details
// record, and the row it was chosen from (a shown row, 0..13, -1 none).
inline FRIEND_RECORD& FRIEND_CHOSEN = friend_details;
inline int32_t& FRIEND_ROW = friend_selected;

// The group message list's first shown row.
extern int32_t group_message_top;

// Every close: no private-message target, the chat-line field deactivated.
void message_entry_window_closed(WindowCloseBy by);

void msg_history_window_open();
void friend_info_window_open();
void group_message_window_open();
void player_search_window_open();
// Every close: both fields released (their text cleared).
void player_search_window_closed(WindowCloseBy by);

// The found player of the last search, read from the reply's seven words; id -1 none.
struct PLAYER_SEARCH_ROW {
  int32_t id;
  char name[17];  // up to 16 bytes, cut on a character boundary
  int16_t rebirth, level;
  uint8_t race, sex;
};
PLAYER_SEARCH_ROW player_search_row();

// The whisper target set to the character, told on the notice channel; the input channel
// becomes Whisper when asked.
void whisper_target_set(uint32_t id, const char* name, bool whisper_channel);

// The friend info window's race word: "Human", "Centaur", "Mage", "Borg" by the look number / 2
// modulo 4; "" for a negative number.
const char* friend_race_name(int32_t look);

void chat_log_window_draw();
void chat_log_window_input();
void msg_history_window_draw();
void msg_history_window_input();
void friend_info_window_draw();
void friend_info_window_input();
void message_entry_window_draw();
void message_entry_window_input();
void group_message_window_draw();
void group_message_window_input();
void player_search_window_draw();
void player_search_window_input();
