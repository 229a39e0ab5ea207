// The in-game chat panel and the channel view: both count the lines that fit back from their
// cursor, then draw them bottom-up through the software emote path and one flush.
#include "social/windows/chat_panel.h"

#include <array>
#include <cstring>

#include "base/chat/chat_log.h"
#include "base/common/outlined_text.h"
#include "base/common/ui_palette.h"
#include "base/game/frame_input.h"
#include "base/windows/message_box_frame.h"
#include "base/windows/panel_origins.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "graphics/primitives/gfx16_lines.h"
#include "social/chat_log/chat_line_format.h"
#include "social/chat_log/chat_text_measure.h"

int32_t chat_panel_rect[4] = {};
MODULE_RESET("chat panel rectangle", [] {
  for (int32_t& v : chat_panel_rect) v = 0;
});

namespace {

constexpr float kEmoteSpeed = 0.07f;
constexpr int32_t kLabelColumn = 40;  // text starts this far right of the panel's left edge
constexpr int32_t kLabelW = 38, kLabelH = 16;
constexpr int kPanelAlpha = 128, kHeldAlpha = 60, kStripeAlpha = 30;
constexpr int32_t kPageLines = 6;
constexpr int32_t kViewStripeW = 358;

// One line to draw: where it comes from (ring or view index) and its text.
struct Shown {
  const CHAT_LINE* line;
  int32_t index;
};
std::array<Shown, CHAT_LOG_LINES> g_shown;

uint16_t view_colour(int32_t channel) {
  switch (channel) {
    case 0: return ui_colour(UiColour::Local);
    case 1: return ui_colour(UiColour::Party);
    case 2: return ui_colour(UiColour::Stripe);
    case 3: return ui_colour(UiColour::Guild);
    case 4: return ui_colour(UiColour::Trade);
    case 5: return ui_colour(UiColour::World);
    default: return ui_colour(UiColour::System);
  }
}

// The box's inner fill takes the channel's colour.
void draw_label(int32_t x, int32_t y, const char* label, int32_t channel) {
  gfx16_fill_rect(x, y, kLabelW, kLabelH, system_colours[1], screen_back);
  gfx16_fill_rect(x + 1, y + 1, kLabelW - 2, kLabelH - 2, view_colour(channel), screen_back);
  gfx16_draw_rect(x, y, kLabelW, kLabelH, system_colours[0], screen_back);
  font_set_color(system_colours[0]);
  font_draw_text(x + (std::strlen(label) < 6 ? 6 : 1), y + 1, label, 1, screen_back);
}

// The lines gathered newest first, drawn bottom-up from bottom: text at text_x in text_w, a
// stripe on even indexes, labels (panel) or channel colours (view).
void draw_shown(int32_t count, int32_t left, int32_t bottom, int32_t text_x, int32_t text_w, int32_t stripe_w,
                ChatFormatStyle style) {
  int32_t y = bottom;
  for (int32_t k = 0; k < count; ++k) {
    char text[CHAT_LINE_FORMAT_SIZE];
    const char* label = chat_line_format(*g_shown[k].line, style, text, sizeof text);
    const int32_t h = chat_text_height(text, text_x, y, text_w);
    y -= h;
    if (g_shown[k].index % 2 == 0)
      message_box_fill(left, y, stripe_w, h, ui_colour(UiColour::Stripe), screen_back, kStripeAlpha);
    if (style == ChatFormatStyle::Panel) {
      if (label) draw_label(left, y, label, g_shown[k].line->channel);
    } else {
      font_set_color(view_colour(g_shown[k].line->channel));
    }
    emote_text->emote_text_draw_line(text_x, y, text_w, h, text);
  }
  emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
  font_set_color(system_colours[0]);
}

// The heights of the view's lines back from cursor to start until they reach limit; the count
// of lines that fit, gathered newest first.
int32_t gather_view(int32_t cursor, int32_t limit) {
  const CHAT_CHANNEL_VIEW& v = chat_channel_view;
  int32_t sum = 0, n = 0;
  for (int32_t i = cursor; i > v.start;) {
    --i;
    char text[CHAT_LINE_FORMAT_SIZE];
    chat_line_format(v.lines[i], ChatFormatStyle::View, text, sizeof text);
    const int32_t h = chat_text_height(text, 0, 0, CHAT_VIEW_W);
    if (sum + h >= limit) break;
    sum += h;
    g_shown[n++] = Shown{&v.lines[i], i};
  }
  return n;
}

}  // namespace

