// The text viewer: the details text of an item or pet that a chat link showed, in a window as tall
// as the text (at most 560 pixels). The first click closes it and gives the chat line the focus.
#include <algorithm>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/windows/game_edit.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "ui/window_control/text_viewer.h"
#include "ui/windows/char/char_window_art.h"

namespace {

constexpr int32_t kX0 = 350, kY0 = 150, kX1 = 502;
constexpr int32_t kMaxHeight = 560;
constexpr int32_t kBlack = 1;

// The tooltip text, terminated within its buffer.
const char* viewer_text() {
  // The last byte is forced to a terminator, so a full buffer still ends inside it.
  tip_state.text[TIP_TEXT_SIZE - 1] = '\0';
  return tip_state.text;
}

void text_viewer_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  draw_window_frame(r.x0, r.y0, w, h, screen_back);
  gfx16_fill_rect(r.x0 + 2, r.y0 + 2, w - 8, h - 8, system_colours[kBlack], screen_back);
  if (!emote_text) return;
  // The layout runs at the text width, 32 less than the window, before the line is drawn.
  plat::Rect laid{0, 0, w - 32, 600};
  emote_text->emote_text_layout(viewer_text(), &laid, 0, nullptr, 0);
  emote_text->emote_text_draw_line(r.x0 + 16, r.y0 + 16, w - 32, h - 32, viewer_text());
  emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, 0.07f, screen_back, 0);
}

void text_viewer_input() {
  WINDOW_RECT r{};
  if (window_input_begin(&r)) {
    const uint8_t event = frame_input.event_code;
    // Either release closes the viewer, and only these hand the focus to the chat line; Escape
    // does not.
    if (event == EVENT_LEFT_RELEASE || event == EVENT_RIGHT_RELEASE) {
      edit_activate(&chat_input_box);
      window_close_self(WindowKind::TextViewer);
    } else if (frame_input.scan_code == KEY_ESCAPE) {
      window_close_self(WindowKind::TextViewer);
    }
  }
  // This runs even when window_input_begin refuses: the frame's key, event and scan codes are
  // cleared, leaving none for any code that reads them later in this frame.
  input_clear_key();
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
}

}  // namespace

// The layout height plus the 16-pixel margins above and below, capped: 300 gives 332, 600 gives
// 560.
int32_t text_viewer_height(int32_t laid_out_height) { return std::min(laid_out_height + 32, kMaxHeight); }

void text_viewer_window_toggle() {
  // Already open: the toggle with no handlers closes it.
  if (window_slots[WindowKind::TextViewer] >= 0) {
    window_toggle(WindowKind::TextViewer, {}, nullptr, nullptr, 0, 0);
    return;
  }
  // This rectangle is the window's text area, 16 in from each side of 350..502 at top 150; without
  // the emote text it stays 450 tall and the window 482.
  plat::Rect laid{366, 166, 486, 616};
  if (emote_text) emote_text->emote_text_layout(viewer_text(), &laid, 0, nullptr, 0);
  const int32_t h = text_viewer_height(laid.bottom - laid.top);
  window_toggle(WindowKind::TextViewer, {kX0, kY0, kX1, kY0 + h}, text_viewer_draw, text_viewer_input, 0, 0);
}
