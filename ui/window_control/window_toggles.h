// The openers and toggles of the in-game windows that the HUD, the hotkeys and the picks call,
// with the few words of those windows they read. Each window's own file defines its toggle; the
// word no window owns (the pending trade request) is kept in window_toggle_words.cpp.
#pragma once
#include <cstdint>

#include "ui/windows/system_menu.h"

// ---- character and pet windows ---------------------------------------------------------------
void attribute_window_toggle();
void pet_window_toggle();
void spell_list_window_toggle();
void char_stat_grid_toggle();
void title_window_toggle();
void pet_stat_grid_toggle();
void pet_command_menu_toggle();

// ---- trade ----------------------------------------------------------------------------------
// The item windows (bag, battle items, give, trade, stalls, mall, mail) are the items layer's:
// ui opens and closes them by their kind (base/windows/window_kinds.h).
// 1 while a trade request of ours waits for its answer.
extern uint8_t trade_request_pending;

// ---- missions, small windows, maps, party, chat log, help ------------------------------------
void party_window_toggle();
void mission_window_toggle();
void settings_window_toggle();
void friend_list_toggle();
void chat_log_window_toggle();
void emote_picker_toggle();
void chat_channel_menu_toggle();
void world_map_window_toggle();
void area_map_window_toggle();
void help_window_toggle();
void message_entry_window_open();
// Opens the chat panel (window id 1 on the normal list).
void chat_panel_open();
// system_menu_window_open: ui/windows/system_menu.h.

// The call count (CALL_PENDING_COUNT): social/chat_msg/chat_msg_state.h; the guild's notice flag
// and window: social/guild/guild_state.h and social/windows/guild_windows.h.

// The trade request word back to its start value (also part of the module resets).
void window_toggle_words_reset();
