// The message panel's conversation: the history filtered by one correspondent and drawn with a
// time stamp and the sender over each message.
#include <cstdio>

#include "base/chat/msg_history.h"
#include "base/common/ui_palette.h"
#include "base/game/frame_input.h"
#include "base/windows/message_box_frame.h"
#include "base/windows/panel_origins.h"
#include "base/windows/system_colours.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "social/chat_log/chat_text_measure.h"

// The conversation being shown: filtered copies of the history records, oldest first, with start
// and cursor bounding the page.
MSG_HISTORY_VIEW msg_history_view = {};

namespace {

constexpr float kEmoteSpeed = 0.07f;
constexpr int kStripeAlpha = 30;
constexpr int32_t kStripeW = 398;

struct Measured {
  int32_t index;
  int32_t header_h, text_h;
};
// Filled by gather, newest first, with each record's index and measured heights, and read back by
// the draw.
Measured g_shown[MSG_HISTORY_RECORDS];

void header_of(const MSG_HISTORY_RECORD& r, char* out, size_t size) {
  std::snprintf(out, size, "#R%s #Y%s", chat_format_timestamp(r.time), r.name);
}

// The records back from cursor that fit the area, newest first; their count.
int32_t gather(int32_t cursor) {
  const MSG_HISTORY_VIEW& v = msg_history_view;
  int32_t sum = 0, n = 0;
  for (int32_t i = cursor; i > v.start;) {
    --i;
    char header[192];
    header_of(v.records[i], header, sizeof header);
    const int32_t hh = chat_text_height(header, 0, 0, MSG_HISTORY_W);
    const int32_t th = chat_text_height(v.records[i].text, 0, 0, MSG_HISTORY_W);
    if (sum + hh + th >= MSG_HISTORY_H) break;
    sum += hh + th;
    g_shown[n++] = Measured{i, hh, th};
  }
  return n;
}

MODULE_RESET("message history view", [] { msg_history_view = MSG_HISTORY_VIEW{}; });

}  // namespace

void msg_history_filter(uint32_t id) {
  MSG_HISTORY_VIEW& v = msg_history_view;
  v.count = v.start = v.cursor = 0;
  // Copies the ring buffer from tail to head, keeping records sent by id or addressed to it.
  for (int32_t i = msg_history.tail; i != msg_history.head; i = (i + 1) % MSG_HISTORY_RECORDS) {
    const MSG_HISTORY_RECORD& r = msg_history.records[i];
    if (r.sender_id == id || r.recipient_id == id) v.records[v.count++] = r;
  }
  // The cursor is exclusive, so placing it at count shows the newest records.
  v.cursor = v.count;
}

void msg_history_panel_draw() {
  if (!emote_text || !screen_back) return;
  const int32_t x = message_panel_origin.x + MSG_HISTORY_X;
  // Drawing starts at the area's bottom and works upward: each record's text goes first, then its
  // header above it.
  int32_t y = message_panel_origin.y + MSG_HISTORY_Y + MSG_HISTORY_H;
  const int32_t n = gather(msg_history_view.cursor);
  for (int32_t k = 0; k < n; ++k) {
    const MSG_HISTORY_RECORD& r = msg_history_view.records[g_shown[k].index];
    y -= g_shown[k].text_h;
    emote_text->emote_text_draw_line(x, y, MSG_HISTORY_W, g_shown[k].text_h, r.text);
    y -= g_shown[k].header_h;
    char header[192];
    header_of(r, header, sizeof header);
    // The striped strip sits behind the header only, at the fixed width kStripeW.
    message_box_fill(x, y, kStripeW, g_shown[k].header_h, ui_colour(UiColour::Stripe), screen_back, kStripeAlpha);
    emote_text->emote_text_draw_line(x, y, MSG_HISTORY_W, g_shown[k].header_h, header);
  }
  emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
  // The font colour is reset to the first system colour after the panel draws.
  font_set_color(system_colours[0]);
}

void msg_history_page_scroll(int32_t key) {
  MSG_HISTORY_VIEW& v = msg_history_view;
  if (key == 'H') {
    if (v.cursor <= v.start) return;
    // Back one record only while what lies above still fills the area.
    if (emote_text && gather(v.cursor) < v.cursor - v.start) --v.cursor;
  } else if (key == 'P') {
    // Going forward stops at the newest record.
    if (v.cursor >= v.count || v.cursor <= v.start) return;
    ++v.cursor;
  } else {
    return;
  }
  // The cursor is kept above start, so the page always holds at least one record.
  if (v.cursor == v.start) v.cursor = v.start + 1;
}
