#include "base/chat/msg_history.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/reset/module_resets.h"
#include "plat/cp936.h"

MSG_HISTORY msg_history = {};

void msg_history_reset() { std::memset(&msg_history, 0, sizeof msg_history); }

namespace {
void copy_cut(char* out, size_t size, const char* text) {
  const std::string_view s = text ? std::string_view(text) : std::string_view();
  const size_t n = plat::cp936::wholeLength(s, size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}
char g_timestamp[128];
}  // namespace

void msg_history_add(uint32_t sender, uint32_t recipient, uint32_t time, const char* name, const char* text) {
  MSG_HISTORY_RECORD& r = msg_history.records[msg_history.head];
  r.sender_id = sender;
  r.recipient_id = recipient;
  r.time = time;
  copy_cut(r.name, sizeof r.name, name);
  copy_cut(r.text, sizeof r.text, text);
  msg_history.head = (msg_history.head + 1) % MSG_HISTORY_RECORDS;
  if (msg_history.head == msg_history.tail) msg_history.tail = (msg_history.tail + 1) % MSG_HISTORY_RECORDS;
}

const char* chat_format_timestamp(uint32_t time) {
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  if (!localtime_r(&t, &local)) {
    std::snprintf(g_timestamp, sizeof g_timestamp, "----");
    return g_timestamp;
  }
  std::snprintf(g_timestamp, sizeof g_timestamp, "%.4d-%.2d-%.2d %.2d:%.2d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return g_timestamp;
}

MODULE_RESET("message history", msg_history_reset);
