// The item tooltip: its text byte for byte (code page 936), the tooltip state, the box's place,
// money text and the float truncation of the pet tooltip.
#include <cmath>
#include <limits>

#include "base/items/float_to_int_trunc.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/item_icon_table.h"
#include "base/items/money_text.h"
#include "base/state/player_state.h"
#include "base/windows/money_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "engine/winfont/winfont.h"
#include "items/common/item_owner.h"
#include "items/drag/drag_icon.h"
#include "items/tip/tip_bag_item.h"
#include "items/tip/tip_text.h"
#include "items/windows/tip_box.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"

namespace {

using namespace item_test;

// Byte pairs that the expected texts place after labels and before requirement lines.
#define FW_COLON "\xA3\xBA"
#define FW_SPACE "\xA1\xA1"

// The four definitions cover these cases: the sword with requirements, durability and an attack
// effect; the ring with races and group C effects; the record stone; and id 5 for a full-length
// name. The two scenes share id 1.
class ItemTip : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    sys_log_open();
    itemwrite::ItemSpec sword = veldra_test::plain_item(3001, "Iron Sword", 30);
    sword.level = 5;
    sword.gearKind = 1;
    sword.requirement[itemwrite::kLevel] = 40;
    sword.requirement[itemwrite::kStrength] = 12;
    sword.requirement[itemwrite::kAgility] = 9;
    sword.durability = itemwrite::Durability::Duration;
    sword.durabilityNow = 80;
    sword.durabilityMax = 100;
    sword.b = {{10, -30}};
    sword.description = "A sword.";
    sword.note = "n";
    sword.highlight = "Sharp";
    itemwrite::ItemSpec ring = veldra_test::plain_item(3002, "Ring", 31);
    ring.races = 0x81;
    ring.noLimit = true;
    ring.c = {{307, 5}, {2, 40}, {17, 9}, {1, -5}};
    itemwrite::ItemSpec stone = veldra_test::plain_item(10000, "Record Stone", 32);
    stone.a = {{1, 1}, {0, 320}, {0, 161}};
    stone.description = "Holds a place.";
    itemwrite::ItemSpec named = veldra_test::plain_item(5, "x");
    veldra_test::load_item_tables(dir, {sword, ring, stone, named}, {{1, "Demo Town"}, {1, "Demo Town II"}});
    // The sword's requirements in the expected text are set against player level 50 and derived
    // value 10.
    player_record_set_u32(PLAYER_AT_LEVEL, 50);
    player_record_set_i16(PLAYER_AT_DERIVED[3], 10);
  }
  // A missing tip becomes "(null)", so a failed comparison prints text instead of building a
  // string from a null pointer.
  static std::string tip(uint32_t id) {
    const char* t = tip_text_def(id);
    return t ? t : "(null)";
  }
};

