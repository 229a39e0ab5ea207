// 0x30004: the world server names the chat server; the chat link opens here, with the chat
// dispatcher as its receiver, and asks for the options and the waiting messages.
#include "base/game/game_leave_mode.h"
#include "base/net/net_link.h"
#include "base/state/core_state.h"
#include "base/windows/message_box.h"
#include "core/settings/settings.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "social/handlers/social_handlers.h"

void chat_server_on_address(uint32_t, int32_t version, net_msg::Payload payload) {
  if (payload.empty()) return;
  const uint32_t host = payload.u32(0);
  const uint32_t port = payload.u32(4);
  if (net_connect_chat(host, static_cast<int32_t>(port), static_cast<uint32_t>(version), chat_msg_dispatch) != 0) {
    show_message_box("Chat server error!", 1);
    game_leave_to_login();
    return;
  }
  const auto block = settings_option_block(settings);
  net_send_chat(0x3001c, 0, block.data(), static_cast<uint32_t>(block.size()));
  net_send_chat(0x40246, 0, nullptr, 0);
}
