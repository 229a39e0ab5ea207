// The guild's windows: the info window and the management window (in-game windows), and the
// directory and position dialogs that the server's macro commands open on the modal slot.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

struct GUILD_WINDOW_STATE {
  int32_t notice_top;       // the info window's first notice line
  int32_t message_top;      // the directory dialog's first message line
  int32_t position_choice;  // the position dialog's choice, -1 none
};
extern GUILD_WINDOW_STATE guild_windows;

// Opens (sending 0x100006) or closes the info window.
void guild_window_toggle();
// Opens (lowering the HUD's guild notice flag) or closes the management window.
void guild_manage_window_toggle();
bool guild_manage_window_is_open();
// Closes the management window when it is open.
void guild_manage_window_close();
// Every close of the info window: its notice back to the first line.
void guild_info_window_closed(WindowCloseBy by);

void guild_info_window_draw();
void guild_info_window_input();
void guild_manage_window_draw();
void guild_manage_window_input();

// The modal dialogs: opening installs them, the handlers run one frame each.
void guild_directory_dialog_open();
void guild_position_dialog_open();
// Closes the position dialog when it is the open modal.
void guild_position_dialog_close();
void guild_directory_dialog();
void guild_position_dialog();

// The windows' rectangles (x1 and y1 exclusive) and their dialogs' origins.
constexpr int32_t GUILD_INFO_X = 40, GUILD_INFO_Y = 60;
constexpr int32_t GUILD_MANAGE_X = 340, GUILD_MANAGE_Y = 80;
constexpr int32_t GUILD_DIRECTORY_X = 190, GUILD_DIRECTORY_Y = 110;
constexpr int32_t GUILD_POSITION_X = 165, GUILD_POSITION_Y = 120;
