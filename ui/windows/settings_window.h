// The settings window: display mode, music and sound, the music volume, the on/off words of the
// settings record, the web pages and a way back to the system menu. It edits the live record;
// OK keeps and saves it, every other way out puts back the copy taken at opening. Its toggle,
// settings_window_toggle, is in ui/window_control/window_toggles.h; its hovered spot is
// window_slots.settings_hover.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"
#include "core/settings/settings.h"

constexpr const char* SETTINGS_HOME_PAGE = "http://www.veldra.example/";
constexpr const char* SETTINGS_FORUM_PAGE = "http://forum.veldra.example/";
constexpr const char* SETTINGS_RESTART_TEXT = "record set is changed, please restart";

enum SettingsSpot : int32_t {
  SPOT_WINDOWED = 0,
  SPOT_FULL_SCREEN = 1,
  SPOT_MUSIC = 2,
  SPOT_EFFECTS = 3,
  SPOT_RECORD_PLAY = 4,
  SPOT_UNUSED = 7,
  SPOT_LAST_OPTION = 15,
  SPOT_VOLUME_DOWN = 17,
  SPOT_VOLUME_UP = 18,
  SPOT_OK = 19,
  SPOT_HOME = 20,
  SPOT_FORUM = 21,
  SPOT_MENU = 22,
  SPOT_CLOSE = 23,
};

struct SETTINGS_WINDOW_STATE {
  SETTINGS_RECORD saved;  // the live record as the window found it; OK makes it the record it keeps
  uint8_t macro_reset;    // 1: OK also clears the server's macro event mask
};
extern SETTINGS_WINDOW_STATE settings_window;

// Makes the running client follow the live record: music and effects by their words, then the
// option block to both servers (unless told not to) and the chat window's mode.
void settings_reapply(bool send_options = true);
// Music on plays the current music (loop, full volume), off stops it.
void settings_play_music(bool on);
// Effects on restart the near ambient sounds, off stop every effect channel.
void settings_play_effects(bool on);
// The spot under the point relative to the window, the first in spot order; -1 none.
int32_t settings_spot_at(int32_t x, int32_t y);
void settings_window_draw();
void settings_window_input();
// Closed by any road: no hovered spot, and the copy put back and followed again (after OK the copy
// is the kept record).
void settings_window_closed(WindowCloseBy by);
