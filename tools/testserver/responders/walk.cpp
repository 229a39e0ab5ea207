// Profile "game": the client's walk request (0x30001, 12 bytes {id, x, y, flag, 3 bytes}) comes
// back after `world walk-echo MS` as the character's position (0x30001, argument 1, one record
// {id, x, y, walking 1, 3 zero bytes}), so that the character walks where it asked.

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kWalk = 0x30001;
constexpr size_t kWalkRecord = 12;

void onWalk(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() < kWalkRecord) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t id = r.u32("id");
  const uint16_t x = r.u16("x"), y = r.u16("y");
  plat::ByteWriter w;
  w.u32(id);
  w.u16(x);
  w.u16(y);
  w.u8(1);
  w.zeros(3);
  out.state().walkEchoes.push_back({out.nowMs() + out.world().walkEchoMs, w.take()});
}

void walkTick(Replies& out) {
  auto& due = out.state().walkEchoes;
  const uint64_t now = out.nowMs();
  while (!due.empty() && due.front().atMs <= now) {
    if (out.connected(Link::World)) out.send(Link::World, kWalk, 1, due.front().record);
    due.erase(due.begin());
  }
}

const ResponderRegistration kWalkReg("game", kWalk, onWalk);
const TickRegistration kWalkTick("game", walkTick);

}  // namespace
}  // namespace testserver
