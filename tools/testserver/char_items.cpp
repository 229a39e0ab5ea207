#include "tools/testserver/char_items.h"

#include <cstring>
#include <stdexcept>

#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "plat/bytes.h"

namespace testserver {
namespace {

constexpr int32_t kHeroHpMax = 200, kHeroHp = 180, kHeroMpMax = 100, kHeroMp = 90;
constexpr int16_t kHeroAttributes[4] = {20, 15, 18, 12};
constexpr int16_t kHeroSigns[4] = {1, 0, -1, 0};
constexpr int32_t kDetailValues = 30;

void put32(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& r, size_t at, int16_t v) {
  r[at] = static_cast<uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

std::vector<uint8_t> heroRecord(uint32_t level, int8_t rebirth, int16_t free, uint32_t graded) {
  std::vector<uint8_t> r(PLAYER_RECORD_SIZE, 0);
  const std::vector<uint8_t> base = heroBaseWords(level);
  std::memcpy(r.data() + PLAYER_AT_BASE, base.data(), base.size());
  put16(r, PLAYER_AT_DERIVED[0], free);
  for (int k = 0; k < 4; ++k) {
    put16(r, PLAYER_AT_DERIVED[k + 1], kHeroAttributes[k]);
    put16(r, 120 + 2 * static_cast<size_t>(k), kHeroSigns[k]);
  }
  r[PLAYER_AT_REBIRTH] = static_cast<uint8_t>(rebirth);
  put32(r, 132, 25000);
  put32(r, 136, 3000);
  put32(r, PLAYER_AT_GRADED, graded);
  put32(r, 144, 777);
  return r;
}

std::vector<uint8_t> modWords(const std::vector<std::string>& f, const ChatNumber& number) {
  std::vector<uint8_t> r(kDetailValues * 2, 0);
  for (const std::string& pair : f) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) throw std::invalid_argument("mods:INDEX=VALUE[,INDEX=VALUE...]");
    const size_t i = static_cast<size_t>(number(pair.substr(0, eq), 0, kDetailValues - 1));
    put16(r, 2 * i, static_cast<int16_t>(number(pair.substr(eq + 1), INT16_MIN, INT16_MAX)));
  }
  return r;
}

}  // namespace

std::vector<uint8_t> heroBaseWords(uint32_t level) {
  plat::ByteWriter w;
  for (uint32_t v : {level, uint32_t{kHeroHpMax}, uint32_t{kHeroHp}, uint32_t{kHeroMpMax}, uint32_t{kHeroMp},
                     uint32_t{5000}, uint32_t{7}, uint32_t{1200}, uint32_t{800}, uint32_t{0}, uint32_t{0}})
    w.u32(v);
  return w.take();
}

std::vector<uint8_t> petRecord(uint32_t id, const std::string& name, int16_t look, int32_t level, uint8_t flags) {
  PET_RECORD p{};
  p.id = id;
  std::memcpy(p.name, name.data(), std::min(name.size(), sizeof p.name - 1));
  p.level_bits = 90;
  const std::vector<uint8_t> values = petValueWords(level);
  plat::ByteReader r(values);
  for (int32_t& v : p.values) v = r.i32("value");
  p.free_points = 4;
  p.attributes[0] = 10, p.attributes[1] = 11, p.attributes[2] = 12, p.attributes[3] = 13;
  p.growth = 1.2345f;
  p.race = static_cast<int16_t>(1 + id % 6);
  p.flags = flags;
  p.stars[0] = 3, p.stars[1] = 5, p.stars[2] = 14, p.stars[3] = 20;
  p.look = look;
  p.pet_class = 1;
  p.value = 1500;
  plat::ByteWriter w;
  plat::writeFields(w, p, PET_RECORD_WALK);
  return w.take();
}

std::vector<uint8_t> petValueWords(int32_t level) {
  plat::ByteWriter w;
  for (int32_t v : {level, 120, 100, 50, 40, 30, 25, 500, 300, 0}) w.i32(v);
  return w.take();
}

std::vector<uint8_t> detailWords(int16_t first) {
  std::vector<uint8_t> r(kDetailValues * 2, 0);
  for (int32_t i = 0; i < kDetailValues; ++i) put16(r, 2 * static_cast<size_t>(i), static_cast<int16_t>(first + i));
  return r;
}

std::optional<std::vector<uint8_t>> charItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text) {
  const std::vector<std::string> f = itemFields(value);
  auto need = [&](size_t lo, size_t hi, const char* form) {
    if (f.size() < lo || f.size() > hi) throw std::invalid_argument(form);
  };
  if (kind == "hero") {
    need(4, 4, "hero:LEVEL,REBIRTH,FREE,GRADED");
    return heroRecord(static_cast<uint32_t>(number(f[0], 0, 0xFFFFFFFFll)), static_cast<int8_t>(number(f[1], -128, 127)),
                      static_cast<int16_t>(number(f[2], INT16_MIN, INT16_MAX)),
                      static_cast<uint32_t>(number(f[3], 0, 0xFFFFFFFFll)));
  }
  if (kind == "pet") {
    need(4, 5, "pet:ID,NAME,LOOK,LEVEL[,FLAGS]");
    const std::string name = text(f[1]);
    if (name.size() >= PET_NAME_SIZE) throw std::invalid_argument("a pet's name holds at most 15 bytes");
    return petRecord(static_cast<uint32_t>(number(f[0], 1, 0xFFFFFFFFll)), name,
                     static_cast<int16_t>(number(f[2], 0, INT16_MAX)), static_cast<int32_t>(number(f[3], 0, INT32_MAX)),
                     f.size() > 4 ? static_cast<uint8_t>(number(f[4], 0, 0xFF)) : uint8_t{0});
  }
  if (kind == "details") {
    need(1, 1, "details:FIRST");
    return detailWords(static_cast<int16_t>(number(f[0], INT16_MIN, INT16_MAX)));
  }
  if (kind == "mods") return modWords(f, number);
  return std::nullopt;
}

}  // namespace testserver
