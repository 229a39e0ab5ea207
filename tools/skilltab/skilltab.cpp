#include "tools/skilltab/skilltab.h"

#include <cstdio>
#include <cstring>

#include "engine/skill_level/skill_definitions.h"

namespace skilltab {

Record record(int32_t index) {
  if (index >= 8400) {
    const int32_t skill = index - 8316;
    return {1, 1, 1, 100 + skill - 84, 100.0f, {0, 0}};
  }
  const int32_t skill = index / 100, level = index % 100 + 1;
  return {level, 1 + (level - 1) / 34, 1 + (level - 1) / 25, 10 * level + skill,
          static_cast<float>(114.0 + 0.33 * (level - 1) + skill), {0, 0}};
}

std::vector<uint8_t> table_bytes() {
  std::vector<uint8_t> out;
  out.reserve(size_t{RECORDS} * RECORD_SIZE);
  const auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (int32_t i = 0; i < RECORDS; ++i) {
    const Record r = record(i);
    uint32_t f = 0;
    std::memcpy(&f, &r.factor, 4);
    put(uint32_t(r.level_value)), put(uint32_t(r.rounds)), put(uint32_t(r.targets)), put(uint32_t(r.basic_attack));
    put(f), put(uint32_t(r.spare[0])), put(uint32_t(r.spare[1]));
  }
  return out;
}

std::vector<uint8_t> definition_bytes() {
  std::vector<uint8_t> out(size_t{SKILL_DEFINITIONS} * SKILL_DEFINITION_SIZE, 0);
  for (int32_t id = 0; id < SKILL_DEFINITIONS; ++id) {
    uint8_t* r = out.data() + static_cast<size_t>(id) * SKILL_DEFINITION_SIZE;
    r[0] = skill_is_attack_skill(id) ? 1 : 0;
    r[2] = static_cast<uint8_t>(id);
    r[4] = static_cast<uint8_t>(id % 3);
    r[6] = static_cast<uint8_t>(2 + id % 10);
    const float multiplier = 0.5f + 0.25f * static_cast<float>(id % 4);
    uint32_t bits = 0;
    std::memcpy(&bits, &multiplier, sizeof bits);
    for (int i = 0; i < 4; ++i) r[8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    std::snprintf(reinterpret_cast<char*>(r + SKILL_DEFINITION_NAME_AT), SKILL_DEFINITION_NAME_SIZE, "Skill %d",
                  static_cast<int>(id));
  }
  return out;
}

}  // namespace skilltab
