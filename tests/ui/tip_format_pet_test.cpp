// The pet, skill and title tooltip texts: the row limits of each kind, the pet text's fields and
// its growth truncated, the skill text in the tooltip's second half.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "base/state/title_table.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/windows/char/tip_format_pet.h"

namespace {

// Every table the formatter reads is reset, and tip_state is zeroed, before each test.
class TipFormatPet : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    pet_state_reset();
    skill_tables_reset();
    title_records_reset();
    tip_state = TIP_STATE{};
  }
  // Both halves of the text are cleared before formatting, so text from an earlier call cannot
  // pass a check. The return value says whether tip_format_pet set shown.
  static bool format(uint8_t kind, uint8_t row) {
    tip_state.shown = 0;
    tip_state.kind = kind;
    tip_state.hovered_row = row;
    tip_state.text[0] = tip_state.text[TIP_SKILL_TEXT_AT] = 0;
    tip_format_pet();
    return tip_state.shown != 0;
  }
};

TEST_F(TipFormatPet, RowsOfEachKind) {
  pet_table[13].id = 5;
  // A skill word keeps the id in its low 16 bits and the level in the high ones: id 7 at level 3.
  skill_tables.player[19] = 7u | (3u << 16);
  title_table.records[17].id = 2;
  std::strcpy(title_table.records[17].description, "Brave");
  struct Case {
    uint8_t kind, row;
    bool shown;
  };
  // Only the filled row of each kind shows a tip. Empty neighbours, skill row 0 and the bag kind
  // show nothing.
  for (const Case c : {Case{TIP_KIND_PET, 13, true}, Case{TIP_KIND_PET, 14, false}, Case{TIP_KIND_PET, 12, false},
                       Case{TIP_KIND_SKILL, 19, true}, Case{TIP_KIND_SKILL, 20, false}, Case{TIP_KIND_SKILL, 0, false},
                       Case{TIP_KIND_TITLE, 17, true}, Case{TIP_KIND_TITLE, 18, false}, Case{TIP_KIND_BAG, 0, false}})
    EXPECT_EQ(format(c.kind, c.row), c.shown) << int(c.kind) << " " << int(c.row);
  format(TIP_KIND_TITLE, 17);
  EXPECT_STREQ(tip_state.text, "Brave");
  format(TIP_KIND_SKILL, 19);
  // A skill tip leaves the first half empty and writes its text from TIP_SKILL_TEXT_AT.
  EXPECT_STREQ(tip_state.text, "");
  EXPECT_EQ(std::string(tip_state.text + TIP_SKILL_TEXT_AT), "#YSkill 7#N#E#E");
}

TEST_F(TipFormatPet, PetText) {
  PET_RECORD& p = pet_table[0];
  p.id = 9;
  std::strcpy(p.name, "Rex");
  p.values[0] = 12;
  p.values[PET_VALUE_HP] = 30, p.values[PET_VALUE_HP_MAX] = 40;
  p.values[PET_VALUE_MP] = 5, p.values[PET_VALUE_MP_MAX] = 6;
  p.values[5] = 77;
  p.attributes[3] = 8;
  p.rebirth = 1;
  // The growth is shown times 1000 and truncated, so 1.2345 appears as 1234.
  p.growth = 1.2345f;
  p.word_22 = 0x3280;  // eye 1, bone 2, crystal 3
  ASSERT_TRUE(format(TIP_KIND_PET, 0));
  EXPECT_STREQ(tip_state.text,
               "#YRex#N#E Level\xA3\xBA" "12#E Health\xA3\xBA" "30/40#E MP\xA3\xBA" "5/6#E Attack Power\xA3\xBA"
               "77#E Speed\xA3\xBA" "8#E Rebirth\xA3\xBA" "1#E Growth Rate\xA3\xBA" "1234#Eeye\xA3\xBA"
               "1#Ebone\xA3\xBA" "2#Ecrystal\xA3\xBA" "3#E");
  // NaN, detected by g != g, shows 0. 1e30 is too large for the integer and shows 2147483647.
  for (float g : {std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
    p.growth = g;
    ASSERT_TRUE(format(TIP_KIND_PET, 0));
    EXPECT_NE(std::strstr(tip_state.text, g != g ? "Rate\xA3\xBA" "0#E" : "Rate\xA3\xBA" "2147483647#E"), nullptr);
  }
}

}  // namespace
