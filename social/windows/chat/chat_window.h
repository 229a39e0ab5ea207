// The separate chat window: a second top-level window beside the main one, drawn on 24-bit
// canvases, with the channel tabs, the System lines in an upper pane, the others in a lower pane,
// target picking, link clicks and four buttons.
#pragma once
#include <cstdint>
#include <memory>

#include "base/chat/chat_log.h"
#include "engine/emote/pixel_block.h"
#include "plat/canvas24.h"
#include "plat/platform.h"
#include "social/chat_log/chat_line_format.h"

constexpr int32_t CHAT_WINDOW_TABS = 10;
constexpr int32_t CHAT_PANE_LINES = 31;
constexpr int32_t CHAT_WINDOW_BACKGROUNDS = 5;
constexpr int32_t CHAT_BACK_W = 800, CHAT_BACK_H = 600, CHAT_BACKGROUND_W = 760;
constexpr int32_t CHAT_TAB_COLUMN = 40, CHAT_TAB_W = 38, CHAT_TAB_H = 17, CHAT_TAB_STEP = 19;
constexpr int32_t CHAT_LABEL_W = 38, CHAT_LABEL_H = 18;
constexpr int32_t CHAT_PANE_SPLIT = 220;  // System lines above, the rest below
constexpr int32_t CHAT_PANE_BOTTOM_ROOM = 25;
constexpr int32_t CHAT_CLICK_BOTTOM = 575;
constexpr uint32_t CHAT_WINDOW_UPDATE_MS = 100;
constexpr uint32_t CHAT_WINDOW_PLACE_RETRY_MS = 5000;
constexpr int32_t CHAT_WINDOW_UPPER = 0, CHAT_WINDOW_LOWER = 1;

// One shown line: where its label comes from, which ring entry it is (index and sequence number,
// so that a reused entry is never taken for the old line), where it stands and its measured height.
struct CHAT_PANE_LINE {
  int32_t tab_y;  // -1: no tab
  int32_t ring_index;
  uint64_t seq;
  int32_t y;
  int32_t height;
  CHAT_LINE line;
  char text[CHAT_LINE_FORMAT_SIZE];
};

struct CHAT_PANE {
  CHAT_PANE_LINE lines[CHAT_PANE_LINES];
  int32_t count;
};

struct CHAT_WINDOW {
  plat::WindowId window;
  plat::Rect main_rect, window_rect, client_rect;
  int32_t screen_w, screen_h;
  std::unique_ptr<plat::Canvas24> bitmap;      // the background image as loaded
  std::unique_ptr<plat::Canvas24> background;  // 760 x 600, the image as a pattern
  std::unique_ptr<plat::Canvas24> back;        // 800 x 600, everything composed here
  std::unique_ptr<plat::Canvas24> tabs;        // the tab column, apart from the back buffer
  // The background and the back buffer as the emote renderer blends against them.
  PIXEL_BLOCK24* background_block;
  PIXEL_BLOCK24* back_block;
  plat::CursorId cursor;  // from system/chat/chat_curor.ani; 0: the arrow
  uint8_t right_click, left_click, cursor_inside;
  plat::Point click_point, pointer;
  int32_t tab_y[CHAT_WINDOW_TABS];
  CHAT_PANE panes[2];
};

// The values beside the record, program-wide.
struct CHAT_WINDOW_VALUES {
  int32_t language;  // 0 English, the game's; rows 1 to 3 of the texts for the others
  uint8_t shown;
  uint8_t small_screen;
  uint8_t resized;
  uint8_t placing;        // our own move is under way
  uint8_t place_pending;  // the player moved or sized the window: place it again
  uint32_t player_moved;  // the frame time the player last moved or sized it
  uint8_t hold_seen;      // the ring's hold flag at the last update
  uint32_t last_update;
  int32_t background;  // 0..4
  plat::IWindowSystem::FrameMetrics frame;
};

extern CHAT_WINDOW_VALUES chat_window_values;
CHAT_WINDOW& chat_window_get();

// The texts by language (0 English, 1 Simplified Chinese, 2 Traditional Chinese, 3 Japanese), all
// in code page 936 as every game text is.
extern const char* const CHAT_WINDOW_TITLES[4];
extern const char* const CHAT_TARGET_NOTICES[4];
extern const char* const CHAT_TAB_LABELS[4][CHAT_WINDOW_TABS];
extern const uint32_t CHAT_TAB_COLOURS[CHAT_WINDOW_TABS];

// Creates the window hidden at start-up beside the main window: 0, or 0x80004005 when it cannot
// be made (logged once; the game runs on without it and later shows are refused).
int32_t chat_window_create(uintptr_t instance, int32_t language);
// Shows (non-zero) or hides the window; a screen narrower than 900 pixels never shows it.
void chat_window_show(int32_t shown);
// At game entry: shown when the full-screen switch is 0, else hidden (and the hidden flag set).
void chat_window_mode_apply();
// Shown while the game screen's chat-window-hidden flag is 0.
void chat_window_apply_mode();
// Once a frame from the game screen: placement, then at most every 100 ms the redraw.
void chat_window_update();
// The window's procedure.
int32_t chat_window_wndproc(const plat::Msg& m);
// The next of the five backgrounds (a double click); false with "bmp erro" or "bmp bitsPixel
// erro" shown when it cannot be used (the old one stays).
bool chat_window_next_background();
// The window's own resources released (at the program's end).
void chat_window_destroy();

// Parts of the update: the placement beside the main window (forced, or when the main window
// moved; true when it asked the window system for a move or a size), the background and tab
// canvases redrawn, and the panes filled from the ring back from its view cursor (records reused
// when ring index and sequence number match).
bool chat_window_place(bool forced);
void chat_window_compose_background();
void chat_window_draw_tabs();
void chat_window_fill_panes();
