// A line entered in the chat box: from the typed text to the channel's sender.
#include "social/chat_input/chat_input_line.h"

#include <cstring>

#include "base/chat/chat_emote.h"
#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/chat/chat_msg_send.h"
#include "base/common/bad_words.h"
#include "base/common/chat_history.h"
#include "base/game/frame_input.h"
#include "base/state/chat_input_state.h"
#include "base/state/player_state.h"
#include "base/windows/message_box.h"
#include "social/chat_input/chat_commands.h"
#include "social/guild/guild_chat.h"

namespace {

// "#" followed by a digit has the same limit, but a fourth one refuses the whole line.
constexpr int kMaxEmoteCodes = 3;  // "#E" codes from the fourth on become blanks

bool blank_only(const char* text) {
  // Only ' ' counts as blank; an empty text counts as blank too.
  for (const char* p = text; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

void notice(const char* text) { chat_log_add(CHAT_CHANNEL_MESSAGE, 0, nullptr, text, 0); }

// The channel's interval, or 0 when its level or gold rule refused the line (the message shown).
uint32_t channel_interval(int32_t channel) {
  const auto level = static_cast<int64_t>(player_record_u32(PLAYER_AT_LEVEL));
  const auto gold = static_cast<int64_t>(player_record_u32(PLAYER_AT_GOLD));
  // Trade needs a level, and World needs a level and gold. GM and every other channel pass with
  // their own interval.
  switch (channel) {
    case 4:
      if (level < CHAT_TRADE_LEVEL) {
        show_system_message(CHAT_TRADE_LEVEL_TEXT, 0);
        return 0;
      }
      return CHAT_INTERVAL_TRADE;
    case 5:
      if (level < CHAT_WORLD_LEVEL || gold < CHAT_WORLD_GOLD) {
        show_system_message(CHAT_WORLD_LEVEL_TEXT, 0);
        return 0;
      }
      return CHAT_INTERVAL_WORLD;
    case 9: return CHAT_INTERVAL_GM;
    default: return CHAT_INTERVAL_OTHER;
  }
}

// "#E" codes past the third become blanks; false (the line refused) past three "#" and a digit.
bool apply_emote_limits(char* text) {
  int e_codes = 0, digit_codes = 0;
  // The loop stops while p[1] is NUL, so a '#' at the very end is never counted.
  for (char* p = text; p[0] && p[1]; ++p) {
    if (p[0] != '#') continue;
    if (p[1] == 'E') {
      // "#E1#E2#E3#E4" keeps three codes and turns the fourth "#E" into two blanks.
      if (++e_codes > kMaxEmoteCodes) p[0] = p[1] = ' ';
      // Skips the 'E', so that it is not read as the start of another code.
      ++p;
    } else if (p[1] >= '0' && p[1] <= '9') {
      if (++digit_codes > kMaxEmoteCodes) return false;
    }
  }
  return true;
}

void send_on(int32_t channel, const char* text, uint32_t attachment) {
  const uint32_t own = frame_input.own_char_id;
  switch (channel) {
    case 0: chat_send_local(text, own, attachment); break;
    case 1: chat_send_party(text, own, attachment); break;
    case 2:
      // Without a positive target id the whisper is not sent, and a notice is shown instead.
      if (chat_input_state.target_id <= 0) notice(CHAT_NO_TARGET_TEXT);
      else chat_send_whisper(text, own, static_cast<uint32_t>(chat_input_state.target_id), attachment);
      break;
    case 3: guild_chat_send(text, own, attachment); break;
    case 4: chat_send_trade(text, own, attachment); break;
    case 5: chat_send_world(text, own, attachment); break;
    case 9: chat_send_gm(text, own, attachment); break;
    default: break;
  }
}

}  // namespace

int32_t chat_input_on_line(CChatInputBox* box) {
  if (!box) return CTL_OK;
  char text[CHAT_INPUT_BUFFER_SIZE] = {};
  box->get_text(text, sizeof text);
  const uint32_t attachment = chat_input_state.attachment;
  // The attachment is taken before any early return, so an empty, refused or flooded line drops it
  // too.
  chat_input_state.attachment = 0;

  // The debug check runs only on text that is not blank; it also trims leading blanks in place.
  if (text[0] == '\0' || blank_only(text) || chat_debug_command(text) == 0) {
    box->clear_text();
    return CTL_OK;
  }
  // The channel from before the prefix: a ":" prefix switches the channel for this line only.
  const int32_t remembered = chat_input_state.channel;
  chat_channel_prefix(text);
  chat_emote_command(text, sizeof text, player_state.name);

  const int32_t channel = chat_input_state.channel;
  const uint32_t interval = channel_interval(channel);
  if (interval == 0) {
    box->clear_text();
    return CTL_OK;
  }
  const uint32_t now = frame_input.frame_time;
  // The comparison is strict. With last 1000 and interval 3000, a line goes out only once now
  // passes 4000; at exactly 4000 it is flooded.
  if (chat_input_state.last_sent_time + interval < now) {
    // The time is stamped before the emote check, so a line refused for its emotions still starts
    // the interval.
    chat_input_state.last_sent_time = now;
    if (!apply_emote_limits(text)) {
      notice(CHAT_EMOTIONS_TEXT);
      box->clear_text();
      return CTL_OK;
    }
    filter_bad_words(text, false);
    send_on(channel, text, attachment);
  } else {
    notice(CHAT_FLOOD_TEXT);
  }
  if (remembered >= 0) chat_input_state.channel = remembered;
  // A flooded line is stored in the history as well, after the prefix and emote processing.
  chat_line_history_add(text);
  chat_line_history_browse_to_newest();
  box->clear_text();
  return CTL_OK;
}
