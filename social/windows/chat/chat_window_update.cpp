// The chat window's redraw: placement, the panes from the ring, clicks, labels, texts and the
// button strip, at most ten times a second.
#include <cstdio>
#include <cstring>

#include "base/chat/chat_link_queue.h"
#include "base/game/frame_input.h"
#include "base/state/chat_input_state.h"
#include "engine/emote/emote_text.h"
#include "social/windows/chat/chat_window.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/chat/chat_window_layout.h"

namespace {

constexpr int32_t kChannelSystem = 6, kChannelMessage = 7, kChannelGm = 9, kChannelNone = 99;

plat::IWindowSystem& windows() { return plat::get().windows(); }

int32_t client_w() { return chat_window_get().client_rect.width(); }
int32_t client_h() { return chat_window_get().client_rect.height(); }
int32_t text_w() { return client_w() - CHAT_LABEL_W; }

// The height of a text in the text column, laid out on the back buffer and not kept.
int32_t measure(const char* text) {
  CHAT_WINDOW& w = chat_window_get();
  plat::Rect r{CHAT_TAB_COLUMN, 0, CHAT_TAB_COLUMN + text_w(), CHAT_BACK_H};
  emote_text->emote_text_layout(text, &r, 0, w.back.get(), 1);
  return r.height();
}

const CHAT_PANE_LINE* find_old(const CHAT_PANE& old, int32_t index, uint64_t seq) {
  for (int32_t k = 0; k < old.count; ++k)
    if (old.lines[k].ring_index == index && old.lines[k].seq == seq) return &old.lines[k];
  return nullptr;
}

const CHAT_PANE_LINE* line_at(const CHAT_PANE& pane, int32_t y) {
  for (int32_t k = 0; k < pane.count; ++k)
    if (y >= pane.lines[k].y && y < pane.lines[k].y + pane.lines[k].height) return &pane.lines[k];
  return nullptr;
}

// A right click in the lower pane: the line's sender becomes the chat target.
void pick_target() {
  CHAT_WINDOW& w = chat_window_get();
  if (w.click_point.y < CHAT_PANE_SPLIT) return;
  const CHAT_PANE_LINE* l = line_at(w.panes[CHAT_WINDOW_LOWER], w.click_point.y);
  if (!l) return;
  const int32_t ch = l->line.channel;
  if (ch == kChannelSystem || ch == kChannelMessage || ch == kChannelGm || ch == kChannelNone) return;
  if (l->line.sender == frame_input.own_char_id) return;
  chat_input_state.target_id = static_cast<int32_t>(l->line.sender);
  std::snprintf(chat_input_state.target_name, sizeof chat_input_state.target_name, "%s", l->line.name);
  char notice[128];
  std::snprintf(notice, sizeof notice, CHAT_TARGET_NOTICES[chat_window_values.language], l->line.name,
                static_cast<int32_t>(l->line.sender));
  chat_log_add(CHAT_CHANNEL_MESSAGE, 0, nullptr, notice, 0);
}

// A left click on a line of the lower pane queues a details request for its link: the sender and
// the attachment word (a line without one queues nothing that is sent).
void click_line() {
  CHAT_WINDOW& w = chat_window_get();
  if (w.click_point.y <= CHAT_PANE_SPLIT || w.click_point.y >= CHAT_CLICK_BOTTOM) return;
  const CHAT_PANE_LINE* l = line_at(w.panes[CHAT_WINDOW_LOWER], w.click_point.y);
  if (!l) return;
  const int32_t ch = l->line.channel;
  if (ch == kChannelSystem || ch == kChannelMessage || ch == kChannelNone) return;
  chat_link_queue.value = l->line.sender;
  chat_link_queue.flags = l->line.attachment;
}

void press_button(int32_t button) {
  switch (button) {
    case 0:
      chat_window_hidden = chat_window_hidden ? 0 : 1;
      chat_window_apply_mode();
      break;
    case 1: chat_panel_hold = chat_panel_hold ? 0 : 1; break;
    case 2: chat_log_scroll_line('H'); break;
    case 3: chat_log_scroll_line('P'); break;
    default: break;
  }
}

}  // namespace

