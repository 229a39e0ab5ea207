// The pet information reply (a pet tooltip), the pet item-use result and the prize notices,
// through the real dispatcher.
#include <cmath>
#include <cstring>
#include <limits>

#include "base/windows/tip_state.h"
#include "tests/ui/game_screen_fixture.h"

namespace {

struct PetRecord {
  std::string name = "Rex";
  uint8_t level = 5, rebirth = 1;
  uint16_t speed = 12;
  int32_t hp = 100, hp_max = 120, mp = 30, mp_max = 40;
  uint32_t attack = 77;
  float growth = 1.2345f;
  uint16_t eye = 3, bone = 4, crystal = 6;
};

std::string petRecord(const PetRecord& p, size_t size = 116) {
  plat::ByteWriter w;
  std::string name = p.name;
  name.resize(15, '\0');
  w.bytes(reinterpret_cast<const uint8_t*>(name.data()), 15);
  w.u8(p.level);
  w.u8(p.rebirth);
  w.u8(0);
  w.u16(p.speed);
  w.i32(p.hp);
  w.i32(p.hp_max);
  w.i32(p.mp);
  w.i32(p.mp_max);
  w.u32(p.attack);
  uint32_t bits = 0;
  std::memcpy(&bits, &p.growth, 4);
  w.u32(bits);
  w.u16(p.eye);
  w.u16(p.bone);
  w.u16(p.crystal);
  for (int i = 0; i < 66; ++i) w.u8(0);
  std::string out(w.data().begin(), w.data().end());
  out.resize(size, '\0');
  return out;
}

std::string tipFor(const std::string& name, int32_t growth) {
  return "#Y" + name +
         "#N#E Level\xA3\xBA" "5#E Health\xA3\xBA" "100/120#E MP\xA3\xBA" "30/40#E Attack Power\xA3\xBA" "77#E "
         "Speed\xA3\xBA" "12#E Rebirth\xA3\xBA" "1#E Growth Rate\xA3\xBA" + std::to_string(growth) +
         "#Eeye\xA3\xBA" "3#Ebone\xA3\xBA" "4#Ecrystal\xA3\xBA" "6#E";
}

class PetPrizeReplies : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    tip_state = TIP_STATE{};
  }
};

TEST_F(PetPrizeReplies, PetInfoBuildsTheTooltip) {
  const PetRecord pet;
  // Other lengths and a pet without attack power change nothing.
  PetRecord no_attack;
  no_attack.attack = 0xFF800000;  // only the bits above the attack power
  for (const std::string& bad : {petRecord(pet, 115), petRecord(pet, 117), petRecord(no_attack)}) {
    dispatch(0x70018, 0, bad);
    EXPECT_EQ(tip_state.shown, 0);
    EXPECT_STREQ(tip_state.text, "");
  }
  dispatch(0x70018, 0, petRecord(pet));
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_EQ(std::string(tip_state.text), tipFor("Rex", 1234));

  // The stall's pet details come to the same handler; NaN growth shows 0.
  PetRecord odd;
  odd.growth = std::numeric_limits<float>::quiet_NaN();
  odd.attack = 0x80000000u | 77;  // the bits above the attack power are not shown
  tip_state = TIP_STATE{};
  dispatch(0x120008, 0, petRecord(odd));
  EXPECT_EQ(std::string(tip_state.text), tipFor("Rex", 0));
}

TEST_F(PetPrizeReplies, PetNameStaysInsideItsField) {
  PetRecord full;
  full.name = "ABCDEFGHIJKLMNO";  // 15 bytes, no NUL
  dispatch(0x70018, 0, petRecord(full));
  EXPECT_EQ(std::string(tip_state.text), tipFor("ABCDEFGHIJKLMNO", 1234));
  // A double-byte character cut by the field's end is left out whole.
  PetRecord cut;
  cut.name = "ABCDEFGHIJKLMN\xB0";
  dispatch(0x70018, 0, petRecord(cut));
  EXPECT_EQ(std::string(tip_state.text), tipFor("ABCDEFGHIJKLMN", 1234));
}

TEST_F(PetPrizeReplies, ResultTexts) {
  for (int32_t v : {-2, -1, 0, 1}) dispatch(0xd0005, v);
  for (int32_t v : {-1, 0, 1}) dispatch(0xf000c, v);
  EXPECT_EQ(popups(), (std::vector<std::string>{
                          "The item is unable to raise your pet\xA1\xAFs ability and unnecessary to use.",
                          "Pet is unable to use the item!", "You have no prize.", "Please accept your prize."}));
  dispatch(0xf000a, 0);
  const std::string reminder = "Please claim the prize that system offers as sson as possible.";
  EXPECT_EQ(chatLines(), std::vector<std::string>{reminder});
  EXPECT_EQ(chatLog().back().channel, 7);
  EXPECT_EQ(popups().back(), reminder);
}

}  // namespace
