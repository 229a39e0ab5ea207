/*
 * Draws a hover hint. It places the caller's rectangle against the mouse and takes its width and
 * height from the emote text layout. It then fills a translucent box inside a window frame,
 * optionally plays an icon command, and lays out and flushes the text. The final place and size
 * are written back into the caller's rectangle.
 */
#include "base/windows/hint_box.h"

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/windows/message_box_frame.h"
#include "base/windows/system_colours.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/window_frame.h"
#include "plat/types.h"

namespace {
constexpr int kBoxColour = 18;
constexpr int kBoxLevel = 128;
constexpr float kEmoteSpeed = 0.07f;
}  // namespace

void hint_box_draw(const char* text, HINT_RECT* rect, uint8_t follow_mouse, int32_t icon_object, int32_t icon_frame) {
  // strnlen stops at HINT_TEXT_MAX + 1 bytes, so an overlong text is rejected without scanning it
  // to its end.
  if (!text || !rect || text[0] == 0 || strnlen(text, HINT_TEXT_MAX + 1) > HINT_TEXT_MAX) return;
  if (follow_mouse) rect->x += frame_input.raw_mouse_x;
  // The y uses the height passed in, before the layout below replaces rect->h.
  rect->y = frame_input.raw_mouse_y - rect->h;
  if (!emote_text || !screen_back) return;

  plat::Rect measured{rect->x, rect->y, rect->x + rect->w, rect->y + rect->h};
  emote_text->emote_text_layout(text, &measured, 0, nullptr, 0);
  rect->w = measured.right - measured.left;
  rect->h = measured.bottom - measured.top;

  // The fill is inset 2 pixels on each side, inside the frame drawn next.
  message_box_fill(rect->x + 2, rect->y + 2, rect->w - 4, rect->h - 4, system_colours[kBoxColour], screen_back,
                   kBoxLevel);
  draw_window_frame(rect->x, rect->y, rect->w, rect->h, screen_back);

  int32_t text_y = rect->y + 10;
  if (icon_object >= 0) {
    char command[32];
    std::snprintf(command, sizeof command, "MainCommand%d", icon_frame);
    // A frame number the file lacks draws nothing rather than opening the interpreter's box.
    if (mda_has_command(icon_object, command)) {
      mda_run_command(icon_object, command, rect->x + 16, rect->y + 16, screen_back, 0, 0, 0, 0);
    }
    text_y = rect->y + 46;
  }
  emote_text->emote_text_draw_line(rect->x + 8, text_y, rect->w - 16, rect->h - 16, text);
  emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
}
