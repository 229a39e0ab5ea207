// The friend list's tab paging.
#include <gtest/gtest.h>

#include <vector>

#include "base/chat/friend_table.h"
#include "ui/windows/tabbed_list.h"

namespace {

TEST(TabbedList, PagesBySixWithinTheRows) {
  struct Case {
    int32_t count;
    std::vector<int> keys;
    std::vector<int32_t> tops;
  } cases[] = {
      {5, {'P', 'P'}, {0, 0}},                 // fewer than 6 rows: no paging down
      {20, {'P', 'P', 'P', 'P'}, {6, 12, 14, 14}},
      {20, {'P', 'H', 'H'}, {6, 0, 0}},
      {20, {'X', 'h', 'p'}, {0, 0, 0}},        // other keys do nothing
  };
  for (const Case& c : cases) {
    tabbed_list_tab = 1;
    friend_display[1].count = c.count;
    friend_display[1].scroll = 0;
    friend_display[0].scroll = 0;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      tabbed_list_scroll(c.keys[i]);
      EXPECT_EQ(friend_display[1].scroll, c.tops[i]) << c.count << " step " << i;
    }
    EXPECT_EQ(friend_display[0].scroll, 0);  // only the current tab moves
  }
  tabbed_list_tab = 0;
}

}  // namespace
