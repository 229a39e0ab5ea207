// The scene's small operations: the requests of the game main task's start, a title taken off
// through the dispatcher, skill descriptions, a battle unit's animation groups, the release of
// the character views' looks, and a media entry whose frames are dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/res/res_tables.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/title_table.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_drop_frames.h"
#include "tests/graphics/owned_bitmap.h"
#include "tests/support/scene_looks.h"
#include "tests/world/scene_fixture.h"
#include "tools/reswrite/reswrite.h"
#include "world/ani/char_view_data.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_effects.h"
#include "world/scene/scene_frame.h"
#include "world/scene/scene_helpers.h"
#include "world/scene/scene_routines.h"
#include "world/scene/scene_services.h"
#include "world/scene/scene_words.h"

namespace scene_test {
namespace {

class SceneHelpers : public SceneTest {
 protected:
  std::vector<veldra_test::FakeMessage> sends() const { return world->sends; }
  // A look file loaded into the media table: its handle.
  int32_t loadLook(const std::string& path, int commands, const std::vector<int>& steps = {}) {
    dir.write(path, veldra_test::sceneLookBytes(commands, steps));
    int32_t handle = -1;
    EXPECT_EQ(mda_load_file(path.c_str(), &handle), 0);
    return handle;
  }
};

TEST_F(SceneHelpers, StartRequests) {
  struct Case {
    uint8_t pet_in_battle;
    std::vector<uint32_t> ids;
  } cases[] = {
      {0, {0x50001, 0x70006, 0x60001, 0xb0003}},
      {1, {0x50001, 0x70006, 0x60001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pet_in_battle);
    world->sends.clear();
    pet_state.active_id = 501;
    scene_words.pet_in_battle = c.pet_in_battle;
    scene_words.action_flag = 1;
    scene_words.status_bar = SCENE_STATUS_BAR_STATE{1, 3, 77};
    scene_send_leave_requests();
    std::vector<uint32_t> ids;
    for (const auto& m : sends()) {
      ids.push_back(m.id);
      EXPECT_TRUE(m.payload.empty());
      EXPECT_EQ(m.arg, m.id == 0xb0003 ? 501 : 0) << std::hex << m.id;
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(scene_words.action_flag, 0);
    EXPECT_EQ(scene_words.status_bar.shown, 0);
    EXPECT_EQ(scene_words.status_bar.index, 0xFFFF);
    EXPECT_EQ(scene_words.status_bar.value, 0u);
  }
}

TEST_F(SceneHelpers, SkillText) {
  EXPECT_EQ(skill_res_find_text(7, 1), nullptr) << "no records";
  resw::Table t{{3201, 3201, 3204, 3201, 3201, 25604},
                {"id", "level", "name", "a", "b", "text"},
                {{int64_t{7}, int64_t{1}, std::string("Fire"), int64_t{0}, int64_t{0}, std::string("first")},
                 {int64_t{7}, int64_t{2}, std::string("Fire"), int64_t{0}, int64_t{0}, std::string("second")},
                 {int64_t{7}, int64_t{1}, std::string("Fire"), int64_t{0}, int64_t{0}, std::string("third")}}};
  const std::vector<uint8_t> res = resw::write_table(t);
  dir.write("res/skill.res", std::string(res.begin(), res.end()));
  ASSERT_TRUE(res_load_skill());
  EXPECT_STREQ(skill_res_find_text(7, 1), "first");
  EXPECT_STREQ(skill_res_find_text(7, 2), "second");
  EXPECT_EQ(skill_res_find_text(7, 3), nullptr);
  EXPECT_EQ(skill_res_find_text(8, 1), nullptr);

  // A field filled to its end, as a table kept as read could hold it: a terminated copy.
  auto* e = const_cast<RES_SKILL_ENTRY*>(res_skill_entry(1));
  std::memset(e->description, 'x', sizeof e->description);
  const char* text = skill_res_find_text(7, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), std::string(sizeof e->description, 'x'));
}

// Command n of the test look has n + 1 steps, so each group's count tells its command.
TEST_F(SceneHelpers, BattleUnitTracks) {
  std::vector<int> steps;
  for (int n = 0; n < 40; ++n) steps.push_back(n + 1);
  const int32_t look = loadLook("NPC/NPC050b.MDA", 40, steps);
  const int32_t shortLook = loadLook("NPC/NPC051b.MDA", 14, steps);
  static constexpr uint32_t kBases[2][FIGHT_UNIT_POSE_GROUPS] = {{0, 8, 12, 16, 20, 24, 32}, {0, 8, 8, 8, 12, 12, 20}};
  const FIGHT_ANIM_GROUP kept{99, 5, 77};
  struct Case {
    const char* name;
    int32_t handle;
    uint32_t large;
    int commands;  // of the look; 0: the groups are kept
  } cases[] = {
      {"small look", look, 0, 40},
      {"large look", look, 1, 40},
      {"another kind keeps the groups", look, 2, 0},
      {"no look", -1, 0, 0},
      {"a look that is gone", 12345, 0, 0},
      {"a look lacking commands counts them 0", shortLook, 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FIGHT_UNIT& u = fight_units[4];
    for (auto& pose : u.anim_groups)
      for (FIGHT_ANIM_GROUP& g : pose) g = kept;
    u.look_handle = c.handle;
    u.large_look = c.large;
    battle_unit_build_tracks(4);
    for (int p = 0; p < FIGHT_UNIT_POSE_GROUPS; ++p)
      for (int d = 0; d < FIGHT_UNIT_FACINGS; ++d) {
        const FIGHT_ANIM_GROUP& g = u.anim_groups[p][d];
        if (c.commands == 0) {
          EXPECT_EQ(g.frame_count, kept.frame_count);
          EXPECT_EQ(g.base, kept.base);
          continue;
        }
        const uint32_t base = kBases[c.large][p], command = base + static_cast<uint32_t>(d);
        EXPECT_EQ(g.base, base) << p << "/" << d;
        EXPECT_EQ(g.frame, 0u);
        EXPECT_EQ(g.frame_count, command < static_cast<uint32_t>(c.commands) ? command + 1 : 0u) << p << "/" << d;
      }
  }
  battle_unit_build_tracks(-1);  // outside the table: nothing
  battle_unit_build_tracks(FIGHT_UNITS);
}

TEST_F(SceneHelpers, CharViewsRelease) {
  const int32_t a = loadLook("ANI/view_a.mda", 2), b = loadLook("ANI/view_b.mda", 2);
  char_view_data.assign(3, CHAR_VIEW_DATA{});
  char_view_data[0].media = a;
  char_view_data[1].media = -1;
  char_view_data[2].media = b;
  const int32_t before = mda_table.entries.count;
  char_views_release();
  EXPECT_LT(mda_find_by_id(a), 0);
  EXPECT_LT(mda_find_by_id(b), 0);
  EXPECT_EQ(mda_table.entries.count, before - 2);
  for (const CHAR_VIEW_DATA& v : char_view_data) EXPECT_EQ(v.media, -1);
}

// An effect slot whose look's frames are dropped plays nothing, and the look is released
// cleanly afterwards; slots out of range, free slots and unknown handles change nothing.
TEST_F(SceneHelpers, DroppedFramesPlayNothing) {
  int32_t handle = loadLook("ANI/effect.mda", 3);
  gfxt::Bitmap b = gfxt::make_bitmap(64, 64);
  EXPECT_NE(mda_run_command(handle, "MainCommand1", 32, 50, b.get(), MDA_ADVANCE, 0, 0, 0), 0) << "plays";
  scene_effects_reset();
  scene_effects[7].handle = handle;
  for (int32_t slot : {-1, 0, 50}) scene_clear_slot_mda_frames(slot);
  EXPECT_GT(mda_table.entries[mda_find_by_id(handle)].frame_count, 0) << "other slots leave it";
  scene_clear_slot_mda_frames(7);
  mda_drop_frames(424242);  // unknown: nothing
  bitmap16_clear(b.get());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mda_run_command(handle, "MainCommand1", 32, 50, b.get(), MDA_ADVANCE, 0, 0, 0), 0);
  }
  EXPECT_EQ(mda_run_command(handle, "MainCommand1", 32, 50, b.get(), MDA_EXPLICIT_STEP, 0, 0, 1), 0);
  for (uint32_t y = 0; y < b->height; ++y)
    for (uint32_t x = 0; x < b->width; ++x) ASSERT_EQ(b->rows[y][x], 0);
  const int32_t entry = mda_find_by_id(handle);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(mda_table.entries[entry].frame_count, 0);
  EXPECT_EQ(mda_frame_image(entry, 0), nullptr);
  mda_object_release(&handle);
  EXPECT_EQ(handle, -1);
  EXPECT_TRUE(popups().empty()) << "nothing complained";
}

// 0xe0007 through the dispatcher: the title id in the argument's low half.
TEST_F(SceneHelpers, TitleRemove) {
  auto title = [](const char* name, uint16_t id) {
    TITLE_RECORD r{};
    std::strcpy(r.name, name);
    std::strcpy(r.description, "d");
    r.id = id;
    return r;
  };
  struct Case {
    const char* name;
    bool player_here;
  } cases[] = {{"with the player in the scene", true}, {"without the player", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_clear_chars();
    title_records_reset();
    title_add(title("Brave", 5));
    title_add(title("Kind", 6));
    title_table.selected = 1;
    std::strcpy(player_state.title, "Brave");
    if (c.player_here) {
      ASSERT_GE(addPlayer(), 0);
      std::strcpy(scene_chars[scene_player_slot()].title, "Brave");
    }
    dispatch(0xe0007, 0x7FFF0005);
    const TITLE_RECORD& gone = title_table.records[0];
    EXPECT_EQ(gone.id, 0);
    EXPECT_STREQ(gone.name, c.player_here ? "" : "Brave");
    EXPECT_EQ(title_table.selected, -1);
    EXPECT_STREQ(player_state.title, c.player_here ? "" : "Brave");
    if (c.player_here) {
      EXPECT_STREQ(scene_chars[scene_player_slot()].title, "");
    }
    EXPECT_EQ(title_table.records[1].id, 6);
    EXPECT_STREQ(title_table.records[1].name, "Kind");
  }
  // A title the player does not wear leaves the worn one; id 0 names no title.
  std::strcpy(player_state.title, "Brave");
  title_table.selected = 0;
  dispatch(0xe0007, 0);
  EXPECT_EQ(title_table.selected, 0);
  // Back in the scene, wearing "Brave" again: the free record 0 still holds that text (freed while
  // the player was away), and id 0 must not take the title through it.
  ASSERT_GE(addPlayer(), 0);
  std::strcpy(scene_chars[scene_player_slot()].title, "Brave");
  dispatch(0xe0007, 0);
  EXPECT_EQ(title_table.selected, 0);
  EXPECT_STREQ(player_state.title, "Brave");
  EXPECT_STREQ(scene_chars[scene_player_slot()].title, "Brave");
  EXPECT_STREQ(title_table.records[0].name, "Brave");
  dispatch(0xe0007, 6);
  EXPECT_STREQ(player_state.title, "Brave");
  EXPECT_EQ(title_table.records[1].id, 0);
}

TEST_F(SceneHelpers, PetsOfOwnerAndRelease) {
  addPlayer();
  for (uint32_t i = 0; i < 3; ++i) ASSERT_GE(scene_add_char(record(kPet + i, "Pup", 6, 1010, 1010)), 0);
  scene_chars[scene_find_char(kPet)].owner_id = kPlayerId;
  scene_chars[scene_find_char(kPet + 1)].owner_id = kPlayerId;
  EXPECT_EQ(scene_count_pets_of_owner(kPlayerId), 2);
  EXPECT_EQ(scene_count_pets_of_owner(7), 0);

  // A look a character still shows stays; one nobody shows is released.
  const int32_t shown = of(kPlayerId).look_handle;
  ASSERT_GE(shown, 0);
  scene_release_object_unless_shown(shown);
  EXPECT_NE(entryOf(shown), nullptr);
  const int32_t loose = loadLook("NPC/loose.mda", 4);
  ASSERT_NE(entryOf(loose), nullptr);
  scene_release_object_unless_shown(loose);
  EXPECT_EQ(entryOf(loose), nullptr);
}

TEST_F(SceneHelpers, IntAbs) {
  EXPECT_EQ(int_abs(0), 0);
  EXPECT_EQ(int_abs(-5), 5);
  EXPECT_EQ(int_abs(7), 7);
  EXPECT_EQ(int_abs(INT32_MIN), INT32_MIN);  // as 32-bit arithmetic gives it
}

}  // namespace
}  // namespace scene_test