TEST_F(ItemTip, Golden) {
  item_owner.race_sex = 1;
  // In the sword's text, Strength 12 is wrapped in #R…#N while Level 40 is not, and agility 9 is
  // left out. Durability reads 100/100 though the current value is 80, and effect code 10 with
  // value -30 becomes the Attack line.
  EXPECT_EQ(tip(3001), "#C00ff24#EIron Sword#E#NA sword.#EItem Level" FW_COLON "5#ELimit" FW_COLON "#E" FW_SPACE
                       "Level 40#E" FW_SPACE "Strength #R12#N#E#EUse race" FW_COLON "All races. #EDuration" FW_COLON
                       "100/100#E#E#Cff9c00#R\xA3\xAD" "30 Attack#Cff9c00#E#E#E#Cc106ffn#E#E");
  // Code 307 prints its value as a float, code 17 gives no line, and code 1 with value -5 becomes
  // a #R restore line.
  EXPECT_EQ(tip(3002), "#C00ff24#ERing#E#N#EItem Level" FW_COLON "0#EAvailable Race" FW_COLON
                       "#RMale Human Female Borg #N#E#E#E#Cff9c00#E" "Pet's Growth 5.000000#E"
                       "Restore Blood 40 \xA3\xA5#E#RRestore 5 Blood#Cff9c00#E#E#Cc106ff#E#E");
  item_owner.race_sex = 7;
  // With race_sex 7, the races line uses the other label.
  EXPECT_NE(tip(3002).find("Use race" FW_COLON "Male Human Female Borg #E"), std::string::npos);

  // Record positions: a scene of the table (each record with the id), the description, none.
  EXPECT_EQ(tip(10000), "#C66ffffRecord Stone#E#NRecord Position" FW_COLON "Demo Town II#Ecoordinate" FW_COLON
                        "(20, 20)");
  EXPECT_EQ(tip_text_def(4242), nullptr);

  // Through a bag slot: the highlight flag of the slot, the detail copy's values, and items
  // without a definition (durability "#E").
  ITEM_CONTAINERS& c = item_containers();
  c.pages[1].slots[2] = slot(3001, 1, 30);
  c.pages[1].details[2] = item_def_body(*item_find_def(3001));
  // Flag 1 adds the highlight after #B, flag 2 adds one more #E, and flag 0 adds neither.
  for (const auto& [flag, tail] : std::vector<std::pair<uint8_t, std::string>>{
           {0, "#Cc106ffn#E#E"}, {1, "#Cc106ffn#E#BSharp#E#E"}, {2, "#Cc106ffn#E#E#E"}}) {
    c.pages[1].slots[2].highlight = flag;
    const std::string t = tip_text_bag(1, 2);
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << int(flag);
  }
  // Slot id 4242 has no definition, yet the text is built from the detail copy, with the
  // durability line left as "#E".
  c.pages[1].slots[3] = slot(4242, 1, 30);
  c.pages[1].details[3] = item_def_body(*item_find_def(3001));
  EXPECT_NE(std::string(tip_text_bag(1, 3)).find("All races. #E#E#E#Cff9c00"), std::string::npos);
  // An empty slot, page 4 and equipped slot 7 each give no text.
  EXPECT_EQ(tip_text_bag(1, 4), nullptr);
  EXPECT_EQ(tip_text_bag(4, 0), nullptr);
  EXPECT_EQ(tip_text_equipped(7), nullptr);

  // Record position code 0: the description; an unknown scene: an empty second line.
  ITEM_BODY stone = item_def_body(*item_find_def(10000));
  item_body_set_effects(stone, ItemEffects::A, {{0, 0, 0, 0}, {1, 0, 0, 0}});
  c.pages[0].slots[0] = slot(10000, 1, 32);
  c.pages[0].details[0] = stone;
  EXPECT_STREQ(tip_text_bag(0, 0), "#C66ffffRecord Stone#E#NHolds a place.");
  // Scene 9 is not in the table.
  item_body_set_effects(c.pages[0].details[0], ItemEffects::A, {{1, 0, 0, 0}, {9, 0, 0, 0}});
  EXPECT_STREQ(tip_text_bag(0, 0), "#C66ffffRecord Stone#E#N");

  // A text ending in half a character loses that half.
  ITEM_BODY half = stone;
  // Copies "Holds", one lead byte and the NUL: seven bytes in all.
  std::memcpy(half.bytes + plat::fieldOffset(ITEM_BODY_FIELDS, "description"), "Holds\xB5", 7);
  c.pages[0].details[0] = half;
  EXPECT_STREQ(tip_text_bag(0, 0), "#C66ffffRecord Stone#E#NHolds");

  // A 31-byte name without its NUL stays within its field.
  ITEM_BODY full = item_def_body(*item_find_def(5));
  std::memset(full.bytes, 'n', 31);
  c.pages[0].slots[1] = slot(5, 1);
  c.pages[0].details[1] = full;
  // Eight bytes of colour tag, two of #E, the 31-byte name, then the next #E.
  EXPECT_EQ(std::string(tip_text_bag(0, 1)).substr(0, 8 + 2 + 31 + 2), "#C00ff24#E" + std::string(31, 'n') + "#E");
}

