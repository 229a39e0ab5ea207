/*
 * Handles the two special prefixes a typed chat line may carry. Each one first trims leading
 * blanks in the caller's buffer, in place. A '*' line whose first word is the access word is
 * consumed as a debug command: it toggles map debug flags, adds overlay hooks or lists its words
 * in the message channel. A ':' and a letter picks the input channel and is cut from the text.
 */
#include "social/chat_input/chat_commands.h"

#include <cstring>
#include <string_view>

#include "base/chat/chat_emote.h"
#include "base/chat/chat_log.h"
#include "base/common/text_tokens.h"
#include "base/state/chat_input_state.h"
#include "base/state/debug_flags.h"
#include "base/windows/debug_hooks.h"
#include "plat/cp936.h"
#include "social/social_hooks.h"

namespace {

// b must already be lower case, because only a is lowered; an empty word matches only "".
bool same(std::string_view a, const char* b) { return plat::cp936::asciiLower(a) == b; }

void list(std::initializer_list<const char*> words) {
  // Each word becomes its own line in the message channel, with no sender and no name.
  for (const char* w : words) chat_log_add(CHAT_CHANNEL_MESSAGE, 0, nullptr, w, 0);
}

struct MapFlag {
  const char* word;
  int flag;
};
// Maps each word to its index in debug_flags; the command flips the flag between 0 and 1.
constexpr MapFlag kMapFlags[] = {{"debug", 0}, {"stop", 1}, {"event", 2}, {"path", 3}, {"shadow", 4}, {"sound", 6}};

// The overlays are drawn by the HUD; without it the command does nothing.
void add_overlay(int32_t hook_id, DebugHookFn fn) {
  // A null hook is skipped, so nothing is registered under the id.
  if (fn) debug_hook_add(hook_id, fn);
}

}  // namespace

int32_t chat_debug_command(char* text) {
  trim_leading_blanks(text);
  if (text[0] != '*') return -2;
  // The buffers are zeroed and one byte longer than a word, so a missing word stays "" and matches
  // nothing but "".
  char w1[CHAT_EMOTE_WORD_MAX + 1] = {}, w2[CHAT_EMOTE_WORD_MAX + 1] = {}, w3[CHAT_EMOTE_WORD_MAX + 1] = {};
  int pos = 1;
  next_word(text, w1, &pos, ' ', CHAT_EMOTE_WORD_MAX);
  // The next word is read only when a blank follows the one before.
  if (text[pos] == ' ') {
    ++pos;
    next_word(text, w2, &pos, ' ', CHAT_EMOTE_WORD_MAX);
    if (text[pos] == ' ') {
      ++pos;
      next_word(text, w3, &pos, ' ', CHAT_EMOTE_WORD_MAX);
    }
  }
  // Any other first word gives -2, so "*hello" is sent as chat.
  if (!same(w1, CHAT_DEBUG_ACCESS_WORD)) return -2;
  if (same(w2, "map")) {
    if (same(w3, "?")) list({"debug", "stop", "event", "path", "shadow", "sound"});
    for (const MapFlag& f : kMapFlags)
      if (same(w3, f.word)) debug_flags[f.flag] = debug_flags[f.flag] ? 0 : 1;
  } else if (same(w2, "administrator")) {
    if (same(w3, "frame")) add_overlay(0, social_hooks.debug_overlay_frame);
    else if (same(w3, "npc")) add_overlay(1, social_hooks.debug_overlay_player);
    else if (same(w3, "?")) list({"frame", "npc"});
  } else if (same(w2, "?")) {
    list({"administrator", "map"});
  }
  // Once the access word matches, the line is consumed even when the group or command is unknown.
  return 0;
}

int32_t chat_channel_prefix(char* text) {
  trim_leading_blanks(text);
  if (text[0] != ':') return -2;
  static constexpr char kLetters[] = "STPGEW";  // channels 0 to 5
  const char letter = static_cast<char>(text[1] >= 'a' && text[1] <= 'z' ? text[1] - 'a' + 'A' : text[1]);
  // The check on the letter is needed because strchr with '\0' finds the terminator, which would
  // give channel 6.
  const char* hit = letter ? std::strchr(kLetters, letter) : nullptr;
  // When no channel letter follows, the text and the channel are left as they are.
  if (!hit) return 0;
  chat_input_state.channel = static_cast<int32_t>(hit - kLetters);
  // Shifts the rest down over the two characters, NUL included: ":w hi" sets channel 5 and leaves
  // " hi".
  std::memmove(text, text + 2, std::strlen(text + 2) + 1);
  return 0;
}
