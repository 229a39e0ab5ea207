// The chat link's receive handlers: channel lines into the chat ring, bubbles, private messages
// into the history, notices, and the link-details answer.
#include <cstring>
#include <string>
#include <string_view>

#include "base/chat/chat_log.h"
#include "base/chat/msg_history.h"
#include "base/game/frame_input.h"
#include "base/game/task_state.h"
#include "base/net/net_link.h"
#include "base/sound/sound_front.h"
#include "base/windows/message_box.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_slots.h"
#include "plat/cp936.h"
#include "social/chat_msg/chat_log_file.h"
#include "social/chat_msg/chat_msg_handlers.h"
#include "social/chat_msg/chat_msg_state.h"
#include "social/chat_msg/chat_payload.h"
#include "social/chat_msg/friend_list.h"
#include "social/social_hooks.h"
#include "world/battle/fight_units.h"
#include "world/scene/chat_bubble.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t CH_LOCAL = 0, CH_PARTY = 1, CH_WHISPER = 2, CH_TRADE = 4, CH_WORLD = 5, CH_SYSTEM = 6, CH_MESSAGE = 7,
                  CH_GM = 9;
constexpr uint32_t kEchoToWorld = 0xf0004;
constexpr uint32_t kItemDetailsSize = 88, kPetInfoSize = 116;

std::string speaker_name(const char* name) {
  const std::string_view s(name, strnlen(name, CHAT_SPEAKER_NAME_MAX));
  return std::string(s.substr(0, plat::cp936::wholeLength(s, s.size())));
}

// The speaker's name from the fight unit or the map scene's character; false when neither is
// asked or knows the id.
bool find_speaker(uint32_t id, bool scene_in_battle, std::string& name) {
  if (in_battle_flag) {
    const int32_t unit = battle_find_unit(id);
    if (unit >= 0) {
      name = speaker_name(fight_units[unit].name);
      return true;
    }
    if (!scene_in_battle) return false;
  }
  const int32_t c = scene_find_char(id);
  if (c < 0) return false;
  name = speaker_name(scene_chars[c].name);
  return true;
}

// Local and Party: a ring line (Local only for a speaker id that is not negative) and a bubble
// when the speaker is known; the file line in every case.
void on_said(int32_t arg, net_msg::Payload payload, int32_t channel, const char* label) {
  if (payload.empty()) return;
  const CHAT_WIRE_LINE line = chat_read_form_c(payload);
  std::string name;
  const uint32_t speaker = static_cast<uint32_t>(arg);
  if (find_speaker(speaker, channel == CH_LOCAL, name)) {
    if (channel == CH_PARTY || arg >= 0)
      chat_log_add(channel, speaker, name.c_str(), line.text.c_str(), line.attachment);
    chat_bubble_show(speaker, line.text.c_str());
  }
  chat_log_file_line(label, name.c_str(), line.text.c_str());
}

void add_line(int32_t channel, const CHAT_WIRE_LINE& line, const char* label) {
  chat_log_add(channel, line.sender, line.name.c_str(), line.text.c_str(), line.attachment);
  chat_log_file_line(label, line.name.c_str(), line.text.c_str());
}

void receive_notice(const char* text) { chat_log_add(CH_MESSAGE, 0, nullptr, text, 0); }

}  // namespace

void chat_on_local(uint32_t, int32_t arg, net_msg::Payload payload) { on_said(arg, payload, CH_LOCAL, "Local"); }
void chat_on_party(uint32_t, int32_t arg, net_msg::Payload payload) { on_said(arg, payload, CH_PARTY, "Party"); }

void chat_on_trade_rule(uint32_t, int32_t arg, net_msg::Payload payload) {
  if (arg == -1) {
    receive_notice(CHAT_TRADE_RULE_NOTICE);
    return;
  }
  if (payload.empty()) return;
  add_line(CH_TRADE, chat_read_form_a(payload), "Trade");
}

void chat_on_world(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  add_line(CH_WORLD, chat_read_form_a(payload), "World");
}

void chat_on_whisper(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  add_line(CH_WHISPER, chat_read_form_b(payload), "Whisper");
}

void chat_on_gm(uint32_t, int32_t arg, net_msg::Payload payload) {
  if (arg == -1 || payload.empty()) return;
  add_line(CH_GM, chat_read_form_a(payload), "GM");
}

void chat_on_system(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  const std::string text = chat_read_form_f(payload);
  chat_log_add(CH_SYSTEM, 0, nullptr, text.c_str(), 0);
  chat_log_file_line("System", "", text.c_str());
}

// The server's count of waiting private messages: one count for the message panel and the HUD's
// call notice; the pending flag follows it.
void chat_on_waiting(uint32_t, int32_t arg, net_msg::Payload) {
  CALL_PENDING_COUNT = arg;
  chat_msg_state.message_pending = arg > 0 ? 1 : 0;
  play_sound_effect(0, CHAT_CALL_SOUND, nullptr, 0, 0, 0, 0, nullptr);
}

void chat_on_mail(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  const CHAT_WIRE_LINE line = chat_read_form_d(payload);
  CHAT_LAST_MESSAGE& last = chat_msg_state.last_message;
  last = CHAT_LAST_MESSAGE{};
  last.sender = line.sender;
  last.kind = CHAT_LAST_MESSAGE_KIND;
  const size_t name_n = plat::cp936::wholeLength(line.name, sizeof last.name - 1);
  std::memcpy(last.name, line.name.data(), name_n);
  const size_t text_n = plat::cp936::wholeLength(line.text, sizeof last.text - 1);
  std::memcpy(last.text, line.text.data(), text_n);
  std::strncpy(last.time, chat_format_timestamp(line.time), sizeof last.time - 1);
  if (!friend_find_by_id(line.sender)) friend_request_add(line.sender, 1);
  msg_history_add(line.sender, frame_input.own_char_id, line.time, line.name.c_str(), line.text.c_str());
  if (CALL_PENDING_COUNT > 0) --CALL_PENDING_COUNT;
  chat_log_file_line("MAIL", line.name.c_str(), line.text.c_str());
}

void chat_on_mail_refused(uint32_t, int32_t arg, net_msg::Payload) {
  if (arg == -5 || arg == -6) show_system_message(CHAT_MAIL_CLOSED, 0);
  else if (arg == -9) show_system_message(CHAT_MAIL_NO_STRANGERS, 0);
}

void chat_on_muted(uint32_t, int32_t arg, net_msg::Payload) {
  if (arg == -8) receive_notice(CHAT_MUTED);
  else if (arg == -7) receive_notice(CHAT_UNMUTE_HINT);
}

// The argument goes back on the world link; a login retry waiting on the word (2) is done.
void chat_on_value_echo(uint32_t, int32_t arg, net_msg::Payload) {
  net_send_world(kEchoToWorld, arg, nullptr, 0);
  if (link_lost_word == 2) link_lost_word = 3;
}

void chat_on_link_details(uint32_t id, int32_t arg, net_msg::Payload payload) {
  const SOCIAL_HOOKS& h = social_hooks;
  if (payload.size() == kItemDetailsSize) {
    if (h.item_link_details) h.item_link_details(id, arg, payload);
  } else if (payload.size() == kPetInfoSize) {
    if (h.pet_link_details) h.pet_link_details(id, arg, payload);
  } else {
    return;
  }
  // The viewer shows the new text: closed and opened again when it is open.
  window_kind_close(WindowKind::TextViewer);
  window_kind_open(WindowKind::TextViewer);
}
