// Profile "game", the friend and party windows' questions: a friend's current record (0x30019)
// and a player search (0x3001E, by id with argument 0, by name with argument 1) are answered from
// the declared characters and scene players (status 0 and the record), else with status -1; the
// applicants' "decline all" (0x30038) is answered with status 0.
#include <cstring>
#include <optional>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kFriendRecord = 0x30019, kPlayerSearch = 0x3001E, kDeclineAll = 0x30038;
constexpr int32_t kNotFound = -1;

struct Player {
  uint32_t id;
  std::string name;
  uint8_t race;
  int16_t look, rebirth, level;
};

std::optional<Player> find(const World& w, std::optional<uint32_t> id, const std::string& name) {
  for (const WorldCharacter& c : w.characters)
    if (id ? c.id == *id : c.name == name) return Player{c.id, c.name, c.race, c.look, c.rebirth, c.level};
  for (const WorldSceneChar& c : w.sceneChars)
    if (!c.npc && (id ? c.id == *id : c.name == name))
      return Player{c.id, c.name, 0, static_cast<int16_t>(c.look), 0, 1};
  return std::nullopt;
}

void text(plat::ByteWriter& w, const std::string& s, size_t size) {
  const size_t n = std::min(s.size(), size - 1);
  w.bytes(s.data(), n);
  w.zeros(size - n);
}

// The 88-byte friend record: online, the id, kind 0, the name, the second line, rebirth and level,
// the look, the third line, the relation kind and points, the last state.
void onFriendRecord(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const std::optional<Player> p = find(out.world(), static_cast<uint32_t>(in.arg), "");
  if (!p) {
    out.send(Link::World, kFriendRecord, kNotFound, {});
    return;
  }
  plat::ByteWriter w;
  w.u8(1);
  w.zeros(3);
  w.u32(p->id);
  w.u8(0);
  text(w, p->name, 15);
  text(w, "Demo friend", 28);
  w.u16(static_cast<uint16_t>(p->rebirth));
  w.u16(static_cast<uint16_t>(p->level));
  w.u32(static_cast<uint32_t>(p->look));
  text(w, "", 16);
  w.u32(0);
  w.u32(0);
  w.u8(1);
  w.zeros(3);
  out.send(Link::World, kFriendRecord, 0, w.take());
}

// The 28-byte search result: id, the name's 16 bytes, rebirth, level, race and sex.
void onPlayerSearch(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  std::optional<Player> p;
  if (in.arg == 0 && in.payload.size() >= 4) {
    plat::ByteReader r(in.payload.data(), in.payload.size());
    p = find(out.world(), r.u32("id"), "");
  } else if (in.arg == 1) {
    const char* s = reinterpret_cast<const char*>(in.payload.data());
    p = find(out.world(), std::nullopt, std::string(s, strnlen(s, in.payload.size())));
  }
  if (!p) {
    out.send(Link::World, kPlayerSearch, kNotFound, {});
    return;
  }
  plat::ByteWriter w;
  w.u32(p->id);
  text(w, p->name, 16);
  w.u16(static_cast<uint16_t>(p->rebirth));
  w.u16(static_cast<uint16_t>(p->level));
  w.u8(p->race);
  w.u8(static_cast<uint8_t>(p->look % 2));
  w.zeros(2);
  out.send(Link::World, kPlayerSearch, 0, w.take());
}

void onDeclineAll(const Incoming& in, Replies& out) {
  if (in.link == Link::World) out.send(Link::World, kDeclineAll, 0, {});
}

const ResponderRegistration kRecord("game", kFriendRecord, onFriendRecord);
const ResponderRegistration kSearch("game", kPlayerSearch, onPlayerSearch);
const ResponderRegistration kDecline("game", kDeclineAll, onDeclineAll);

}  // namespace
}  // namespace testserver