void chat_window_fill_panes() {
  CHAT_WINDOW& w = chat_window_get();
  CHAT_PANE fresh[2] = {};
  const int32_t bottoms[2] = {CHAT_PANE_SPLIT, client_h() - CHAT_PANE_BOTTOM_ROOM};
  const int32_t tops[2] = {0, CHAT_PANE_SPLIT};
  int32_t y[2] = {bottoms[0], bottoms[1]};
  bool full[2] = {false, false};
  for (int32_t i = chat_log.view; i != chat_log.tail && !(full[0] && full[1]);) {
    i = chat_log_prev(i);
    const CHAT_LINE& line = chat_log.lines[i];
    const int p = line.channel == kChannelSystem ? CHAT_WINDOW_UPPER : CHAT_WINDOW_LOWER;
    if (full[p]) continue;
    CHAT_PANE_LINE rec{};
    const CHAT_PANE_LINE* old = find_old(w.panes[p], i, line.seq);
    if (old && !chat_window_values.resized) {
      rec = *old;
    } else {
      rec.ring_index = i;
      rec.seq = line.seq;
      rec.line = line;
      rec.tab_y = line.channel >= 0 && line.channel < CHAT_WINDOW_TABS ? w.tab_y[line.channel] : -1;
      chat_line_format(line, ChatFormatStyle::Window, rec.text, sizeof rec.text);
      rec.height = measure(rec.text);
    }
    if (y[p] - rec.height < tops[p] || fresh[p].count >= CHAT_PANE_LINES) {
      full[p] = true;
      continue;
    }
    y[p] -= rec.height;
    rec.y = y[p];
    fresh[p].lines[fresh[p].count++] = rec;
  }
  w.panes[0] = fresh[0];
  w.panes[1] = fresh[1];
}

void chat_window_update() {
  CHAT_WINDOW& w = chat_window_get();
  if (!w.window || !w.back || !emote_text) return;
  // A window manager refuses moves while the player still drags the window: the placement is
  // asked again each frame until nothing is left to change, for a while after the player's last
  // move or size.
  if (chat_window_values.place_pending) {
    if (!chat_window_place(true) ||
        frame_input.frame_time - chat_window_values.player_moved > CHAT_WINDOW_PLACE_RETRY_MS)
      chat_window_values.place_pending = 0;
  } else {
    chat_window_place(false);
  }
  // Clearing the hold flag empties the panes: they refill from the newest line.
  if (chat_window_values.hold_seen && !chat_panel_hold)
    for (CHAT_PANE& p : w.panes) p.count = 0;
  chat_window_values.hold_seen = chat_panel_hold;

  if (!chat_window_values.shown || chat_window_values.small_screen) return;
  const uint32_t now = frame_input.frame_time;
  if (chat_window_values.last_update != 0 && now - chat_window_values.last_update < CHAT_WINDOW_UPDATE_MS) return;
  chat_window_values.last_update = now ? now : 1;

  chat_window_compose_background();
  chat_window_fill_panes();
  if (w.right_click) pick_target();
  if (w.left_click) click_line();

  for (const CHAT_PANE& p : w.panes) {
    for (int32_t k = 0; k < p.count; ++k) {
      const CHAT_PANE_LINE& l = p.lines[k];
      if (l.tab_y >= 0) w.back->blit(0, l.y, CHAT_LABEL_W, CHAT_LABEL_H, *w.tabs, 0, l.tab_y, plat::BlitOp::Copy);
      emote_text->emote_text_draw(CHAT_TAB_COLUMN, l.y, text_w(), l.height, l.text, 0);
    }
  }
  emote_text->emote_text_tick(w.back.get(), w.background_block);

  const int32_t hovered = w.cursor_inside ? chat_window_hovered_button(w.pointer.x, w.pointer.y) : -1;
  const bool clicked = w.left_click && w.click_point.y >= CHAT_CLICK_BOTTOM;
  if (clicked) press_button(chat_window_hovered_button(w.click_point.x, w.click_point.y));
  if (!pixel_block_copy_canvas(&w.back_block, *w.back)) w.back_block = nullptr;
  emote_text->emote_text_draw_emote(hovered >= 0 ? CHAT_BUTTON_X[hovered] : 0, CHAT_BUTTON_Y, 0, 0, 1, clicked ? 1 : 0,
                                    chat_panel_hold, w.back_block);
  w.left_click = w.right_click = 0;
  if (w.window) windows().presentCanvas(w.window, *w.back, plat::Rect{0, 0, client_w(), client_h()});
  chat_window_values.resized = 0;
}
