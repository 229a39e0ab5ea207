/*
 * Computes the chat window's outer rectangles from the main window, the screen width and the frame
 * sizes, and maps client points to the four buttons, keeping no state of its own.
 */
#include "social/windows/chat/chat_window_layout.h"

#include <algorithm>

plat::Rect chat_window_initial_rect(const plat::Rect& main, int32_t screen_w, const CHAT_WINDOW_FRAME& f) {
  // Example: screen 1024, main.right 800, frame_w 4: room is 216, so the width is min(228, 216) =
  // 216, never below 112 + 8 = 120.
  const int32_t room = screen_w - main.right - 2 * f.frame_w;
  // A main window touching the screen's right edge leaves no room: the placement moves it.
  const int32_t width = std::max(std::min(CHAT_WINDOW_TEXT_W + 2 * f.frame_w, room), CHAT_WINDOW_MIN_W + 2 * f.frame_w);
  const int32_t height = f.caption + CHAT_WINDOW_CLIENT_H + 2 * f.frame_h;
  return plat::Rect{main.right, main.top, main.right + width, main.top + height};
}

CHAT_WINDOW_PLACE chat_window_placement(const plat::Rect& main, const plat::Rect& own, int32_t screen_w,
                                        const CHAT_WINDOW_FRAME& f, int32_t min_w) {
  const int32_t width = own.width(), height = own.height();
  const bool hugs_left = main.left <= CHAT_WINDOW_EDGE_ROOM + 2 * f.frame_w;
  const bool room_right = main.right < screen_w - CHAT_WINDOW_EDGE_ROOM && own.left > screen_w / 2;
  CHAT_WINDOW_PLACE p{{0, main.top, 0, main.top + height}, false};
  if (hugs_left || room_right) {
    p.rect.left = main.right;
    p.rect.right = std::min(main.right + width, screen_w);
    // Example: main.right 950, screen 1024, min_w 120: right is 1024 and the width 74, so left
    // moves to 904 over the main window and resized is set.
    if (p.rect.width() < min_w) p.rect.left = p.rect.right - min_w;
  } else {
    p.rect.right = main.left;
    p.rect.left = std::max(main.left - width, 0);
    if (p.rect.width() < min_w) p.rect.right = p.rect.left + min_w;
  }
  p.resized = p.rect.width() != width;
  return p;
}

int32_t chat_window_hovered_button(int32_t x, int32_t y) {
  // The buttons span x 17 to 109 from y 576 down; x 17 to 39 gives button 0.
  if (y < CHAT_BUTTON_Y || x < CHAT_BUTTON_X[0] + 1 || x > 109) return -1;
  if (x < CHAT_BUTTON_X[1]) return 0;
  if (x < CHAT_BUTTON_X[2]) return 1;
  if (x < CHAT_BUTTON_X[3]) return 2;
  return 3;
}
