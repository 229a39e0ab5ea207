// Profile "game": the gear window's request answered with the `world gear-result` effects (24
// bytes, or 20 with `short`).
#include <string>

#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kGear = 0x7001b;
constexpr size_t kRequestSize = 15;

void onGear(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  if (in.payload.size() != kRequestSize) {
    out.note("gear: a request of " + std::to_string(in.payload.size()) + " bytes");
    return;
  }
  std::string places;
  for (size_t p = 0; p < 5; ++p)
    if (in.payload[p]) places += " " + std::to_string(in.payload[10 + p] * 24 + in.payload[5 + p]);
  out.note("gear: places" + places);
  const WorldMarket& w = out.world().market;
  out.send(Link::World, kGear, 0, gearResultBytes(w.gear, w.gearShort));
}

const ResponderRegistration kGearReg("game", kGear, onGear);

}  // namespace
}  // namespace testserver