void chat_panel_draw() {
  int32_t rect[4];
  if (!emote_text || !screen_back || window_get_rect(CHAT_PANEL_WINDOW_ID, rect, nullptr, 0) != 0) return;
  const int32_t left = rect[0], top = rect[1], width = rect[2] - rect[0], height = rect[3] - rect[1];
  // Text runs 40 pixels past the rectangle: the fill is widened to cover it.
  if (chat_panel_hold)
    message_box_fill(left, top, width + kLabelColumn, height, ui_colour(UiColour::System), screen_back, kHeldAlpha);
  else message_box_fill(left, top, width + kLabelColumn, height, ui_colour(UiColour::Panel), screen_back, kPanelAlpha);

  int32_t sum = 0, n = 0;
  for (int32_t i = chat_log.view; i != chat_log.tail;) {
    i = chat_log_prev(i);
    char text[CHAT_LINE_FORMAT_SIZE];
    chat_line_format(chat_log.lines[i], ChatFormatStyle::Panel, text, sizeof text);
    const int32_t h = chat_text_height(text, left + kLabelColumn, top, width);
    if (sum + h >= height) break;
    sum += h;
    g_shown[n++] = Shown{&chat_log.lines[i], i};
  }
  draw_shown(n, left, rect[3], left + kLabelColumn, width, width + kLabelColumn, ChatFormatStyle::Panel);
}

void chat_panel_hint() {
  int32_t rect[4];
  if (window_get_rect(CHAT_PANEL_WINDOW_ID, rect, nullptr, 0) != 0) return;
  if (window_drag.id == CHAT_PANEL_WINDOW_ID) return;
  if (!frame_input.ctrl_down) {
    const uint8_t ev = frame_input.event_code;
    if ((ev == 0 || ev == CHAT_EVENT_HOVER) && screen_back)
      draw_outlined_text(rect[0], rect[1] - 15, ui_colour(UiColour::Hint), CHAT_PANEL_HINT);
  } else {
    if (frame_input.event_code == CHAT_EVENT_DRAG)
      window_drag_start(CHAT_PANEL_WINDOW_ID, 0, frame_input.mouse_x - rect[0], frame_input.mouse_y - rect[1]);
    input_clear_key();
    frame_input.event_code = 0;
  }
  std::memcpy(chat_panel_rect, rect, sizeof chat_panel_rect);
}

void chat_log_panel_draw() {
  if (!emote_text || !screen_back) return;
  const int32_t x = chat_log_window_origin.x + CHAT_VIEW_X, y = chat_log_window_origin.y + CHAT_VIEW_Y;
  const int32_t n = gather_view(chat_channel_view.cursor, CHAT_VIEW_H);
  draw_shown(n, x, y + CHAT_VIEW_H, x, CHAT_VIEW_W, kViewStripeW, ChatFormatStyle::View);
}

void chat_log_page_scroll(int32_t key) {
  CHAT_CHANNEL_VIEW& v = chat_channel_view;
  if (key == 'H') {
    if (v.cursor <= v.start) return;
    v.cursor = v.cursor - kPageLines > v.start ? v.cursor - kPageLines : v.start;
    // When the lines above still fill the area, one more line back.
    if (v.cursor > v.start && emote_text && gather_view(v.cursor, CHAT_VIEW_H) < v.cursor - v.start) --v.cursor;
  } else if (key == 'P') {
    if (v.cursor >= v.count || v.cursor <= v.start) return;
    v.cursor = v.cursor + kPageLines < v.count ? v.cursor + kPageLines : v.count;
  } else {
    return;
  }
  if (v.cursor == v.start) v.cursor = v.start + 1;
}
