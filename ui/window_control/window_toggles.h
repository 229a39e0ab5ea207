// The openers and toggles of the in-game windows that the HUD, the hotkeys and the picks call,
// with the few words of those windows they read. Each window's own file defines its toggle; the
// two words no window owns (the pending trade request and the pending call count) are kept in
// window_toggle_words.cpp.
#pragma once
#include <cstdint>

#include "items/containers/item_offers.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_prices.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "items/windows/trade_window.h"
#include "ui/windows/system_menu.h"

// ---- character and pet windows ---------------------------------------------------------------
void attribute_window_toggle();
void pet_window_toggle();
void spell_list_window_toggle();
void char_stat_grid_toggle();
void title_window_toggle();
void pet_stat_grid_toggle();
void pet_command_menu_toggle();

// ---- bag, drops and stalls (items/bag and items/stall; the lock-mode flag is item_lock_mode) --

// ---- battle items, give, trade, stall browse -------------------------------------------------
// give_open_window, trade_request_start, the stall browse window's owner: items/give,
// items/trade and items/stall.
// trade_send_cancel (the trade window's own close is trade_close_window): items' offers.
// 1 while a trade request of ours waits for its answer.
extern uint8_t trade_request_pending;

// ---- mall and mail ---------------------------------------------------------------------------
void mall_toggle_window();
// The compose window's opener is items/handlers' mail_open_compose_window.
void mail_open_read_window();
// 1 while an unread mail waits.
extern uint8_t mail_new_waiting;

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

// ---- chat, friends (the panel's line count, hold flag and scrolling: social/chat_log) ---------
// How many calls wait for an answer.
extern int32_t CALL_PENDING_COUNT;

// ---- guild and macro -------------------------------------------------------------------------
void guild_window_toggle();
// How many applicants wait for the guild.
int32_t guild_get_applicant_count();
// 1 while the guild has news for the player.
extern uint8_t guild_notice_flag;

// The two words back to their start values (also part of the module resets).
void window_toggle_words_reset();