TEST_F(ItemTip, StateAndDetails) {
  // The copy into the tooltip is cut on a character boundary.
  std::string text = "a";
  // "a" followed by 300 two-byte characters, 601 bytes in all.
  for (int i = 0; i < 300; ++i) text += "\xB5\xB6";
  tip_state.hovered_row = 4;
  tip_show_text(text.c_str(), TIP_ITEM_COPY_SIZE, TIP_KIND_BAG);
  // 511 bytes are the "a" and 255 whole pairs; one more byte would split a pair.
  EXPECT_EQ(std::strlen(tip_state.text), 511u);
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_EQ(tip_state.shown_row, 4);
  const auto& lines = hp().debugLines();
  // The debug line carries the tip kind and the hovered row.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "tip 0 4"), lines.end());

  frame_input.frame_time = 10000;
  tip_hide();
  EXPECT_EQ(tip_state.shown, 0);
  EXPECT_EQ(tip_state.hovered_row, TIP_NO_ROW);
  // tip_hide stamps changed_at with the frame time, and the delay below counts from that stamp.
  EXPECT_EQ(tip_state.changed_at, 10000u);
  // tip_show_bag_item: only after more than 500 ms; across the u32 wrap too.
  item_containers().pages[0].slots[6] = slot(3001, 1, 30);
  item_containers().pages[0].details[6] = item_def_body(*item_find_def(3001));
  tip_state.hovered_row = 6;
  // Exactly 500 ms after the hide is not yet enough.
  frame_input.frame_time = 10500;
  tip_show_bag_item(TIP_KIND_BAG);
  EXPECT_EQ(tip_state.shown, 0);
  frame_input.frame_time = 10501;
  tip_show_bag_item(TIP_KIND_BAG);
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_EQ(std::string(tip_state.text).substr(0, 20), "#C00ff24#EIron Sword");
  // From 0xFFFFFF00 to 0xF4 is 256 + 244 = 500 ms across the wrap, so the delay has not passed;
  // 0xF5 is 501 ms.
  tip_state.changed_at = 0xFFFFFF00u;
  frame_input.frame_time = 0xF4;
  EXPECT_FALSE(tip_delay_passed());
  frame_input.frame_time = 0xF5;
  EXPECT_TRUE(tip_delay_passed());

  // 0x7000d: the player's values in a copy; the definition stays as loaded.
  tip_hide();
  // The reply's group B, code 10 with value 25, replaces the definition's -30 only in the shown
  // text.
  dispatch(0x7000d, 0, entry(5, slot(3001, 1), {}, {{10, 0, 0, 0}, {25, 0, 0, 0}}));
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_NE(std::string(tip_state.text).find("\xA3\xAB" "25 Attack#E"), std::string::npos);
  EXPECT_EQ(item_body_effects(item_def_body(*item_find_def(3001)), ItemEffects::B).value[0], -30);
  tip_hide();
  // Id 0 and an unknown id show nothing and print nothing.
  dispatch(0x7000d, 0, entry(5, slot(0, 1)));
  dispatch(0x7000d, 0, entry(5, slot(4242, 1)));
  EXPECT_EQ(tip_state.shown, 0);
  EXPECT_TRUE(chatLines().empty());
  // A nonzero second argument and message 0x120006 each print the same chat line.
  dispatch(0x7000d, 1, entry(5, slot(3001, 1)));
  dispatch(0x120006, 0, "");
  EXPECT_EQ(chatLines(), (std::vector<std::string>{"Item details error, please contact GM!",
                                                    "Item details error, please contact GM!"}));
  EXPECT_EQ(chatLog()[0].channel, 7);
}

TEST_F(ItemTip, BoxMoneyAndTruncation) {
  const struct {
    // Each row gives the pointer x and y, the box height, then the expected corner. In the first
    // two rows the box sits 32 below the pointer.
    int32_t mx, my, h, x, y;
  } places[] = {{790, 20, 100, 660, 52}, {10, 10, 100, 10, 42}, {400, 590, 100, 330, 474}, {70, 300, 80, 70, 204},
                {400, 100, 560, 330, 40}};
  for (const auto& p : places) {
    const TIP_BOX_RECT r = tip_box_place(p.mx, p.my, p.h);
    EXPECT_EQ(r.x, p.x) << p.mx << "," << p.my;
    EXPECT_EQ(r.y, p.y) << p.mx << "," << p.my;
    EXPECT_EQ(r.w, 140);
  }
  // Indices outside the icon table give no frame.
  EXPECT_EQ(item_icon_frame(2000), nullptr);
  EXPECT_EQ(item_icon_frame(-5), nullptr);
  EXPECT_EQ(item_big_icon_frame(1024), nullptr);

  const struct {
    int32_t amount;
    const char* text;
    int band;
  } money[] = {{999, "999", 0},       {1000, "1,000", 0},         {999999, "999,999", 1},
               {1000000, "1,000,000", 2}, {2147483647, "2,147,483,647", 4}, {-5000, "-5000", 4}};
  for (const auto& m : money) {
    char buffer[MONEY_TEXT_SIZE];
    // The preset colour 0x1234 must still be set after the draw, so drawing money restores the
    // font colour.
    font_set_color(0x1234);
    item_draw_money(m.amount, buffer, 10, 10, -1);
    EXPECT_STREQ(buffer, m.text);
    EXPECT_EQ(money_colour_of(static_cast<uint32_t>(m.amount)), money_colours[m.band]) << m.amount;
    EXPECT_EQ(font_get_color(), 0x1234);
  }

  // The dragged icon: nothing without a drag; an icon below 2 is logged.
  item_drag.active = 1;
  item_drag.icon = 1;
  item_draw_drag_icon();
  EXPECT_EQ(logLines("===========1").size(), 1u);

  // Truncation is toward zero, so -1.9 gives -1. NaN gives 0, and values beyond the int32 range
  // clamp to its ends.
  EXPECT_EQ(float_to_int_trunc(1.2345f * 1000), 1234);
  EXPECT_EQ(float_to_int_trunc(-1.9f), -1);
  EXPECT_EQ(float_to_int_trunc(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(float_to_int_trunc(1e30f), INT32_MAX);
  EXPECT_EQ(float_to_int_trunc(-std::numeric_limits<float>::infinity()), INT32_MIN);
}

}  // namespace

#undef FW_COLON
#undef FW_SPACE
