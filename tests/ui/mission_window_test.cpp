// The mission window: row colours, paging, the quest request, the first opening's list request and
// the loaded flag, rows the quest table does not hold, and the overlapping tab controls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/state/quest_tables.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "social/handlers/social_handlers.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/mission_window.h"

namespace mission_window_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 100, kY = 50;

class MissionWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    quest_tables_reset();
  }
  // n quests in the table, ids 500 + i; the list counts as loaded.
  static void quests(int32_t table, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      QUEST_RECORD& r = quest_state.tables[table][i];
      r = QUEST_RECORD{};
      r.quest.id = static_cast<uint32_t>(500 + i);
      r.range = -1;
    }
    quest_state.counts[table] = n;
    quest_state.list_loaded = 1;
  }
  static void open() {
    mission_window_toggle();
    ASSERT_GE(window_slots[WindowKind::Missions], 0);
    const int32_t r[4] = {kX, kY, kX + 450, kY + 400};
    window_set_rect(window_slots[WindowKind::Missions], r, 0, 0);
    at(1, 1, 0);  // a first frame makes it the front window
  }
  static void at(int32_t x, int32_t y, uint8_t event) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event});
    window_lists_run(0);
  }
  std::vector<int32_t> quest_requests() const {
    std::vector<int32_t> out;
    for (const auto& s : world->sends)
      if (s.id == MSG_QUEST_REQUEST) out.push_back(s.arg);
    return out;
  }
};

TEST_F(MissionWindow, RowColours) {
  struct Case {
    int32_t v, c, want;
  };
  const Case cases[] = {{0, 50, 5}, {20, 30, 5}, {20, 31, 3}, {20, 9, 2}, {20, 10, 5}, {5, 0, 5}};
  for (const Case& c : cases) EXPECT_EQ(mission_row_colour(c.v, c.c), c.want) << c.v << " " << c.c;
}

TEST_F(MissionWindow, FirstOpeningAsksForTheListAndTheReplySetsTheFlag) {
  mission_window_toggle();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x40005u);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_TRUE(world->sends[0].payload.empty());
  mission_window_toggle();

  // A quest message marks the list loaded; the next opening selects the first entry and asks
  // nothing.
  std::vector<uint8_t> payload(44 + 5, 0);
  payload[0] = 0x01;
  payload[40] = 5;
  std::memcpy(payload.data() + 44, "walk", 5);
  quest_on_added(0x40005, 0, net_msg::Payload(payload.data(), static_cast<uint32_t>(payload.size())));
  EXPECT_EQ(quest_state.list_loaded, 1);
  quests(0, 3);
  world->sends.clear();
  mission_window_toggle();
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(quest_state.selected, 0);

  // The battle's and the session's reset forget the list again.
  quest_tables_reset();
  EXPECT_EQ(quest_state.list_loaded, 0);
  EXPECT_EQ(quest_state.tab, 0);
}

TEST_F(MissionWindow, PagingByEightAndTabs) {
  quests(0, 20);
  quests(1, 2);
  open();
  for (int32_t want : {8, 16, 16}) {
    at(200, 325, kLeftRelease);
    EXPECT_EQ(quest_state.scroll, want);
  }
  at(200, 300, kLeftRelease);
  EXPECT_EQ(quest_state.scroll, 8);
  // A row click selects the entry it shows.
  at(30, 106 + 20 * 2 + 5, kLeftRelease);
  EXPECT_EQ(quest_state.selected, 10);

  // x 75 lies in both tab controls: the first (to tab 1) wins; clicking the shown tab does nothing.
  EXPECT_EQ(mission_control_at(75, 80), MISSION_TAB_1);
  at(75, 80, kLeftRelease);
  EXPECT_EQ(quest_state.tab, 1);
  EXPECT_EQ(quest_state.selected, -1);
  EXPECT_EQ(quest_state.scroll, 0);
  at(100, 80, kLeftRelease);
  EXPECT_EQ(quest_state.tab, 1);
  // A row past the tab's count selects nothing.
  at(30, 106 + 20 * 3 + 5, kLeftRelease);
  EXPECT_EQ(quest_state.selected, -1);

  // Tab, top and selection outlive the window.
  at(30, 106 + 5, kLeftRelease);
  at(0, 0, kRightRelease);
  EXPECT_EQ(window_slots[WindowKind::Missions], -1);
  open();
  EXPECT_EQ(quest_state.tab, 1);
  EXPECT_EQ(quest_state.selected, 0);
}

TEST_F(MissionWindow, SendOnlyForAChosenEntry) {
  quests(0, 3);
  quest_state.selected = 5;  // stale, past the count
  open();
  world->sends.clear();
  at(60, 360, kLeftRelease);
  quest_state.selected = -1;
  at(60, 360, kLeftRelease);
  EXPECT_TRUE(quest_requests().empty());
  quest_state.selected = 2;
  at(60, 360, kLeftRelease);
  EXPECT_EQ(quest_requests(), std::vector<int32_t>{502});
  EXPECT_TRUE(world->sends.back().payload.empty());
  // Drawing the chosen entry with rewards of amount 0 and of kinds no picture stands for.
  QUEST_RECORD& q = quest_state.tables[0][2];
  const uint32_t rewards[9] = {1, 0, 0, 4, 0, 5, 9, 0, 7};
  std::memcpy(q.quest.progress, rewards, sizeof rewards);
  at(230, 320, 0);
  window_lists_run(0);
}

TEST_F(MissionWindow, RowsOutsideTheQuestTableAreEmpty) {
  for (int32_t range : {-1, 9999, 0x7FFFFFFF}) {
    const MISSION_ROW row = mission_row(range);
    EXPECT_STREQ(row.name, "") << range;
    EXPECT_STREQ(row.text, "") << range;
    EXPECT_EQ(row.level, 0) << range;
  }
  // Such a row draws (empty) without reading past the table.
  quests(0, 1);
  quest_state.tables[0][0].range = 12345;
  open();
  at(30, 110, 0);
}

}  // namespace mission_window_test
