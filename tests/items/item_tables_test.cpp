// The item and scene tables: loading whole, damaged and missing files, and every field through
// the client's accessors from bytes written by itemwrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/common/item_flags.h"
#include "base/items/item_def.h"
#include "core/log/log.h"
#include "engine/interface/filesystem_binding.h"
#include "items/common/item_bin.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/item_tables.h"

namespace {

using itemwrite::Damage;
using itemwrite::ItemSpec;
using veldra_test::plain_item;

std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The log is opened so that loader errors reach errorTxt. The filesystem is loaded so that the
// loader can open the files written into dir.
class ItemTables : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    sys_log_open();
    filesystem_load();
  }
  void TearDown() override {
    // Load leaves item_bin.cfg read-only, so owner write is added back before the base teardown
    // runs.
    if (dir.exists("config/item_bin.cfg"))
      std::filesystem::permissions(dir.hostPath("config/item_bin.cfg"), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    HeadlessTest::TearDown();
  }
  // Loads an item table written with the damage; the ids found, in table order.
  std::vector<uint32_t> loadItems(const std::vector<ItemSpec>& items, const Damage& d) {
    // Clearing first makes the returned ids those of this file alone.
    item_defs_clear();
    dir.write("config/item_bin.cfg", text(itemwrite::itemTable(items, d)));
    item_load_item_bin("config/item_bin.cfg");
    std::vector<uint32_t> ids;
    // The ids are read back through the accessors, in the order the loader kept them.
    for (int32_t i = 0; i < item_def_count(); ++i) ids.push_back(item_def_id(item_defs()[i]));
    return ids;
  }
  // Byte offset just past n records. For example, recordEnd(1) + 100 cuts 100 bytes into the
  // second record.
  static size_t recordEnd(int n) { return ITEM_TABLE_FIRST_RECORD + static_cast<size_t>(n) * ITEM_DEF_SIZE; }
};

// A written count of zero or below loads nothing and logs nothing. A count beyond the records, or
// a cut file, keeps only the whole records present and logs. Filling the header with 0xFF changes
// nothing.
TEST_F(ItemTables, Load) {
  const std::vector<ItemSpec> three = {plain_item(1, "One"), plain_item(2, "Two"), plain_item(3, "Three")};
  struct Case {
    const char* name;
    Damage damage;
    std::vector<uint32_t> ids;
    bool logged;
  } cases[] = {
      {"whole", {}, {1, 2, 3}, false},
      {"count 0", {0, {}, {}}, {}, false},
      {"count -5", {-5, {}, {}}, {}, false},
      {"header all 0xFF", {{}, {}, 0xFF}, {1, 2, 3}, false},
      {"count above the records", {7, {}, {}}, {1, 2, 3}, true},
      {"cut inside record 2", {{}, recordEnd(1) + 100, {}}, {1}, true},
      {"huge count on a small file", {0x7FFFFFFF, recordEnd(1), {}}, {1}, true},
      {"no count", {{}, 258, {}}, {}, true},
  };
  for (const Case& c : cases) {
    // Logging is detected as growth of errorTxt across the load.
    const size_t before = errorTxt().size();
    EXPECT_EQ(loadItems(three, c.damage), c.ids) << c.name;
    EXPECT_EQ(errorTxt().size() > before, c.logged) << c.name;
  }

  // Duplicate ids: the first record wins.
  ItemSpec again = plain_item(2, "Second Two");
  // Id 2 appears twice, and the lookup returns the first record's name.
  loadItems({plain_item(2, "Two"), plain_item(1, "One"), again}, {});
  ASSERT_NE(item_find_def(2), nullptr);
  EXPECT_EQ(item_body_text(item_def_body(*item_find_def(2)), ItemText::Name), "Two");
  EXPECT_EQ(item_find_def(4), nullptr);

  // A missing file leaves the table as it was, silently.
  const size_t before = errorTxt().size();
  // No clear comes first, so the three ids of the duplicate load stay in the table.
  item_load_item_bin("config/missing.cfg");
  EXPECT_EQ(item_def_count(), 3);
  EXPECT_EQ(errorTxt().size(), before);

  // A file without write permission loads, and stays unchanged.
  const std::string bytes = text(itemwrite::itemTable(three));
  dir.write("config/item_bin.cfg", bytes);
  std::filesystem::permissions(dir.hostPath("config/item_bin.cfg"), std::filesystem::perms::owner_read);
  item_defs_clear();
  // This path differs from the written one in case and separators, yet it reaches the same file.
  // The unchanged bytes show that the load does not write to the file.
  item_load_item_bin("CONFIG\\Item_Bin.cfg");
  EXPECT_EQ(item_def_count(), 3);
  EXPECT_EQ(dir.read("config/item_bin.cfg"), bytes);
}

