// The chat ring: head, tail and the view cursor through wraps, the filters, the hold flag, the
// line scroll and the channel view.
#include <gtest/gtest.h>

#include <string>

#include "base/chat/chat_log.h"
#include "base/chat/chat_panel_lines.h"
#include "core/settings/settings.h"
#include "tests/support/headless_fixture.h"

namespace {

// Each test starts with every channel filter set to 1 and an empty ring, so the counts below start
// at zero and lines on channel 7 are kept until a test turns filters off.
class ChatRing : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (int32_t& f : settings.chat_channels) f = 1;
    chat_log_reset();
  }
  // Writes n lines with sender 0, no name and attachment 0, whose texts are their indices "0", "1"
  // and so on, so a text tells which call of the loop wrote it.
  static void add(int n, int32_t channel = 7) {
    for (int i = 0; i < n; ++i) chat_log_add(channel, 0, nullptr, std::to_string(i).c_str(), 0);
  }
};

TEST_F(ChatRing, Ring) {
  // The count tops out at 1023 and a full ring has tail one past head. For 2050 adds, head is 2050
  // mod 1024 = 2 and tail is 3. The ring then holds the last 1023 texts, 2049 - 1022 = 1027
  // through 2049.
  const struct {
    int added;
    int32_t head, tail;
    const char* oldest;
    const char* newest;
  } cases[] = {
      {0, 0, 0, nullptr, nullptr}, {1, 1, 0, "0", "0"},          {1023, 1023, 0, "0", "1022"},
      {1024, 0, 1, "1", "1023"},   {2050, 2, 3, "1027", "2049"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added);
    chat_log_reset();
    add(c.added);
    EXPECT_EQ(chat_log.head, c.head);
    EXPECT_EQ(chat_log.tail, c.tail);
    // The hold flag is off here, so the view cursor follows head on every add.
    EXPECT_EQ(chat_log.view, c.head);
    EXPECT_EQ(chat_log_count(), c.added < 1023 ? c.added : 1023);
    if (c.oldest) {
      EXPECT_STREQ(chat_log.lines[chat_log.tail].text, c.oldest);
      // The newest line sits in the slot just before head, which chat_log_prev reaches with
      // wrap-around.
      EXPECT_STREQ(chat_log.lines[chat_log_prev(chat_log.head)].text, c.newest);
    }
    // Until 1024 adds the slot at head has never been written and still has sequence 0. After that
    // it holds an old line.
    EXPECT_EQ(chat_log.lines[chat_log.head].seq == 0 || c.added >= 1024, true);
  }
}

TEST_F(ChatRing, FiltersHoldAndReset) {
  // Only Local, Party, Whisper and World have filters.
  for (int32_t& f : settings.chat_channels) f = 0;
  // With all filters at 0, ten channels give six kept lines: the four filtered channels are
  // dropped as they are added.
  for (int32_t ch = 0; ch < 10; ++ch) chat_log_add(ch, 0, nullptr, "x", 0);
  EXPECT_EQ(chat_log_count(), 6);
  settings.chat_channels[5] = 1;
  EXPECT_EQ(chat_log_count(), 6) << "a dropped line does not come back";

  // Hold freezes the view cursor while lines keep arriving, and chat_log_unseen_lines reports the
  // gap. The first add after release puts view back on head.
  chat_panel_hold = 1;
  const int32_t view = chat_log.view;
  add(3);
  EXPECT_EQ(chat_log.view, view);
  EXPECT_TRUE(chat_log_unseen_lines());
  chat_panel_hold = 0;
  add(1);
  EXPECT_EQ(chat_log.view, chat_log.head);
  EXPECT_FALSE(chat_log_unseen_lines());

  // Long texts are cut on a character boundary; sequence numbers grow.
  const std::string longText = std::string(161, 'a') + "\xB0\xA1";
  // The text is 161 bytes plus one two-byte character, and only the 161 'a's are kept. The name is
  // kept to its first 20 bytes.
  chat_log_add(7, 1, "a-name-longer-than-twenty", longText.c_str(), 9);
  const CHAT_LINE& l = chat_log.lines[chat_log_prev(chat_log.head)];
  EXPECT_EQ(std::string(l.text), std::string(161, 'a'));
  EXPECT_EQ(std::string(l.name), "a-name-longer-than-t");
  EXPECT_EQ(l.attachment, 9u);
  EXPECT_GT(l.seq, chat_log.lines[chat_log.tail].seq);

  chat_panel_visible_lines = 9;
  // Reset returns 0, sets the visible line count back to 4 and refills slots with the empty sender
  // on channel 7. Slot 5 is checked as a sample.
  EXPECT_EQ(chat_log_reset(), 0);
  EXPECT_EQ(chat_panel_visible_lines, 4);
  EXPECT_EQ(chat_log.lines[5].sender, CHAT_LINE_EMPTY_SENDER);
  EXPECT_EQ(chat_log.lines[5].channel, 7);
  EXPECT_EQ(chat_channel_view.spare, 7);
  EXPECT_EQ(chat_log_count(), 0);
}

// 'H' steps the cursor back and 'P' steps it forward, wrapping between 0 and 1023. The cases at 2,
// 3 and 4 pin the behaviour next to head and tail, and any other key leaves the cursor alone.
TEST_F(ChatRing, ScrollLine) {
  // A wrapped ring: head 2, tail 3.
  add(2050);
  const struct {
    int32_t from;
    int32_t key;
    int32_t to;
  } cases[] = {
      {2, 'H', 1},   {1, 'H', 0},    {0, 'H', 1023}, {4, 'H', 4},    // a cursor landing on tail moves on
      {3, 'H', 3},   {2, 'P', 2},    {3, 'P', 3},    {1023, 'P', 0}, {1, 'P', 2},
      {5, 'X', 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + char(c.key));
    chat_log.view = c.from;
    chat_log_scroll_line(c.key);
    EXPECT_EQ(chat_log.view, c.to);
  }
}

TEST_F(ChatRing, ChannelView) {
  chat_channel_view.channel = 5;
  // Rebuilding over an empty ring gives an empty view with the cursor at 0.
  chat_log_view_rebuild();
  EXPECT_EQ(chat_channel_view.count, 0);
  EXPECT_EQ(chat_channel_view.cursor, 0);
  for (int i = 0; i < 1030; ++i) chat_log_add(i % 2 ? 5 : 0, 0, nullptr, std::to_string(i).c_str(), 0);
  chat_log_view_rebuild();
  // The ring holds lines 7 to 1029: the odd ones are World's.
  EXPECT_EQ(chat_channel_view.count, 512);
  // After a rebuild the cursor sits at the count and the lines run oldest first from slot 0.
  EXPECT_EQ(chat_channel_view.cursor, 512);
  EXPECT_EQ(chat_channel_view.start, 0);
  EXPECT_STREQ(chat_channel_view.lines[0].text, "7");
  EXPECT_STREQ(chat_channel_view.lines[511].text, "1029");
}

}  // namespace
