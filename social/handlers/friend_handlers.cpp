// The client options request, the friend list and the player search.
#include <cstdio>
#include <string>
#include <vector>

#include "base/game/game_leave_mode.h"
#include "base/handlers/client_handlers.h"
#include "base/net/net_link.h"
#include "base/state/core_state.h"
#include "base/windows/message_box.h"
#include "core/settings/settings.h"
#include "social/chat_msg/friend_list.h"
#include "social/handlers/social_handlers.h"

namespace {

// The apostrophe is a double-byte character of the game's code page.
constexpr const char* kNotOnline = "The player doesn\xA1\xAFt exsit or is offline.";
// The sender's name in an add result is read from at most 14 bytes.
constexpr int32_t kFriendNameMax = 14;

// Reads one record from the start of the payload. Both callers first check that the payload is
// exactly FRIEND_RECORD_SIZE bytes.
FRIEND_RECORD read_record(net_msg::Payload payload) {
  plat::ByteReader r = payload.reader();
  return friend_record_read(r);
}

}  // namespace

void options_on_request(uint32_t, int32_t, net_msg::Payload) {
  const auto block = settings_option_block(settings);
  // Answers the request with the settings' option block as message 0x3001c with value 0.
  net_send_world(0x3001c, 0, block.data(), static_cast<uint32_t>(block.size()));
}

void friend_on_list(uint32_t, int32_t count, net_msg::Payload payload) {
  plat::ByteReader r = payload.records(count, FRIEND_RECORD_SIZE);
  // Records beyond FRIEND_RECORDS are not read.
  const int32_t kept = count < FRIEND_RECORDS ? count : FRIEND_RECORDS;
  std::vector<FRIEND_RECORD> records(static_cast<size_t>(kept));
  for (FRIEND_RECORD& f : records) f = friend_record_read(r);
  // All records are read before the table reset, then copied into the first kept slots, and the
  // display is rebuilt last.
  friend_table_reset();
  for (int32_t i = 0; i < kept; ++i) friend_table[i] = records[static_cast<size_t>(i)];
  friend_display_rebuild();
}

void friend_on_add_result(uint32_t, int32_t status, net_msg::Payload payload) {
  // -1 and -2 are refusals. Status 0 needs a payload of exactly one record, and status 1 needs a
  // non-empty payload. Any other status or size is ignored.
  if (status == -1) {
    show_system_message(kNotOnline, 0);
  } else if (status == -2) {
    show_system_message("The target doesn\xA1\xAFt open the friendlist switch!", 0);
  } else if (status == 0 && payload.size() == FRIEND_RECORD_SIZE) {
    friend_on_added(read_record(payload));
  } else if (status == 1 && !payload.empty()) {
    const std::string name = payload.text(0, kFriendNameMax);
    char text[64];
    std::snprintf(text, sizeof text, "%s added you as a friend! ", name.c_str());
    show_system_message(text, 0);
  }
}

void friend_on_record_msg(uint32_t, int32_t status, net_msg::Payload payload) {
  if (status == 0 && payload.size() == FRIEND_RECORD_SIZE) {
    friend_on_record(read_record(payload));
  } else if (status == -1) {
    show_system_message("Your friend is not online!", 0);
  }
}

void friend_on_online(uint32_t, int32_t id, net_msg::Payload payload) {
  // The first payload byte is the new online state. The offline message below passes 0.
  friend_on_online_state(static_cast<uint32_t>(id), payload.u8(0));
}

void friend_on_offline(uint32_t, int32_t id, net_msg::Payload) { friend_on_online_state(static_cast<uint32_t>(id), 0); }

void friend_on_kind_msg(uint32_t, int32_t id, net_msg::Payload payload) {
  if (payload.empty()) return;
  friend_on_kind(static_cast<uint32_t>(id), payload.u32(0));
}

void friend_on_points_msg(uint32_t, int32_t id, net_msg::Payload payload) {
  friend_on_points(static_cast<uint32_t>(id), payload.u32(0));
}

void player_on_search_result(uint32_t, int32_t status, net_msg::Payload payload) {
  // Only status 0 with a payload of exactly the result's size is accepted. The seven words are
  // read into a local array and then copied, and every other case shows kNotOnline.
  if (status == 0 && payload.size() == sizeof player_search_result) {
    uint32_t words[7];
    plat::ByteReader r = payload.reader();
    for (uint32_t& w : words) w = r.u32("search record");
    for (int i = 0; i < 7; ++i) player_search_result[i] = words[i];
    return;
  }
  show_system_message(kNotOnline, 0);
}
