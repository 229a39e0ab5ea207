// The twelve character and pet windows drawn one at a time with fixed records under the fake
// rasteriser: a golden hash each (VELDRA_TEST_DUMP keeps the pictures).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/state/title_table.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "tests/client/fake_emote.h"
#include "tests/support/ppm_dump.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/mkgame/mkgame.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_panels.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

using ui_test::FrameIn;

// Fixture for drawing one window at a time: SetUp writes the NPC101a look file, resets the player,
// pet, skill and title tables, then fills them with fixed records so each window's picture, and so
// its hash, is the same on every run.
class CharWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    emote_fake::install_fake_emote();
    // Only the media entry whose path matches is built into an MDA; it is written under an
    // upper-case "NPC" directory name.
    for (const mkgame::MediaFile& f : mkgame::sceneLookMedia())
      if (f.path == "npc/NPC101a.MDA") {
        const std::vector<uint8_t> bytes = mdaw::mda_build(f.file);
        dir.write("NPC/NPC101a.MDA", std::string(bytes.begin(), bytes.end()));
      }
    // The resets come before records() so that nothing left by an earlier test changes the drawn
    // values.
    player_state_reset();
    pet_state_reset();
    skill_tables_reset();
    title_records_reset();
    records();
  }
  // Hero at level 35 after a rebirth with 5 free points; two pets; three skills; three titles.
  static void records() {
    player_record_set_u32(PLAYER_AT_LEVEL, 35);
    player_record_set_u32(PLAYER_AT_HP_MAX, 200);
    player_record_set_u32(PLAYER_AT_HP, 180);
    player_record_set_i16(PLAYER_AT_DERIVED[0], 5);
    // Slot 0 holds 5 and slots 1 to 4 hold 11, 12, 13 and 14.
    for (int k = 1; k <= 4; ++k) player_record_set_i16(PLAYER_AT_DERIVED[k], static_cast<int16_t>(10 + k));
    player_record_set_i16(120, 1);
    player_record_set_i16(124, -1);
    player_record_set_u32(PLAYER_AT_GRADED, 0x00020130);
    player_state.stat_refresh = 1;
    player_state.details_valid = 1;
    // Each detail word is its index times 0x00010003; for example, word 2 becomes 0x00020006.
    for (int i = 0; i < PLAYER_DETAIL_WORDS; ++i) player_state.details[i] = static_cast<uint32_t>(i * 0x00010003);
    player_state.stats_points = 40;
    for (int i = 0; i < 2; ++i) {
      PET_RECORD& p = pet_table[i];
      p.id = 501 + static_cast<uint32_t>(i);
      // Pet 0 is named "Ember" and pet 1 "Frost", so the two pets can be told apart in the
      // pictures.
      std::snprintf(p.name, sizeof p.name, i ? "Frost" : "Ember");
      p.values[0] = 20, p.values[1] = 120, p.values[2] = 100, p.values[3] = 50, p.values[4] = 40;
      p.free_points = 4;
      p.attributes[0] = 10, p.attributes[1] = 11, p.attributes[2] = 12, p.attributes[3] = 13;
      p.growth = 1.2345f;
      p.race = 2;
      p.flags = static_cast<uint8_t>(i);
      p.stars[0] = 3, p.stars[1] = 14, p.stars[2] = 20;
      p.look = 101;
      p.value = 1500;
      pet_state.details[i].valid = 1;
      // Each pet detail word is its index times 0x00020001; for example, word 3 becomes
      // 0x00060003.
      for (int w = 0; w < PET_DETAIL_WORDS; ++w) pet_state.details[i].details[w] = static_cast<uint32_t>(w * 0x00020001);
    }
    pet_state.loaded = 1;
    pet_state.following[0] = 1;
    // The slots are rebuilt only after every pet field, the loaded flag and the following flag are
    // set.
    pet_slots_rebuild();
    pet_current_index = 0;
    // Each entry packs one value in the low 16 bits and another from bit 16 up; for example, 20 |
    // 12 << 16 gives 0x000C0014.
    skill_tables.player[0] = 10u | (5u << 16);
    skill_tables.player[1] = 20u | (12u << 16);
    skill_tables.player[2] = 84u | (1u << 16);
    skill_tables.player[3] = 0xFFFF;
    skill_tables.pet[0] = 12;
    skill_tables.player_changed = skill_tables.pet_changed = 1;
    const char* const titles[3] = {"Wayfarer", "Pathfinder", "Old Hand"};
    for (int i = 0; i < 3; ++i) {
      // Passing the name through "%s" cuts it to TITLE_NAME_SIZE and keeps it terminated.
      std::snprintf(title_table.records[i].name, TITLE_NAME_SIZE, "%s", titles[i]);
      title_table.records[i].id = static_cast<uint16_t>(i + 1);
    }
    title_table.list_loaded = 1;
  }
  static uint64_t draw(const char* name) {
    // Clearing the back buffer to 0 keeps the previous case's pixels out of this hash.
    bitmap16_fill(screen_back, 0);
    input(FrameIn{.x = 5, .y = 5});
    window_lists_run(0);
    window_lists_run(1);
    // The file name is "char-" plus the case name, which keeps each case's picture separate.
    return veldra_test::frameHash(std::string("char-") + name + ".ppm", screen_back);
  }
};

TEST_F(CharWindows, Sheet) {
  struct Case {
    const char* name;
    void (*open)();
    uint64_t hash;
  };
  const Case cases[] = {
      {"attributes", attribute_window_toggle, 14225496644993919989ull},
      {"title", title_window_toggle, 15221468367094100597ull},
      {"char-grid", char_stat_grid_toggle, 2342493051118850789ull},
      {"pet-grid", pet_stat_grid_toggle, 10792211022243347669ull},
      {"pet", pet_window_toggle, 3092924619722509989ull},
      {"pet-skills", pet_skill_panel_toggle, 15456716202832013013ull},
      {"pet-stars", pet_stars_window_toggle, 459787281487165717ull},
      {"battle-skills", skill_window_toggle, 11249878903959432561ull},
      {"pet-battle-skills", pet_skill_window_toggle, 6420778316988278181ull},
      {"creature", creature_window_toggle, 2551183377031027729ull},
      {"pet-commands", pet_command_menu_toggle, 17357020090735816581ull},
      {"spells", spell_list_window_toggle, 8885554615643131733ull},
  };
  // The fight units are set up once and shared by every case: unit 0 is "Hero" with 30 mp, and the
  // battle turn points at it as the player and at unit 1 as the pet.
  fight_units_clear();
  unit(0, 1001);
  unit(1, 501);
  std::snprintf(fight_units[0].name, sizeof fight_units[0].name, "Hero");
  fight_units[0].mp = 30;
  battle_turn.player_slot = 0;
  battle_turn.pet_slot = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets run before each toggle, so only that case's window is open when it is drawn.
    window_manager_reset();
    window_slots_reset();
    c.open();
    const uint64_t hash = draw(c.name);
    // Any change in layout, text or colour changes the hash and fails this case.
    EXPECT_EQ(hash, c.hash);
  }
}

}  // namespace
