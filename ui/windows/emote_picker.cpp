/*
 * The emote picker is a fixed 432 x 432 window at (184, 84) holding the 9 x 9 grid of 48-pixel
 * EMOTE_CELLS. Draw paints the frame and fill, highlights the cell under the mouse, and draws each
 * code centred in its cell. The laid-out sizes come from measure, which runs once after each
 * toggle resets g_measured. Input shows a hint for the hovered cell and, on left release, inserts
 * the code into the focused edit box. Right release or Escape closes the picker.
 */
#include "ui/windows/emote_picker.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/windows/game_edit.h"
#include "base/windows/hint_box.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "graphics/primitives/gfx16_lines.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

namespace {

constexpr int32_t kX = 184, kY = 84, kSize = 432;
constexpr int32_t kHoverColour = 5, kOutlineColour = 0;

// Each cell's laid-out size, measured once per opening: the codes never change.
struct CELL_SIZE {
  int32_t w, h;
};
CELL_SIZE g_sizes[EMOTE_CELL_COUNT];
bool g_measured = false;

void measure() {
  // Without an emote_text object the flag stays false, so measuring is tried again on the next
  // draw.
  if (g_measured || !emote_text) return;
  for (int32_t i = 0; i < EMOTE_CELL_COUNT; ++i) {
    // Each code is laid out in an 800 x 600 box, and its size is taken from the laid-out extents.
    plat::Rect laid{0, 0, 800, 600};
    emote_text->emote_text_layout(EMOTE_CELLS[i].code, &laid, 0, nullptr, 0);
    g_sizes[i] = {laid.right - laid.left, laid.bottom - laid.top};
  }
  g_measured = true;
}

void close_picker() { window_close_self(WindowKind::EmotePicker); }

}  // namespace

int32_t emote_cell_at(int32_t x, int32_t y) {
  for (int32_t i = 0; i < EMOTE_CELL_COUNT; ++i) {
    const EMOTE_CELL& c = EMOTE_CELLS[i];
    // The test is half-open. Example: (50, 100) falls in the cell at (48, 96), index 11, code
    // "#11".
    if (x >= c.x && x < c.x + EMOTE_CELL_SIZE && y >= c.y && y < c.y + EMOTE_CELL_SIZE) return i;
  }
  return -1;
}

void emote_hint_text(int32_t cell, char* out, size_t size) {
  if (cell < 0 || cell >= EMOTE_CELL_COUNT) {
    // An out-of-range cell gives an empty string when there is room for one.
    if (size) out[0] = '\0';
    return;
  }
  const char* code = EMOTE_CELLS[cell].code;
  // Example: cell 0 gives "#0##0#ESmile".
  std::snprintf(out, size, "%s%c%s%s%s", code, '#', code, "#E", EMOTE_NAMES[cell]);
}

void emote_picker_toggle() {
  int32_t& slot = window_slots[WindowKind::EmotePicker];
  // A slot of -2 becomes -1, and this toggle opens nothing.
  if (slot == -2) {
    slot = -1;
    return;
  }
  // Sizes are measured again on the next draw.
  g_measured = false;
  // The picker is announced only when the toggle reports true.
  if (window_toggle(WindowKind::EmotePicker, {kX, kY, kX + kSize, kY + kSize}, emote_picker_draw, emote_picker_input, 0,
                    0))
    item_window_say(true, "emote picker");
}

void emote_picker_draw() {
  if (!screen_back) return;
  draw_window_frame(kX, kY, kSize, kSize, screen_back);
  gfx16_fill_rect(kX + 2, kY + 2, kSize - 4, kSize - 4, pixel_ops.pack(75, 0, 61), screen_back);
  const int32_t hover = emote_cell_at(frame_input.raw_mouse_x - kX, frame_input.raw_mouse_y - kY);
  measure();
  for (int32_t i = 0; i < EMOTE_CELL_COUNT; ++i) {
    const EMOTE_CELL& c = EMOTE_CELLS[i];
    if (i == hover) {
      gfx16_fill_rect_blend(kX + 1 + c.x, kY + 1 + c.y, 45, 45, system_colours[kHoverColour], screen_back, 128);
      gfx16_draw_rect(kX + 2 + c.x, kY + 2 + c.y, 44, 44, system_colours[kOutlineColour], screen_back);
    }
    if (!emote_text) continue;
    // Centring example: a code 20 wide starts (48 - 20) / 2 = 14 pixels into its cell.
    const int32_t x = kX + c.x + (EMOTE_CELL_SIZE - g_sizes[i].w) / 2;
    const int32_t y = kY + c.y + (EMOTE_CELL_SIZE - g_sizes[i].h) / 2;
    emote_text->emote_text_draw_line(x, y, g_sizes[i].w, g_sizes[i].h, c.code);
  }
  if (emote_text) emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, 0.07f, screen_back, 0);
}

void emote_picker_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t cell = emote_cell_at(frame_input.raw_mouse_x - kX, frame_input.raw_mouse_y - kY);
  if (cell >= 0) {
    // The hint is drawn on every input pass while the mouse is over a cell.
    char hint[HINT_TEXT_MAX];
    emote_hint_text(cell, hint, sizeof hint);
    HINT_RECT box{0, 0, 100, 100};
    hint_box_draw(hint, &box, 1, -1, 0);
  }
  const uint8_t event = frame_input.event_code;
  if (event == EVENT_LEFT_RELEASE && cell >= 0) {
    // The code goes in only if some edit box has focus; the picker stays open either way.
    if (CEditBox* box = edit_list_find_focused()) box->insert_text(EMOTE_CELLS[cell].code);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    close_picker();
  }
  window_input_end();
}
