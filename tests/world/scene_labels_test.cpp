// The name lines of scene characters: titles, names in their class colours, starred NPC names
// above the head, rank lines, the highlight of the hovered character and the display modes.
#include <gtest/gtest.h>

#include <cstring>

#include "base/state/player_state.h"
#include "tests/world/scene_draw_fixture.h"
#include "world/scene/scene_ranks.h"

namespace scene_test {
namespace {

class SceneLabels : public SceneDrawTest {
 protected:
  void SetUp() override {
    SceneDrawTest::SetUp();
    player = addPlayer(1000, 1000);
    scene_view_origin = {600, 700};
  }
  void label(int32_t index) {
    bitmap16_fill(target, 0);
    scene_draw_char_label(index, target);
  }
  static int32_t centred(int32_t sx, const char* text) { return sx - static_cast<int32_t>(std::strlen(text)) * 3; }
  bool blank() const {
    for (uint32_t y = 0; y < target->height; ++y)
      for (uint32_t x = 0; x < target->width; ++x)
        if (target->rows[y][x]) return false;
    return true;
  }
  int32_t player = -1;
};

TEST_F(SceneLabels, Text) {
  // The player: title, name in the class colour, the rank line from the player's own rank byte.
  SCENE_CHAR& hero = scene_chars[player];
  std::strcpy(hero.title, "Boss");
  hero.class_byte = 2;
  hero.rank = 0;  // not read for the player
  player_state.status = 0x23;
  label(player);
  EXPECT_TRUE(textAt(centred(400, "Boss"), 320, 7));
  EXPECT_TRUE(textAt(centred(400, "Hero"), 336, 11));
  EXPECT_TRUE(textAt(centred(400, scene_rank_names[3]), 352, 13)) << "rank colour of the top bits 1";

  // Names by class, no title: the name at y + 20; the rank byte's own colour and row.
  const struct Case {
    int8_t class_byte;
    int32_t colour;
  } classes[] = {{1, 10}, {2, 11}, {3, 12}, {0, 0}, {7, 0}};
  uint32_t id = 3000;
  for (const Case& c : classes) {
    SCOPED_TRACE(c.class_byte);
    const int32_t i = addChar(id++, "Mage", 3, 1100, 1000);
    scene_chars[i].class_byte = c.class_byte;
    scene_chars[i].rank = 0xE5;
    scene_chars[i].status = 63;
    label(i);
    EXPECT_TRUE(textAt(centred(500, "Mage"), 320, c.colour));
    EXPECT_TRUE(textAt(centred(500, scene_rank_names[5]), 336, 2));
    scene_chars[i].status = 64;
    label(i);
    EXPECT_EQ(pixel(centred(500, scene_rank_names[5]) + 2, 338), 0) << "no rank line from status 64";
    scene_remove_char(scene_chars[i].id);
  }

  // NPCs: starred, 11 pixels further left, above the head by the look's height (32) + 16.
  const int32_t npc = addChar(kNpc + 1, "Guard", 3, 1000, 1100);
  label(npc);
  const char* starred = "\xA1\xEFGuard\xA1\xEF";
  EXPECT_TRUE(textAt(centred(400, starred) - 11, 400 - 32 - 16, 0));
  EXPECT_EQ(scene_chars[npc].name_height, 32);

  // A pet's title colour.
  const int32_t pet = addChar(kPet + 1, "Pup", 3, 1200, 1000);
  std::strcpy(scene_chars[pet].title, "Best");
  label(pet);
  EXPECT_TRUE(textAt(centred(600, "Best"), 320, 15));
  EXPECT_TRUE(textAt(centred(600, "Pup"), 336, 0));

  // Shadow first, one pixel right and down, then the colour: a '.' glyph is one pixel at (1, 1).
  const int32_t dot = addChar(kPet + 2, ".", 3, 1200, 1000);
  label(dot);
  EXPECT_EQ(pixel(597 + 1, 320 + 1), system_colours[0]);
  EXPECT_EQ(pixel(597 + 2, 320 + 2), system_colours[1]);
}

TEST_F(SceneLabels, HoverAndModes) {
  const int32_t other = addChar(3001, "Mage", 3, 1100, 1000);
  std::strcpy(scene_chars[other].title, "Sage");
  scene_chars[other].class_byte = 1;
  scene_hover_index = other;
  label(other);
  EXPECT_TRUE(textAt(centred(500, "Sage"), 320, 5));
  const int32_t npc = addChar(kNpc + 1, "Guard", 3, 1000, 1100);
  scene_hover_index = npc;
  label(npc);
  EXPECT_TRUE(textAt(centred(400, "\xA1\xEFGuard\xA1\xEF") - 11, 352, 5));
  scene_hover_index = -1;

  for (int32_t mode : {2, 3}) {
    SCOPED_TRACE(mode);
    scene_display.mode = mode;
    label(other);
    EXPECT_TRUE(blank()) << "no labels for other players";
    label(player);
    EXPECT_FALSE(blank()) << "the player keeps its name";
    label(npc);
    EXPECT_FALSE(blank()) << "NPCs keep theirs";
  }
  // Beyond the margin nothing.
  scene_display.mode = 0;
  scene_view_origin = {1100 + 21, 700};
  label(other);
  EXPECT_TRUE(blank());
}

}  // namespace
}  // namespace scene_test
