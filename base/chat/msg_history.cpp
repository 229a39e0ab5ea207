/*
 * Keeps the private-message ring: additions write at head and advance it, pushing tail forward
 * when the two meet, and times are formatted into one shared buffer. The ring is registered with
 * the module resets.
 */
#include "base/chat/msg_history.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/common/text_field.h"
#include "core/reset/module_resets.h"

MSG_HISTORY msg_history = {};

void msg_history_reset() { std::memset(&msg_history, 0, sizeof msg_history); }

namespace {
char g_timestamp[128];
}  // namespace

void msg_history_add(uint32_t sender, uint32_t recipient, uint32_t time, const char* name, const char* text) {
  MSG_HISTORY_RECORD& r = msg_history.records[msg_history.head];
  r.sender_id = sender;
  r.recipient_id = recipient;
  r.time = time;
  text_copy_cut(r.name, sizeof r.name, name);
  text_copy_cut(r.text, sizeof r.text, text);
  msg_history.head = (msg_history.head + 1) % MSG_HISTORY_RECORDS;
  // Head meeting tail would read as an empty ring, so the oldest goes: head 511 wraps to 0, and
  // with tail 0, tail moves to 1.
  if (msg_history.head == msg_history.tail) msg_history.tail = (msg_history.tail + 1) % MSG_HISTORY_RECORDS;
}

const char* chat_format_timestamp(uint32_t time) {
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  if (!localtime_r(&t, &local)) {
    std::snprintf(g_timestamp, sizeof g_timestamp, "----");
    return g_timestamp;
  }
  // The month counts from 0 and the year from 1900, hence the offsets.
  std::snprintf(g_timestamp, sizeof g_timestamp, "%.4d-%.2d-%.2d %.2d:%.2d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return g_timestamp;
}

MODULE_RESET("message history", msg_history_reset);
