// The chat window's geometry as pure functions: its size at creation, its place beside the main
// window, and the button under the pointer.
#pragma once
#include <cstdint>

#include "plat/types.h"

constexpr int32_t CHAT_WINDOW_TEXT_W = 220;  // the client width asked for
// The narrowest client: the tab column and the four buttons, whatever room there is.
constexpr int32_t CHAT_WINDOW_MIN_W = 112;
constexpr int32_t CHAT_WINDOW_MAX_W = 760;  // the background's width
constexpr int32_t CHAT_WINDOW_CLIENT_H = 600;
constexpr int32_t CHAT_WINDOW_SMALL_SCREEN = 900;
constexpr int32_t CHAT_WINDOW_EDGE_ROOM = 100;
constexpr int32_t CHAT_BUTTON_Y = 576;
constexpr int32_t CHAT_BUTTON_X[4] = {16, 40, 64, 88};

struct CHAT_WINDOW_FRAME {
  int32_t frame_w, frame_h, caption;
};

// The outer rectangle the window is created with: to the right of the main window, 220 wide
// (less when the screen has no room, but at least the narrowest client) plus the frames; caption
// + 600 + frames high.
plat::Rect chat_window_initial_rect(const plat::Rect& main, int32_t screen_w, const CHAT_WINDOW_FRAME& f);

struct CHAT_WINDOW_PLACE {
  plat::Rect rect;
  bool resized;  // a clamp to the screen changed the width
};
// Beside the main window at its top: on the right when the main window hugs the screen's left
// edge, or has room on its right while the chat window stands right of the middle; else on the
// left. The width is kept unless the screen's edge cuts it, down to min_w (outer): with less room
// the window keeps min_w against the screen's edge, over the main window's.
CHAT_WINDOW_PLACE chat_window_placement(const plat::Rect& main, const plat::Rect& own, int32_t screen_w,
                                        const CHAT_WINDOW_FRAME& f, int32_t min_w);

// The button under the pointer (client coordinates): 0 to 3, or -1.
int32_t chat_window_hovered_button(int32_t x, int32_t y);
