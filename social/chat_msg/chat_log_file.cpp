/*
 * Writes chat lines to log/chat.txt, one line per call, opening the file each time.
 */
#include "social/chat_msg/chat_log_file.h"

#include <string>

#include "plat/platform.h"
#include "social/chat_msg/chat_msg_state.h"

namespace {
void append_clean(std::string& out, const char* text) {
  // A null text counts as empty, and every byte below 0x20, tab and line ends included, becomes a
  // blank.
  for (const char* p = text ? text : ""; *p; ++p) out += static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p;
}
}  // namespace

void chat_log_write_file(const char* label, const char* name, const char* text) {
  std::string line;
  append_clean(line, label);
  line += ":  ";
  append_clean(line, name);
  line += " : ";
  append_clean(line, text);
  line += '\n';
  // Text mode: the platform writes the line end as CRLF.
  auto file = plat::get().files().open("log/chat.txt", "a");
  // When the file cannot be opened, the line is dropped without a message.
  if (!file) return;
  file->write(line.data(), line.size());
}

void chat_log_file_line(const char* label, const char* name, const char* text) {
  if (chat_msg_state.chat_file) chat_log_write_file(label, name, text);
}
