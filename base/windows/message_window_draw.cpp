// The pop-up message window's draw callback: a frame tiled from the window frame pieces around
// the slot's text in yellow, closed once more than 3000 ms passed since it opened.
#include "base/game/frame_input.h"
#include "base/windows/message_box.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/img256/window_frame.h"
#include "graphics/pixel_ops/pixel_ops.h"

namespace {

constexpr uint32_t kTextYellow = 0xFFFF00;
constexpr int32_t kPiece = 8;

void piece(int32_t x, int32_t y, WindowFramePiece p) { img256_draw(x, y, &window_frame_images[p], screen_back); }

// n pieces across and m rows down between the corners; the centre piece fills the inside.
void tile_frame(int32_t x0, int32_t y0, int32_t w, int32_t h) {
  const int32_t n = w > 16 ? (w - 16) / kPiece : 0;
  const int32_t m = h > 20 ? (h - 20) / kPiece : 0;
  const int32_t right = x0 + kPiece + kPiece * n;
  piece(x0, y0, WINDOW_FRAME_TOP_LEFT);
  for (int32_t i = 0; i < n; ++i) piece(x0 + kPiece + kPiece * i, y0, WINDOW_FRAME_TOP);
  piece(right, y0, WINDOW_FRAME_TOP_RIGHT);
  for (int32_t j = 0; j < m; ++j) {
    const int32_t y = y0 + kPiece + kPiece * j;
    piece(x0, y, WINDOW_FRAME_LEFT);
    for (int32_t i = 0; i < n; ++i) piece(x0 + kPiece + kPiece * i, y, WINDOW_FRAME_CENTRE);
    piece(right, y, WINDOW_FRAME_RIGHT);
  }
  const int32_t bottom = y0 + h - 12;
  piece(x0, bottom, WINDOW_FRAME_BOTTOM_LEFT);
  for (int32_t i = 0; i < n; ++i) piece(x0 + kPiece + kPiece * i, bottom, WINDOW_FRAME_BOTTOM);
  piece(right, bottom, WINDOW_FRAME_BOTTOM_RIGHT);
}

}  // namespace

void message_window_draw() {
  const int32_t id = window_current_id;
  int32_t rect[4];
  uint32_t slot = 0;
  if (window_get_rect(id, rect, &slot, 1) != 0) return;
  // A slot that no longer names this window (freed, or taken by a newer pop-up) would leave an
  // invisible window that still takes input: close it.
  if (slot >= MESSAGE_SLOTS || !message_slots[slot].in_use ||
      static_cast<int32_t>(message_slots[slot].window_id) != id) {
    window_request_close(id);
    return;
  }
  MESSAGE_SLOT& s = message_slots[slot];
  if (screen_back) {
    tile_frame(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    font_set_table_color(0, pixel_ops.pack_rgb(kTextYellow));
    font_draw_text(0, 0, "~Z1", 1, screen_back);
    font_draw_text(rect[0] + 16, rect[1] + 16, s.text, 1, screen_back);
    font_set_table_color(0, system_colours[0]);
  }
  if (frame_input.frame_time - s.open_time > MESSAGE_WINDOW_MS) {
    s.in_use = 0;
    window_request_close(id);
  }
}
