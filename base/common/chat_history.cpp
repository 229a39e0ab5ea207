/*
 * Keeps the chat input history as a 16-line ring. A line is stored at write_index unless an equal
 * one already exists, ignoring ASCII case. Browsing moves browse_index back with 'H' or forward
 * with 'P', stopping at empty slots and at write_index.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "base/common/chat_history.h"
#include "core/reset/module_resets.h"
#include "plat/cp936.h"
#include "plat/platform.h"

namespace {

struct ChatHistory {
  char lines[CHAT_HISTORY_LINES][CHAT_HISTORY_LINE_SIZE] = {};
  // Where the next line goes; browsing treats it as the end.
  int write_index = 0;
  int browse_index = 0;
};
ChatHistory g_history;

}  // namespace

// Cut at 159 bytes on a character boundary, so a long line never ends in half a character.
void chat_line_history_add(const char* text) {
  std::string_view t = text ? std::string_view(text) : std::string_view();
  t = t.substr(0, plat::cp936::fitLength(t, CHAT_HISTORY_LINE_SIZE - 1));
  const std::string lower = plat::cp936::asciiLower(t);
  for (const auto& line : g_history.lines)
    if (plat::cp936::asciiLower(line) == lower) return;
  char* dst = g_history.lines[g_history.write_index];
  std::memcpy(dst, t.data(), t.size());
  std::memset(dst + t.size(), 0, CHAT_HISTORY_LINE_SIZE - t.size());
  g_history.write_index = (g_history.write_index + 1) % CHAT_HISTORY_LINES;
}

void chat_line_history_browse(char* out, int key) {
  int index;
  if (key == CHAT_HISTORY_KEY_UP) {
    index = g_history.browse_index - 1;
    if (index < 0) index = CHAT_HISTORY_LINES - 1;
  } else if (key == CHAT_HISTORY_KEY_DOWN) {
    // At the newest position there is nothing newer, so out is emptied.
    if (g_history.browse_index == g_history.write_index) {
      out[0] = 0;
      return;
    }
    index = (g_history.browse_index + 1) % CHAT_HISTORY_LINES;
  } else {
    return;
  }
  // browse_index stays put here, so repeating the key keeps returning an empty line.
  if (g_history.lines[index][0] == 0 || index == g_history.write_index) {
    out[0] = 0;
    return;
  }
  std::memcpy(out, g_history.lines[index], CHAT_HISTORY_LINE_SIZE);
  g_history.browse_index = index;
}

void chat_line_history_browse_to_newest() { g_history.browse_index = g_history.write_index; }

void chat_line_history_reset() { g_history = ChatHistory{}; }

MODULE_RESET("chat line history", chat_line_history_reset);
