// The chat link's dispatcher: the in-dispatch flag, recording, and one guarded handler per id.
//
// A read past the payload or any other std::exception in a handler is logged as
// "Except code : chat_msg N,MSG: <id>,<arg>" and the message is dropped.
#include "social/chat_msg/chat_msg_dispatch.h"

#include <cstddef>
#include <iterator>

#include "base/game/frame_input.h"
#include "base/net/dispatch_guard.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "social/chat_msg/chat_msg_handlers.h"
#include "social/chat_msg/chat_msg_list.h"
#include "social/guild/guild_chat.h"

namespace {

enum class ChatPayload : uint8_t { Any, NotEmpty };

struct CHAT_MSG_ROW {
  uint32_t id;
  net_msg::Handler handler;
  ChatPayload payload;
};

#define CHAT_MSG_ROW_OF(id, handler, payload) {id, handler, ChatPayload::payload},
constexpr CHAT_MSG_ROW kRows[] = {CHAT_MSG_LIST(CHAT_MSG_ROW_OF)};
#undef CHAT_MSG_ROW_OF

constexpr bool rows_ascending() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].id >= kRows[i].id) return false;
  return true;
}
static_assert(rows_ascending());

template <typename F>
void guarded(int site, uint32_t id, int32_t arg, F&& f) {
  dispatch_guarded("chat_msg", site, id, arg, f);
}

}  // namespace

// The guild's handler takes the sender (the argument) and the bytes.
void chat_on_guild_line(uint32_t, int32_t arg, net_msg::Payload payload) {
  guild_chat_on_line(static_cast<uint32_t>(arg), payload.data(), payload.size());
}

int chat_msg_dispatch(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, bool do_not_record) {
  const DispatchFlagScope busy(net_link.chat_dispatching);
  const net_msg::Payload view(payload, len);
  if (!do_not_record && (record_state.recording || record_state.mirror)) {
    guarded(CHAT_MSG_SITE_RECORD, id, arg, [&] {
      net_dispatch_record(RECORD_ENTRY{RECORD_TAG, frame_input.frame_time, id, static_cast<uint32_t>(arg),
                                       RECORD_KIND_CHAT, view.size(), view.data()});
    });
  }
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const CHAT_MSG_ROW& row = kRows[i];
    if (row.id != id) continue;
    if (row.payload == ChatPayload::NotEmpty && view.empty()) break;
    guarded(CHAT_MSG_SITE_FIRST_HANDLER + static_cast<int>(i), id, arg, [&] { row.handler(id, arg, view); });
    break;
  }
  return 0;
}
