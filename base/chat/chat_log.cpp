/*
 * Keeps the chat ring, where head is the next slot to write, tail is the oldest line, and one slot
 * always stays empty, so head == tail means empty. Adding a line filters by channel settings,
 * stamps a sequence number, advances head, pushes tail when full and moves the view unless held.
 * The channel view is a separate copy of one channel's lines, rebuilt on request.
 */
#include "base/chat/chat_log.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/chat/chat_panel_lines.h"
#include "base/common/text_field.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "plat/platform.h"

CHAT_LOG chat_log = {};
CHAT_CHANNEL_VIEW chat_channel_view = {};
uint8_t chat_panel_hold = 0;

namespace {

// Scan codes for the Up and Down arrows.
constexpr int32_t kKeyUp = 72, kKeyDown = 80;
constexpr int32_t kViewSpare = 7;
constexpr int32_t kPanelLinesAtReset = 4;

void empty_line(CHAT_LINE& line) {
  line = CHAT_LINE{};
  line.sender = CHAT_LINE_EMPTY_SENDER;
  line.channel = CHAT_CHANNEL_MESSAGE;
}

// Only Local, Party, Whisper and World have a filter.
bool filtered_out(int32_t channel) {
  switch (channel) {
    case 0:
    case 1:
    case 2:
    // A zero in the player's channel setting hides that channel.
    case 5: return settings.chat_channels[channel] == 0;
    default: return false;
  }
}

}  // namespace

int32_t chat_log_reset() {
  for (CHAT_LINE& l : chat_log.lines) empty_line(l);
  for (CHAT_LINE& l : chat_channel_view.lines) empty_line(l);
  chat_log.head = chat_log.tail = chat_log.view = 0;
  chat_log.next_seq = 0;
  chat_panel_visible_lines = kPanelLinesAtReset;
  chat_channel_view.count = chat_channel_view.start = chat_channel_view.cursor = 0;
  chat_channel_view.spare = kViewSpare;
  chat_channel_view.channel = 0;
  return 0;
}

void chat_log_add(int32_t channel, uint32_t sender, const char* name, const char* text, uint32_t attachment) {
  if (filtered_out(channel)) return;
  CHAT_LINE& line = chat_log.lines[chat_log.head];
  line.channel = channel;
  line.sender = sender;
  text_copy_cut(line.name, sizeof line.name, name);
  text_copy_cut(line.text, sizeof line.text, text);
  line.attachment = attachment;
  line.seq = ++chat_log.next_seq;
  chat_log.head = chat_log_next(chat_log.head);
  // After 1023 lines head catches tail, so tail steps on and drops the oldest line; the ring never
  // holds more than 1023.
  if (chat_log.head == chat_log.tail) chat_log.tail = chat_log_next(chat_log.tail);
  if (!chat_panel_hold) chat_log.view = chat_log.head;
  // The debugger line only when debugger output is on: the ring itself stays a few copies.
  if (!plat::environment().debugOut) return;
  char out[CHAT_LINE_NAME_SIZE + CHAT_LINE_TEXT_SIZE + 32];
  std::snprintf(out, sizeof out, "chat %d %s: %s", channel, line.name, line.text);
  plat::get().debugOut(out);
}

// Adding CHAT_LOG_LINES keeps the remainder non-negative: head 3 and tail 1020 give (3 - 1020 +
// 1024) % 1024 = 7.
int32_t chat_log_count() { return (chat_log.head - chat_log.tail + CHAT_LOG_LINES) % CHAT_LOG_LINES; }

bool chat_log_unseen_lines() { return chat_log.view != chat_log.head; }

void chat_log_scroll_line(int32_t key) {
  int32_t& view = chat_log.view;
  if (key == kKeyUp) {
    if (view == chat_log.tail) return;
    view = chat_log_prev(view);
  } else if (key == kKeyDown) {
    if (view == chat_log.head || view == chat_log.tail) return;
    view = chat_log_next(view);
  } else {
    return;
  }
  // Landing on tail is bumped one forward: with tail 5 and view 7, two Ups give 6 and then 5,
  // which becomes 6, so the panel always keeps at least one line.
  if (view == chat_log.tail) view = chat_log_next(view);
}

void chat_log_view_rebuild() {
  CHAT_CHANNEL_VIEW& v = chat_channel_view;
  v.count = v.start = v.cursor = 0;
  // Walks oldest to newest; at most 1023 lines match, so the copy always fits in the view.
  for (int32_t i = chat_log.tail; i != chat_log.head; i = chat_log_next(i)) {
    if (chat_log.lines[i].channel == v.channel) v.lines[v.count++] = chat_log.lines[i];
  }
  v.cursor = v.count;
}

// A reset also releases the panel hold.
MODULE_RESET("chat log", [] {
  chat_log_reset();
  chat_panel_hold = 0;
});
