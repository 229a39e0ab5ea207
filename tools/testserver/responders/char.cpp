// Profile "game": the character and pet windows. The attribute points (0x50002), the pets'
// details (0x6000c), wearing or taking off a title of game.cpp's list (0xe0004, 0xe0005), a pet's points (0x60003), dismissal (0x6000b), following
// (0x60006, 0x60007) and the skill upgrade (0xb0006, from the char road's 40 points and skills 10
// at level 5, 20 at 12 and 84 at 1; each level of a skill below 84 costs 1, of the others 0).
#include <string>
#include <utility>

#include "plat/bytes.h"
#include "tools/testserver/char_items.h"
#include "tools/testserver/responders.h"
#include "tools/testserver/world_records.h"

namespace testserver {
namespace {

constexpr uint32_t kAllocate = 0x50002, kWear = 0xe0004, kTakeOff = 0xe0005,
                   kPetPoints = 0x60003, kDismiss = 0x6000b, kFollow = 0x60006, kUnfollow = 0x60007,
                   kPetDetails = 0x6000c, kSkillLevel = 0xb0005, kUpgrade = 0xb0006;
constexpr uint32_t kHeroLevel = 35;
constexpr int32_t kRoadPoints = 40;
constexpr uint32_t kRoadPets[] = {501, 502, 503};
constexpr int32_t kFollowRecordSize = 28;

// The character logged in on the world link: the first declared character of its account.
uint32_t ownId(Replies& out) {
  const std::optional<std::string>& account = out.state().loggedIn[static_cast<int>(Link::World)];
  for (const WorldCharacter& c : out.world().characters)
    if (account && c.account == *account) return c.id;
  return out.world().characters.empty() ? 0 : out.world().characters.front().id;
}

RunState::Skills& skills(Replies& out) {
  RunState::Skills& s = out.state().skills;
  if (!s.loaded) {
    s.loaded = true;
    s.points = kRoadPoints;
    s.levels = {{10, 5}, {20, 12}, {84, 1}};
  }
  return s;
}

void onAllocate(const Incoming& in, Replies& out) {
  out.note("points " + std::to_string(in.payload.size()) + " bytes");
  out.send(Link::World, kAllocate, 1, heroBaseWords(kHeroLevel));
}

// The worn title's name, from the list game.cpp sends.
void onWear(const Incoming& in, Replies& out) {
  const int32_t i = in.arg - 1;
  if (i < 0 || i >= static_cast<int32_t>(std::size(kSampleTitles))) return;
  const std::string name = kSampleTitles[i][0];
  std::vector<uint8_t> payload(name.begin(), name.end());
  payload.push_back(0);
  out.send(Link::World, kWear, static_cast<int32_t>(ownId(out)), payload);
}

void onTakeOff(const Incoming&, Replies& out) {
  out.send(Link::World, kTakeOff, static_cast<int32_t>(ownId(out)), {});
}

void onPetPoints(const Incoming& in, Replies& out) { out.send(Link::World, kPetPoints, in.arg, petValueWords(20)); }

void onDismiss(const Incoming& in, Replies& out) {
  plat::ByteWriter w;
  w.u32(static_cast<uint32_t>(in.arg));
  out.send(Link::World, kDismiss, 0, w.data());
}

void onFollow(const Incoming& in, Replies& out) {
  plat::ByteWriter w;
  w.u32(static_cast<uint32_t>(in.arg));
  w.u32(ownId(out));
  w.zeros(kFollowRecordSize - 8);
  out.send(Link::World, kFollow, static_cast<int32_t>(ownId(out)), w.data());
}

void onUnfollow(const Incoming& in, Replies& out) { out.send(Link::World, kUnfollow, in.arg, {}); }

void onPetDetails(const Incoming&, Replies& out) {
  int16_t first = 40;
  for (uint32_t id : kRoadPets) {
    out.send(Link::World, kPetDetails, static_cast<int32_t>(id), detailWords(first));
    first = static_cast<int16_t>(first + 10);
  }
}

void onUpgrade(const Incoming& in, Replies& out) {
  RunState::Skills& s = skills(out);
  for (auto& [id, level] : s.levels) {
    if (id != static_cast<uint16_t>(in.arg)) continue;
    const int32_t cost = id < 84 ? 1 : 0;
    if (cost > s.points) return;
    ++level;
    s.points -= cost;
    plat::ByteWriter w;
    w.u32(static_cast<uint32_t>(id) | (static_cast<uint32_t>(level) & 0xFF) << 16);
    out.send(Link::World, kSkillLevel, 0, w.data());
    out.send(Link::World, kUpgrade, s.points, {});
  }
}

const ResponderRegistration r1("game", kAllocate, onAllocate);
const ResponderRegistration r4("game", kWear, onWear);
const ResponderRegistration r5("game", kTakeOff, onTakeOff);
const ResponderRegistration r6("game", kPetPoints, onPetPoints);
const ResponderRegistration r7("game", kDismiss, onDismiss);
const ResponderRegistration r8("game", kFollow, onFollow);
const ResponderRegistration r9("game", kUnfollow, onUnfollow);
const ResponderRegistration r10("game", kPetDetails, onPetDetails);
const ResponderRegistration r11("game", kUpgrade, onUpgrade);

}  // namespace
}  // namespace testserver