TEST_F(ItemTables, Scenes) {
  const std::vector<itemwrite::SceneSpec> scenes = {{1, "Demo Town"}, {2, "Demo Fields"}};
  dir.write("config/scene.bin", text(itemwrite::sceneTable(scenes)));
  // Returns 0 after a load and -1 on a missing file; a missing file also empties the table.
  EXPECT_EQ(scene_load_scene_bin("config/scene.bin"), 0);
  ASSERT_EQ(scene_name_count(), 2);
  EXPECT_EQ(scene_names()[1].id, 2u);
  EXPECT_EQ(scene_name_text(scene_names()[1]), "Demo Fields");
  // Loading again starts afresh; a missing file leaves the table empty.
  EXPECT_EQ(scene_load_scene_bin("config/scene.bin"), 0);
  EXPECT_EQ(scene_name_count(), 2);
  EXPECT_EQ(scene_load_scene_bin("config/none.bin"), -1);
  EXPECT_EQ(scene_name_count(), 0);
  // Damage: a count above the records, and a name filling its 32 bytes without a NUL.
  std::vector<uint8_t> cut = itemwrite::sceneTable(scenes, {9, {}, {}});
  std::fill(cut.begin() + ITEM_TABLE_FIRST_RECORD + 4, cut.begin() + ITEM_TABLE_FIRST_RECORD + 36, 'x');
  dir.write("config/scene.bin", text(cut));
  EXPECT_EQ(scene_load_scene_bin("config/scene.bin"), 0);
  ASSERT_EQ(scene_name_count(), 2);
  // The name reads back as exactly its 32 bytes and does not run into the next record.
  EXPECT_EQ(scene_name_text(scene_names()[0]), std::string(32, 'x'));
  // A file cut at 260 + 36 + 35 bytes keeps only one scene.
  dir.write("config/scene.bin", text(itemwrite::sceneTable(scenes, {{}, 260 + 36 + 35, {}})));
  EXPECT_EQ(scene_load_scene_bin("config/scene.bin"), 0);
  EXPECT_EQ(scene_name_count(), 1);
}

