// Fight units put straight into their slots (no battle entry) for the playback and taunt tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "tests/world/scene_fixture.h"
#include "world/battle/fight_units.h"

namespace battle_test {

class FightUnitsTest : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    fight_units_clear();
  }
  static void put(int slot, uint32_t id, const char* name, uint32_t type) {
    FIGHT_UNIT& u = fight_units[slot];
    u.in_use = 1;
    u.id = id;
    std::strncpy(u.name, name, sizeof u.name - 1);
    u.type = type;
  }
};

}  // namespace battle_test
