// Profile "game" with `world guilds N`: the guild directory. 0x100017 (value (offset << 16) |
// count) gets that page of "Guild %d" entries, keys descending and every third id with the top
// bit; 0x100016 gets "Message of guild %d"; an application (0x100012) is answered with 0.
#include <cstdio>
#include <string>

#include "plat/bytes.h"
#include "social/guild/guild_records.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kPage = 0x100017;
constexpr uint32_t kMessage = 0x100016;
constexpr uint32_t kApply = 0x100012;
constexpr uint32_t kOpenBit = 0x80000000u;

void onPage(const Incoming& in, Replies& out) {
  const uint32_t total = out.world().guilds;
  if (in.link != Link::World || total == 0) return;
  const uint32_t value = static_cast<uint32_t>(in.arg);
  const uint32_t offset = value >> 16, count = value & 0xFFFF;
  plat::ByteWriter w;
  int32_t n = 0;
  for (uint32_t i = offset; i < total && i < offset + count; ++i, ++n) {
    GUILD_LIST_ENTRY e{};
    e.id = (i + 1) | (i % 3 == 0 ? kOpenBit : 0);
    // A directory holds at most 65,535 guilds, so the number fits the names.
    const unsigned number = static_cast<uint16_t>(i + 1);
    std::snprintf(e.name, sizeof e.name, "Guild %u", number);
    std::snprintf(e.name2, sizeof e.name2, "Leader %u", number);
    e.number = static_cast<uint8_t>(1 + i % 50);
    e.key = static_cast<int32_t>(total - i);
    plat::writeFields(w, e, GUILD_LIST_ENTRY_WALK);
  }
  out.note("guild: page " + std::to_string(offset) + " " + std::to_string(n));
  out.send(Link::World, kPage, n, w.data());
}

void onMessage(const Incoming& in, Replies& out) {
  if (in.link != Link::World || out.world().guilds == 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "Message of guild %u", static_cast<uint32_t>(in.arg) & ~kOpenBit);
  const std::string s(text);
  std::vector<uint8_t> payload(s.begin(), s.end());
  payload.push_back(0);
  out.send(Link::World, kMessage, 0, payload);
}

void onApply(const Incoming& in, Replies& out) {
  if (in.link != Link::World || out.world().guilds == 0) return;
  out.send(Link::World, kApply, 0, {});
}

const ResponderRegistration kPageReg("game", kPage, onPage);
const ResponderRegistration kMessageReg("game", kMessage, onMessage);
const ResponderRegistration kApplyReg("game", kApply, onApply);

}  // namespace
}  // namespace testserver