TEST_F(ItemTables, Fields) {
  ItemSpec sword = plain_item(3001, "Iron Sword", 30);
  sword.level = 5;
  sword.gearKind = 1;
  sword.races = 0x81;
  sword.requirement[itemwrite::kLevel] = 40;
  sword.requirement[itemwrite::kStrength] = 12;
  sword.requirement[itemwrite::kAgility] = 9;  // a third flag keeps no value
  sword.durability = itemwrite::Durability::Nimbus;
  sword.durabilityNow = 80;
  sword.durabilityMax = 100;
  sword.noLimit = true;
  sword.a = {{1, 50}, {2, -7}};
  sword.b = {{10, 30}};
  sword.c = {{100, 1}, {101, 2}, {102, 3}, {103, -4}};
  sword.description = "A plain sword.";
  sword.note = "Forged";
  sword.highlight = "Sharp";
  sword.mailable = true;
  ItemSpec longName = plain_item(5, std::string(30, 'n').c_str());
  veldra_test::load_item_tables(dir, {sword, longName});

  const ITEM_DEF* def = item_find_def(3001);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(item_def_icon(*def), 30);
  EXPECT_EQ(item_def_flags(*def), ITEM_FLAG_MAILABLE);
  const ITEM_BODY body = item_def_body(*def);
  EXPECT_EQ(item_body_text(body, ItemText::Name), "Iron Sword");
  EXPECT_EQ(item_body_text(body, ItemText::Description), "A plain sword.");
  EXPECT_EQ(item_body_text(body, ItemText::Note), "Forged");
  EXPECT_EQ(item_body_text(body, ItemText::Highlight), "Sharp");
  EXPECT_EQ(item_body_no_limit(body), 1);
  EXPECT_EQ(item_body_level(body), 5);
  EXPECT_EQ(item_body_gear_kind(body), 1);
  EXPECT_EQ(item_body_races(body), 0x81);
  // Level 40 sits from bit 12 and strength 12 sits in the low bits, giving 0x2800C under the high
  // flag bits. Agility 9 appears nowhere.
  EXPECT_EQ(item_body_requirement(body), 0x19000000u | (40u << 12) | 12u);
  // Only the maximum 100 is in the low bits, with bit 17 set for this durability kind. The current
  // 80 is not part of this word.
  EXPECT_EQ(item_body_durability(body), (1u << 17) | 100u);
  const ITEM_EFFECT_GROUP a = item_body_effects(body, ItemEffects::A);
  EXPECT_EQ(a.code[1], 2);
  EXPECT_EQ(a.value[1], -7);
  // A group has four entries, and unused ones read as code 0.
  EXPECT_EQ(a.code[2], 0);
  const ITEM_EFFECT_GROUP c = item_body_effects(body, ItemEffects::C);
  EXPECT_EQ(c.code[3], 103);
  EXPECT_EQ(c.value[3], -4);
  // A 30-character name survives the round trip whole.
  EXPECT_EQ(item_body_text(item_def_body(*item_find_def(5)), ItemText::Name), std::string(30, 'n'));

  // Writing a group back changes only its codes and values.
  ITEM_DEF copy = *def;
  ITEM_BODY b2 = body;
  // Each ITEM_EFFECT_GROUP initializer lists its four codes, then its four values.
  item_body_set_effects(b2, ItemEffects::B, {{7, 8, 9, 0}, {70, 80, 90, 0}});
  item_def_set_body(copy, b2);
  const size_t groupB = ITEM_HEAD_SIZE + plat::fieldOffset(ITEM_BODY_FIELDS, "effects B");
  copy.bytes[groupB + 6] = 0xAB;  // the carried word is not written
  b2 = item_def_body(copy);
  item_body_set_effects(b2, ItemEffects::B, {{7, 8, 9, 0}, {70, 80, 90, 0}});
  // Setting the group again leaves the carried byte as it was.
  EXPECT_EQ(b2.bytes[groupB - ITEM_HEAD_SIZE + 6], 0xAB);
  // Restoring the byte lets the copy be compared with the definition everywhere outside group B's
  // 20 bytes.
  copy.bytes[groupB + 6] = def->bytes[groupB + 6];
  for (size_t i = 0; i < ITEM_DEF_SIZE; ++i) {
    if (i < groupB || i >= groupB + 20) {
      EXPECT_EQ(copy.bytes[i], def->bytes[i]) << i;
    }
  }
  EXPECT_EQ(item_body_effects(item_def_body(copy), ItemEffects::B).value[2], 90);
  EXPECT_EQ(item_body_effects(item_def_body(copy), ItemEffects::B).code[0], 7);

  // Gear places by kind.
  const struct {
    int16_t kind;
    int32_t place;
  } kinds[] = {{0, -1}, {1, 2}, {2, 0}, {4, 1}, {8, 3}, {16, 6}, {32, 5}, {64, 4}, {3, -1}, {-1, -1}, {65, -1}, {128, -1}};
  std::vector<ItemSpec> gear;
  for (const auto& k : kinds) {
    // Adding 10 keeps every id distinct: kind -1 gives 9009 and kind 0 gives 9010.
    ItemSpec g = plain_item(static_cast<uint32_t>(9000 + k.kind + 10), "Gear");
    g.gearKind = k.kind;
    gear.push_back(g);
  }
  item_defs_clear();
  veldra_test::load_item_tables(dir, gear);
  for (const auto& k : kinds) {
    EXPECT_EQ(item_kind_to_slot(static_cast<uint32_t>(9000 + k.kind + 10)), k.place) << k.kind;
    // Any nonzero kind counts as gear, even a kind with no place.
    EXPECT_EQ(item_is_gear(static_cast<uint32_t>(9000 + k.kind + 10)), k.kind != 0) << k.kind;
  }
  // Id 1 is not in the gear table, so both lookups fail.
  EXPECT_EQ(item_kind_to_slot(1), -1);
  EXPECT_FALSE(item_is_gear(1));
  EXPECT_FALSE(item_flag_check(3001));  // the table was emptied
}

}  // namespace
