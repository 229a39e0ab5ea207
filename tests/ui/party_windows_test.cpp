// The party and applicants windows: what the party button opens, the rows' texts, removing,
// leaving, scrolling the applicants and the requests each button sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/state/game_screen_words.h"
#include "base/state/mouse_cursor.h"
#include "base/state/party_tables.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "tests/ui/window_click.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/party_windows.h"

namespace {

using ui_test::FrameIn;

PARTY_RECORD party_record(uint32_t id, const char* name, uint8_t race, uint8_t sex, int16_t rebirth, int16_t level) {
  PARTY_RECORD r{};
  r.id = id;
  std::strncpy(r.name, name, 16);
  r.name[16] = static_cast<char>(race);
  r.name[17] = static_cast<char>(sex);
  r.name[18] = static_cast<char>(rebirth & 0xFF);
  r.name[19] = static_cast<char>((rebirth >> 8) & 0xFF);
  r.value = static_cast<uint16_t>(level);
  return r;
}

class PartyWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    player_ = addPlayer(1000, 1000);
    party_members_reset();
    party_applicants_reset();
    game_screen_words = GAME_SCREEN_WORDS{};
    game_screen_words.applicant_selection = -1;
    PICK_MODE = PICK_NONE;
    world->sends.clear();
  }
  void bits(uint32_t v) { scene_chars[player_].server_value = v; }
  // The point (relative to the kind's window) with the event, after a press that raises it.
  static void at(WindowKind kind, int32_t x, int32_t y, uint8_t event) { ui_test::windowEventAt(kind, x, y, event); }
  std::vector<std::pair<uint32_t, int32_t>> sent() const {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const auto& s : world->sends) out.emplace_back(s.id, s.arg);
    return out;
  }
  int32_t player_ = -1;
};

TEST_F(PartyWindows, ToggleByPartyAndPendingApplicants) {
  // No party: the invite pick mode, both tables emptied, no window.
  party_member_add(party_record(7, "Old", 0, 0, 0, 1));
  bits(0);
  party_window_toggle();
  EXPECT_EQ(PICK_MODE, PICK_PARTY_INVITE);
  EXPECT_LT(window_slots[WindowKind::Party], 0);
  EXPECT_TRUE(party_record_free(party_tables.members[0]));
  // In a party: the window; again closes it.
  PICK_MODE = PICK_NONE;
  bits(1u);
  party_window_toggle();
  EXPECT_GE(window_slots[WindowKind::Party], 0);
  party_window_toggle();
  EXPECT_LT(window_slots[WindowKind::Party], 0);
  // Pending applicants: their window, even in a party, and the count cleared.
  game_screen_words.applicants_arrived = 1;
  game_screen_words.applicant_first_shown = 5;
  party_window_toggle();
  EXPECT_GE(window_slots[WindowKind::PartyApplicants], 0);
  EXPECT_LT(window_slots[WindowKind::Party], 0);
  EXPECT_EQ(game_screen_words.applicants_arrived, 0);
  EXPECT_EQ(game_screen_words.applicant_first_shown, 0);
}

TEST_F(PartyWindows, RowTexts) {
  struct Case {
    uint8_t race, sex;
    int16_t rebirth, level;
    const char* kind;
    const char* level_text;
  } cases[] = {
      {0, 0, 2, 35, "MaleHuman", "2-35"}, {1, 1, 0, 35, "FemaleCentaur", "35"},
      {3, 2, 1, 9, "MaleBorg", "1-9"},    {7, 3, -1, 4, "Female", "4"},  // no race word past 3
  };
  for (const Case& c : cases) {
    const PARTY_ROW row = party_row(party_record(1, "Ann", c.race, c.sex, c.rebirth, c.level));
    char kind[32], level[32];
    party_row_kind_text(row, kind, sizeof kind);
    party_row_level_text(row, level, sizeof level);
    EXPECT_STREQ(kind, c.kind);
    EXPECT_STREQ(level, c.level_text);
  }
  // A name filling its 16 bytes is cut to 14 characters and a NUL, never half a character.
  PARTY_RECORD full = party_record(1, "", 0, 0, 0, 1);
  std::memcpy(full.name, "ABCDEFGHIJKLM\xB0\xA1Z", 16);
  EXPECT_STREQ(party_row(full).name, "ABCDEFGHIJKLM");
}

TEST_F(PartyWindows, RemoveLeaveAndBarredLeader) {
  party_member_add(party_record(scene_test::kPlayerId, "Hero", 0, 0, 0, 30));
  party_member_add(party_record(77, "Ann", 0, 1, 0, 20));
  bits(1u);
  party_window_toggle();
  // Removing oneself: nothing, no sound.
  at(WindowKind::Party, 30, 75, 245);  // row 0
  EXPECT_EQ(party_tables.member_selected, 0);
  at(WindowKind::Party, 130, 195, 245);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(sounds("button03.wav"), 0);
  EXPECT_GE(window_slots[WindowKind::Party], 0);
  // Bit 3 set bars the removal of another member too.
  at(WindowKind::Party, 30, 93, 245);  // row 1
  EXPECT_EQ(party_tables.member_selected, 1);
  bits(1u | 0x08);
  at(WindowKind::Party, 130, 195, 245);
  EXPECT_TRUE(sent().empty());
  bits(1u);
  at(WindowKind::Party, 130, 195, 245);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0], std::make_pair(0x30034u, 77));
  EXPECT_LT(window_slots[WindowKind::Party], 0);
  // Leave: the own id.
  world->sends.clear();
  party_window_toggle();
  at(WindowKind::Party, 230, 195, 245);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0], std::make_pair(0x30034u, static_cast<int32_t>(scene_test::kPlayerId)));
}

TEST_F(PartyWindows, ApplicantsScrollAcceptAndDeclineAll) {
  for (uint32_t i = 0; i < 20; ++i) party_applicant_add(party_record(200 + i, "App", 0, 0, 0, 10));
  party_applicants_window_open();
  ASSERT_GE(window_slots[WindowKind::PartyApplicants], 0);
  // Scroll within 0..14.
  at(WindowKind::PartyApplicants, 290, 130, 245);
  EXPECT_EQ(game_screen_words.applicant_first_shown, 0);
  for (int i = 0; i < 20; ++i) at(WindowKind::PartyApplicants, 290, 160, 245);
  EXPECT_EQ(game_screen_words.applicant_first_shown, 14);
  // Accept without a selection: nothing; with row 2 (applicant 16): 0x30033.
  at(WindowKind::PartyApplicants, 40, 198, 245);
  EXPECT_TRUE(sent().empty());
  at(WindowKind::PartyApplicants, 30, 71 + 36 + 2, 245);
  EXPECT_EQ(game_screen_words.applicant_selection, 2);
  at(WindowKind::PartyApplicants, 40, 198, 245);
  at(WindowKind::PartyApplicants, 130, 198, 245);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[0], std::make_pair(0x30033u, 216));
  EXPECT_EQ(sent()[1], std::make_pair(0x30032u, 216));
  // An emptied row's selection resets before acting.
  party_applicant_remove(216);
  party_applicant_remove(217);
  party_applicant_remove(218);
  party_applicant_remove(219);
  world->sends.clear();
  at(WindowKind::PartyApplicants, 40, 198, 245);
  EXPECT_EQ(game_screen_words.applicant_selection, -1);
  EXPECT_TRUE(sent().empty());
  // Decline all: 0x30038 with 0 and no payload.
  at(WindowKind::PartyApplicants, 230, 200, 245);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x30038u);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_TRUE(world->sends[0].payload.empty());
}

}  // namespace
