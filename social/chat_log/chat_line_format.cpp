/*
 * Builds a chat line's displayed text into the caller's buffer and returns its channel label. The
 * style decides whether GM and unlabelled lines carry the speaker's name.
 */
#include "social/chat_log/chat_line_format.h"

#include <cstdio>

#include "base/game/frame_input.h"

namespace {
constexpr const char* kLabels[] = {"Local", "Party",  "Whisper", "Guild", "Trade",
                                   "World", "System", "Message", nullptr, "GM"};
}  // namespace

const char* chat_line_format(const CHAT_LINE& line, ChatFormatStyle style, char* out, size_t size) {
  const int32_t ch = line.channel;
  // Local, Party, Guild, Trade and World are always named. GM is named except in View, and channel
  // 8 only in Window.
  const bool named = (ch >= 0 && ch <= 5 && ch != 2) || (ch == 9 && style != ChatFormatStyle::View) ||
                     (ch == 8 && style == ChatFormatStyle::Window);
  if (named) {
    std::snprintf(out, size, "#C00FFFF%s: #N%s", line.name, line.text);
  } else if (ch == 2) {
    char prefix[64];
    // The wording depends on whether the sender is the player's own character.
    if (line.sender == frame_input.own_char_id)
      std::snprintf(prefix, sizeof prefix, "You whisper to #Y%s#N: ", line.name);
    else std::snprintf(prefix, sizeof prefix, "#Y%s#N whisper to you: ", line.name);
    std::snprintf(out, size, "%s%s", prefix, line.text);
  } else {
    std::snprintf(out, size, "%s", line.text);
  }
  // Index 8 of the label table is null, so channel 8 has no label.
  return ch >= 0 && ch <= 9 ? kLabels[ch] : nullptr;
}
