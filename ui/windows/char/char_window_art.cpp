/*
 * Provides the drawing and rectangle helpers that the character and pet windows share. Pictures,
 * rectangles and buttons come from frames and commands of media files, and text is drawn after the
 * "~Z1" style code.
 */
#include "ui/windows/char/char_window_art.h"

#include <cstdio>

#include "base/game/system_media.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_manager.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"

WINDOW_RECT char_window_rect(int32_t frame, const WINDOW_RECT& fallback) {
  const WINDOW_RECT r = item_window_rect(frame);
  // An art frame with no width, where x1 is not beyond x0, counts as missing, and the fallback is
  // returned.
  return r.x1 > r.x0 ? r : fallback;
}

void char_window_picture(int32_t frame, int32_t x, int32_t y) { item_window_draw_frame(frame, x, y); }

void char_window_command(const char* file, int32_t n, int32_t x, int32_t y, uint32_t flags) {
  const int32_t handle = system_media_handle(file);
  char name[32];
  std::snprintf(name, sizeof name, "MainCommand%d", n);
  // The command runs only when there is a back buffer to draw on and the file has that command.
  if (screen_back && mda_has_command(handle, name)) mda_run_command(handle, name, x, y, screen_back, flags, 0, 0, 0);
}

void char_window_button(int32_t n, int32_t x, int32_t y) { char_window_command("system\\mapbutton.mda", n, x, y, 2); }

void char_window_text(int32_t x, int32_t y, const char* text) {
  if (!text || !text[0]) return;
  // Drawing "~Z1" to no target sets the style for the real draw that follows.
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(x, y, text, 1, screen_back);
}

bool char_window_current_rect(WINDOW_RECT* out) {
  int32_t r[4];
  uint32_t state = 0;
  // Fails when no window is current or when window_get_rect returns nonzero. The four numbers are
  // read as x0, y0, x1, y1.
  if (window_current_id < 0 || window_get_rect(window_current_id, r, &state, 0) != 0) return false;
  *out = WINDOW_RECT{r[0], r[1], r[2], r[3]};
  return true;
}
