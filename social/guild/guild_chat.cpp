/*
 * Turns guild chat lines from the chat link into a log line, a bubble over the sender and a chat
 * file line, and packs outgoing lines for the link. In both directions the text is cut on a whole
 * CP936 character, and an optional 4-byte attachment follows the text's NUL.
 */
#include "social/guild/guild_chat.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/chat/chat_log.h"
#include "base/common/text_field.h"
#include "base/net/net_link.h"
#include "plat/bytes.h"
#include "plat/cp936.h"
#include "social/chat_msg/chat_log_file.h"
#include "social/guild/guild_state.h"
#include "social/guild/guild_texts.h"
#include "world/scene/chat_bubble.h"

namespace {
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
}

void guild_chat_on_line(uint32_t sender_id, const uint8_t* data, uint32_t length) {
  if (!data || length == 0 || sender_id == 0) return;
  const GUILD_MEMBER* sender = nullptr;
  for (const GUILD_MEMBER& m : guild.members) {
    if (m.id == sender_id) {
      sender = &m;
      break;
    }
  }
  // Lines from a sender who is not in the member list are dropped without a message.
  if (!sender) return;
  const std::string_view all(reinterpret_cast<const char*>(data), length);
  const size_t nul = all.find('\0');
  const std::string_view text = all.substr(0, nul);
  int32_t attachment = 0;
  // With no NUL, the whole buffer is the text. With fewer than 4 bytes after the NUL, the
  // attachment stays 0; for example, length 10 with the NUL at 5 leaves exactly 4 bytes, so the
  // attachment is read.
  if (nul != std::string_view::npos && length - (nul + 1) >= 4) {
    plat::ByteReader r(data + nul + 1, 4);
    attachment = r.i32("attachment");
  }
  // A trailing half character is cut.
  const std::string kept(text.substr(0, plat::cp936::wholeLength(text, text.size())));
  const std::string name(text_field_view(sender->name));
  chat_log_add(GUILD_CHANNEL, sender_id, name.c_str(), kept.c_str(), attachment);
  chat_bubble_show(sender_id, kept.c_str());
  chat_log_file_line(GUILD_CHAT_LOG_LABEL, name.c_str(), kept.c_str());
}

int32_t guild_chat_send(const char* text, uint32_t sender_id, uint32_t attachment) {
  if (!text || text[0] == '\0') return kFail;
  const std::string_view all(text);
  // At most 168 bytes, shortened if needed to end on a whole character.
  const size_t n = plat::cp936::wholeLength(all, GUILD_CHAT_TEXT_MAX);
  plat::ByteWriter w;
  w.bytes(all.data(), n);
  w.u8(0);
  // A zero attachment is left out, so the payload then ends at the NUL.
  if (attachment != 0) w.u32(attachment);
  net_send_chat(GUILD_CHAT_OUT, static_cast<int32_t>(sender_id), w.data().data(), static_cast<uint32_t>(w.size()));
  return 0;
}
