// The chat link's dispatcher: the in-dispatch flag, recording, and one guarded handler per id.
//
// A read past the payload or any other std::exception in a handler is logged as
// "Except code : chat_msg N,MSG: <id>,<arg>" and the message is dropped.
#include "social/chat_msg/chat_msg_dispatch.h"

#include "base/game/frame_input.h"
#include "base/net/dispatch_guard.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "social/chat_msg/chat_msg_handlers.h"
#include "social/guild/guild_chat.h"

namespace {

constexpr uint32_t kGuildLine = GUILD_CHAT_IN;

// The guild's handler takes the sender (the argument) and the bytes.
void on_guild_line(uint32_t, int32_t arg, net_msg::Payload payload) {
  guild_chat_on_line(static_cast<uint32_t>(arg), payload.data(), payload.size());
}

struct CHAT_MSG_ROW {
  uint32_t id;
  int site;  // the number the "Except code" line names
  net_msg::Handler handler;
};

constexpr CHAT_MSG_ROW kRows[] = {
    {0x40074, CHAT_MSG_SITE_FIRST_HANDLER + 0, chat_on_local},
    {0x40076, CHAT_MSG_SITE_FIRST_HANDLER + 1, chat_on_party},
    {kGuildLine, CHAT_MSG_SITE_FIRST_HANDLER + 2, on_guild_line},
    {0x40080, CHAT_MSG_SITE_FIRST_HANDLER + 3, chat_on_trade_rule},
    {0x40082, CHAT_MSG_SITE_FIRST_HANDLER + 4, chat_on_world},
    {0x40084, CHAT_MSG_SITE_FIRST_HANDLER + 5, chat_on_whisper},
    {0x40086, CHAT_MSG_SITE_FIRST_HANDLER + 6, chat_on_system},
    {0x40092, CHAT_MSG_SITE_FIRST_HANDLER + 7, chat_on_gm},
    {0x40247, CHAT_MSG_SITE_FIRST_HANDLER + 8, chat_on_waiting},
    {0x40249, CHAT_MSG_SITE_FIRST_HANDLER + 9, chat_on_mail},
    {0x40251, CHAT_MSG_SITE_FIRST_HANDLER + 10, chat_on_mail_refused},
    {0x40272, CHAT_MSG_SITE_FIRST_HANDLER + 11, chat_on_muted},
    {0x40280, CHAT_MSG_SITE_FIRST_HANDLER + 12, chat_on_value_echo},
    {0x60001, CHAT_MSG_SITE_FIRST_HANDLER + 13, chat_on_link_details},
};

template <typename F>
void guarded(int site, uint32_t id, int32_t arg, F&& f) {
  dispatch_guarded("chat_msg", site, id, arg, f);
}

}  // namespace

int chat_msg_dispatch(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, bool do_not_record) {
  const DispatchFlagScope busy(net_link.chat_dispatching);
  const net_msg::Payload view(payload, len);
  if (!do_not_record && (record_state.recording || record_state.mirror)) {
    guarded(CHAT_MSG_SITE_RECORD, id, arg, [&] {
      net_dispatch_record(RECORD_ENTRY{RECORD_TAG, frame_input.frame_time, id, static_cast<uint32_t>(arg),
                                       RECORD_KIND_CHAT, view.size(), view.data()});
    });
  }
  for (const CHAT_MSG_ROW& row : kRows) {
    if (row.id != id) continue;
    // Guild lines are handed on only with a payload.
    if (id == kGuildLine && view.empty()) break;
    guarded(row.site, id, arg, [&] { row.handler(id, arg, view); });
    break;
  }
  return 0;
}
