/*
 * Each request sends one world-link message whose message id names the request and whose 32-bit
 * value carries a member, applicant or guild id, or 0. Only appoint has a payload. Each function
 * returns net_send_world's result.
 */
#include "social/guild/guild_requests.h"

#include "base/net/net_link.h"
#include "plat/bytes.h"

namespace {
// The cast to int32_t keeps the value's bits, so ids with the top bit set pass through unchanged.
int send(uint32_t id, uint32_t value) { return net_send_world(id, static_cast<int32_t>(value), nullptr, 0); }
}  // namespace

int guild_request_info() { return send(0x100006, 0); }
int guild_request_members() { return send(0x100007, 0); }
int guild_request_applicants() { return send(0x100008, 0); }
int guild_request_accept(uint32_t applicant) { return send(0x100009, applicant); }
int guild_request_leave() { return send(0x100010, 0); }
int guild_request_member_card(uint32_t member) { return send(0x100011, member); }
int guild_request_apply(uint32_t guild) { return send(0x100012, guild); }
int guild_request_member_action(uint32_t member) { return send(0x100013, member); }
int guild_request_refuse(uint32_t applicant) { return send(0x100014, applicant); }
int guild_request_remove(uint32_t member) { return send(0x100015, member); }
int guild_request_message(uint32_t guild) { return send(0x100016, guild); }
int guild_request_page(uint32_t offset) {
  // Offset 45 gives (45 << 16) | 20 = 0x2D0014. Offsets above 65,535 lose their high bits to the
  // mask.
  return send(0x100017, ((offset & 0xFFFF) << 16) | static_cast<uint32_t>(GUILD_PAGE_SIZE));
}
int guild_request_applicant_card(uint32_t applicant) { return send(0x100018, applicant); }
int guild_request_appoint(uint32_t member, int32_t position) {
  plat::ByteWriter w;
  w.i32(position);
  // The member goes in the value, and the position goes in a 4-byte payload.
  return net_send_world(0x100020, static_cast<int32_t>(member), w.data().data(), static_cast<uint32_t>(w.size()));
}
int guild_request_depose(uint32_t member) { return send(0x100021, member); }
int guild_request_make_leader(uint32_t member) { return send(0x100022, member); }
int guild_request_member_details() { return send(0x100023, 0); }
int guild_request_player_refresh() { return send(0x50001, 0); }
