// Profile "game": what the mission and server switch windows ask. 0x190004 gets the declared line
// loads (`world line ID LOAD`, 8 bytes each); 0x160001 gets `world line-switch-reply N` (2 unless
// declared) while lines are declared; 0x40005 gets one 0x40005 message per `world quest`.
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kLineLoads = 0x190004;
constexpr uint32_t kLineSwitch = 0x160001;
constexpr uint32_t kQuestList = 0x40005;

void onLineLoads(const Incoming& in, Replies& out) {
  const World& w = out.world();
  if (in.link != Link::World || w.lineLoads.empty()) return;
  plat::ByteWriter b;
  for (const World::LineLoad& l : w.lineLoads) {
    b.i32(l.id);
    b.i16(l.load);
    b.u16(0);
  }
  out.note("lines: " + std::to_string(w.lineLoads.size()) + " loads");
  out.send(Link::World, kLineLoads, static_cast<int32_t>(w.lineLoads.size()), b.data());
}

void onLineSwitch(const Incoming& in, Replies& out) {
  const World& w = out.world();
  if (in.link != Link::World || w.lineLoads.empty()) return;
  out.note("lines: switch " + std::to_string(in.arg) + ", reply " + std::to_string(w.lineSwitchReply));
  out.send(Link::World, kLineSwitch, w.lineSwitchReply, {});
}

void onQuestList(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  for (const World::Quest& q : out.world().quests) {
    plat::ByteWriter b;
    b.u32(q.id);
    for (uint32_t p : q.progress) b.u32(p);
    b.u8(static_cast<uint8_t>(q.text.size() + 1));  // the length counts the NUL
    b.zeros(3);
    b.bytes(q.text.data(), q.text.size());
    b.u8(0);
    out.send(Link::World, kQuestList, 0, b.data());
  }
}

const ResponderRegistration kLineLoadsReg("game", kLineLoads, onLineLoads);
const ResponderRegistration kLineSwitchReg("game", kLineSwitch, onLineSwitch);
const ResponderRegistration kQuestListReg("game", kQuestList, onQuestList);

}  // namespace
}  // namespace testserver
