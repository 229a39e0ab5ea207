// The private-message history: the 512-entry ring, the filter by correspondent, the panel's draw
// and scroll with the fixed-measure emote stand-in, and the time stamps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/chat/chat_msg_send.h"
#include "base/chat/msg_history.h"
#include "base/windows/panel_origins.h"
#include "tests/client/fake_emote.h"
#include "tests/social/chat_fixture.h"

namespace chat_test {
namespace {

// Each test runs with TZ set to UTC, so time stamps format the same on any machine, and with the
// fake emote whose fixed measures the panel test relies on.
class PmHistory : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    saved_tz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    // TZ's presence is kept apart from its text, so that TearDown can unset a TZ that was never
    // set instead of leaving it empty.
    had_tz_ = std::getenv("TZ") != nullptr;
    setenv("TZ", "UTC", 1);
    // tzset makes the C library re-read TZ; without it, local time conversions could keep the old
    // zone.
    tzset();
    fake = emote_fake::install_fake_emote();
  }
  void TearDown() override {
    if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ChatTest::TearDown();
  }
  emote_fake::FakeEmote* fake = nullptr;

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

constexpr uint32_t kMarch2005 = 1109660700;  // 2005-03-01 07:05 UTC

TEST_F(PmHistory, RingAndFilter) {
  // After 512 adds the oldest kept record is "1", at tail, and the filter for 2 finds 511, so
  // message "0" no longer counts.
  for (int i = 0; i < 512; ++i) msg_history_add(1, 2, 0, "a", std::to_string(i).c_str());
  EXPECT_EQ(msg_history.head, 0);
  EXPECT_EQ(msg_history.tail, 1);
  EXPECT_STREQ(msg_history.records[msg_history.tail].text, "1");
  msg_history_filter(2);
  EXPECT_EQ(msg_history_view.count, 511);

  msg_history_reset();
  msg_history_add(7, 1001, 0, "Seven", "to me");
  const uint32_t to[] = {7, 8, 9};
  // The one multi-recipient send shows up under each of 7, 8 and 9. A record matches a
  // correspondent as sender (7) or as recipient (8).
  ASSERT_EQ(chat_send_mail_multi("to all", 1001, to, 3), 0);
  msg_history_add(1001, 8, 0, "Hero", "to eight");
  const struct {
    uint32_t id;
    std::vector<std::string> texts;
  } cases[] = {{7, {"to me", "to all"}}, {8, {"to all", "to eight"}}, {9, {"to all"}}, {5, {}}};
  for (const auto& c : cases) {
    msg_history_filter(c.id);
    std::vector<std::string> texts;
    for (int i = 0; i < msg_history_view.count; ++i) texts.emplace_back(msg_history_view.records[i].text);
    EXPECT_EQ(texts, c.texts) << c.id;
    EXPECT_EQ(msg_history_view.cursor, msg_history_view.count);
    EXPECT_EQ(msg_history_view.start, 0);
  }
  // The loop's last filter was 5, so the view drawn here is empty.
  fake->lines.clear();
  msg_history_panel_draw();
  EXPECT_TRUE(fake->lines.empty()) << "an empty view draws nothing";
}

TEST_F(PmHistory, Timestamp) {
  EXPECT_STREQ(chat_format_timestamp(kMarch2005), "2005-03-01 07:05");
  EXPECT_STREQ(chat_format_timestamp(0), "1970-01-01 00:00");
}

TEST_F(PmHistory, PanelAndScroll) {
  message_panel_origin = {100, 50};
  for (int i = 0; i < 8; ++i) msg_history_add(7, 1001, kMarch2005, "Seven", ("m" + std::to_string(i)).c_str());
  msg_history_filter(7);
  msg_history_panel_draw();
  // Each record takes 40 pixels (header and text): four fit below 200.
  ASSERT_EQ(fake->lines.size(), 8u);
  EXPECT_EQ(fake->lines[0].text, "m7");
  // Newest draws lowest: "m7" text at 50 + 76 + 180 = 306, its header 20 above at 286, left at 100
  // + 22.
  EXPECT_EQ(fake->lines[0].rect.top, 50 + 76 + 180);
  EXPECT_EQ(fake->lines[0].rect.left, 122);
  EXPECT_EQ(fake->lines[0].rect.right - fake->lines[0].rect.left, 400);
  EXPECT_EQ(fake->lines[1].text, "#R2005-03-01 07:05 #YSeven");
  EXPECT_EQ(fake->lines[1].rect.top, 50 + 76 + 160);
  EXPECT_EQ(fake->lines[7].text, "#R2005-03-01 07:05 #YSeven");

  const struct {
    int32_t from, key, to;
  } cases[] = {{8, 'H', 7}, {5, 'H', 4}, {4, 'H', 4}, {2, 'H', 2}, {1, 'H', 1}, {0, 'H', 0},
               {5, 'P', 6}, {8, 'P', 8}, {0, 'P', 0}, {3, 'X', 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + char(c.key));
    msg_history_view.cursor = c.from;
    msg_history_page_scroll(c.key);
    EXPECT_EQ(msg_history_view.cursor, c.to);
  }
}

}  // namespace
}  // namespace chat_test
