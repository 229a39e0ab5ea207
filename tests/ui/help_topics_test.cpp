// The help window's model: the two-level list, expanding and collapsing, paging the list, the
// body's lines and the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/res/res_tables.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/support/headless_fixture.h"
#include "tests/ui/game_screen_fixture.h"
#include "tests/ui/window_click.h"
#include "tools/reswrite/reswrite.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/help_topics.h"
#include "ui/windows/help_window.h"

namespace {

struct Topic {
  int id, parent;
  std::string title, body;
};

// res/help.res with the topics, loaded; the window's model forgotten.
void load_topics(veldra_test::TempGameDir& dir, const std::vector<Topic>& topics) {
  resw::Table t{{3201, 3201, 3204, 204804}, {"id", "parent", "title", "body"}, {}};
  for (const Topic& c : topics) t.rows.push_back({int64_t{c.id}, int64_t{c.parent}, c.title, c.body});
  const std::vector<uint8_t> bytes = resw::write_table(t);
  dir.write("res/help.res", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(res_load_help());
  help_state = HELP_STATE{};
}

class HelpWindow : public veldra_test::HeadlessTest {
 protected:
  void load(const std::vector<Topic>& topics) {
    load_topics(dir, topics);
    help_list_rebuild();
  }
  static std::vector<int> ids() {
    std::vector<int> out;
    for (int32_t i : help_state.visible) out.push_back(static_cast<int>(res_help_entry(i)->id));
    return out;
  }
};

const std::vector<Topic> kTree = {
    {1, 0, "Start", "one#E#Ltwo"}, {2, 1, "Walk", "click to walk"}, {3, 1, "Talk", "press"},
    {4, 0, "Fight", "battle"},     {5, 4, "Skills", "walk or fight"}, {6, 0, "Trade", "shop"},
};

TEST_F(HelpWindow, ExpandCollapseAndAnotherTopic) {
  load(kTree);
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 6}));
  ASSERT_TRUE(help_click_row(0));
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 6}));
  EXPECT_EQ(help_state.lines, (std::vector<std::string>{"one", "two"}));
  ASSERT_TRUE(help_click_row(0));  // the open topic again: collapsed
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 6}));
  ASSERT_TRUE(help_click_row(0));
  ASSERT_TRUE(help_click_row(2));  // a child: shown, the list stays
  EXPECT_EQ(help_state.shown_id, 3);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 6}));
  ASSERT_TRUE(help_click_row(3));  // another top-level topic: it expands
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_FALSE(help_click_row(4));
}

TEST_F(HelpWindow, ListUpAndDownOverFortyTopics) {
  std::vector<Topic> many;
  for (int i = 1; i <= 40; ++i) many.push_back({i, 0, "T" + std::to_string(i), "b"});
  load(many);
  help_list_up();  // first id 1: stays
  EXPECT_EQ(ids().front(), 1);
  help_list_down();
  EXPECT_EQ(ids().front(), 2);
  help_list_down();
  EXPECT_EQ(ids().front(), 3);
  help_list_up();
  EXPECT_EQ(ids().front(), 2);
  for (int i = 0; i < 40; ++i) help_list_down();
  EXPECT_EQ(ids().size(), 15u);  // fewer than 16 left: down stops
}

TEST_F(HelpWindow, BodySplit) {
  struct Case {
    std::string body;
    size_t lines;
    size_t first_size;
  } cases[] = {
      {"plain", 1, 5}, {"a#E#Lb", 2, 1}, {"#E#L#E#L#E#L#E#L#E#L", 6, 0}, {std::string(2048, 'x'), 1, 1023},
      // A line over 1,023 bytes whose byte 1,022 leads a double-byte character: cut before it.
      {std::string(1022, 'x') + "\xB0\xA1" + "yy", 1, 1022},
  };
  for (const Case& c : cases) {
    std::vector<char> field(2048, 0);
    std::copy(c.body.begin(), c.body.begin() + static_cast<long>(std::min<size_t>(c.body.size(), 2048)), field.begin());
    const std::vector<std::string> lines = help_split_body(field.data(), field.size());
    ASSERT_EQ(lines.size(), c.lines) << c.body.substr(0, 20);
    EXPECT_EQ(lines[0].size(), c.first_size);
  }
}

TEST_F(HelpWindow, SearchGoesOnWrapsAndStartsOnACharacter) {
  load(kTree);
  EXPECT_FALSE(help_search(""));
  ASSERT_TRUE(help_search("walk"));
  EXPECT_EQ(help_state.shown_id, 2);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 6}));  // its parent opened
  ASSERT_TRUE(help_search("walk"));  // the same text goes on
  EXPECT_EQ(help_state.shown_id, 5);
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 5, 6}));
  ASSERT_TRUE(help_search("walk"));  // wraps once
  EXPECT_EQ(help_state.shown_id, 2);
  const HELP_STATE before = help_state;
  EXPECT_FALSE(help_search("nothing"));
  EXPECT_EQ(help_state.shown_id, before.shown_id);
  EXPECT_EQ(help_state.visible, before.visible);
  // "\xA1\xB0" lies across the two characters "\xB0\xA1\xB0\xA1": no hit on a trail byte.
  load({{1, 0, "Cn", "\xB0\xA1\xB0\xA1"}});
  EXPECT_FALSE(help_search("\xA1\xB0"));
  EXPECT_TRUE(help_search("\xB0\xA1"));
}

// The window: its field listed while open and released by every close, the search button
// searching the field's text, a row click showing a topic.
class HelpWindowScreen : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
  }
  static bool listed() {
    for (int32_t i = 0; i < edit_list_count(); ++i)
      if (edit_list_at(i) == &help_search_edit) return true;
    return false;
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    ui_test::windowEventAt(WindowKind::Help, x, y, event, scan);
  }
};

TEST_F(HelpWindowScreen, FieldSearchAndCloses) {
  load_topics(dir, kTree);
  help_window_toggle();
  ASSERT_GE(window_slots[WindowKind::Help], 0);
  EXPECT_TRUE(listed());
  at(400, 300, 0);  // the first frame builds the list
  EXPECT_EQ(help_state.visible.size(), 3u);
  // A row click opens the first topic.
  at(60, 80, 245);
  EXPECT_EQ(help_state.shown_id, 1);
  EXPECT_EQ(help_state.visible.size(), 5u);
  // The search button searches the field's text.
  help_search_edit.insert_text("fight");
  at(480, 400, 245);
  EXPECT_EQ(help_state.shown_id, 5);
  // Closed from outside: the field leaves the list (and the window with it).
  window_close_all();
  EXPECT_LT(window_slots[WindowKind::Help], 0);
  EXPECT_FALSE(listed());
  // Escape closes too.
  help_window_toggle();
  EXPECT_TRUE(listed());
  at(400, 300, 0, 155);
  EXPECT_LT(window_slots[WindowKind::Help], 0);
  EXPECT_FALSE(listed());
}

}  // namespace
