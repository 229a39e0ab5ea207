// The guild mirror: group 0x10 through the world dispatcher, the list rules, the directory's
// paging, guild chat and the windows' requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/state/chat_input_state.h"
#include "base/state/player_state.h"
#include "base/windows/interaction_target.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda.h"
#include "social/chat_input/chat_input_line.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "social/chat_msg/chat_msg_state.h"
#include "social/guild/guild_art.h"
#include "social/guild/guild_chat.h"
#include "social/guild/guild_rules.h"
#include "social/macro/macro_state.h"
#include "social/windows/guild_windows.h"
#include "tests/client/net_msg_fixture.h"
#include "tests/support/ppm_dump.h"
#include "tools/mdawriter/mdapack.h"

namespace {

constexpr uint32_t kOwnId = 500;

// Serializes a record field by field through plat::writeFields using the given walk, so the
// payload's layout and size come from the walk and not from the struct in memory; the bytes come
// back as a std::string to be used as a message payload.
template <class R, class Walk>
std::string bytesOf(const R& r, Walk walk) {
  plat::ByteWriter w;
  plat::writeFields(w, r, walk);
  return std::string(w.data().begin(), w.data().end());
}

// Builds a zeroed member; strncpy copies at most size - 1 bytes, so the last byte of the
// zero-initialized name stays a terminator and long names are truncated.
GUILD_MEMBER member(uint32_t id, const char* name, uint8_t position, uint8_t online) {
  GUILD_MEMBER m{};
  m.id = id;
  std::strncpy(m.name, name, sizeof m.name - 1);
  m.position = position;
  m.online = online;
  return m;
}
// Concatenates serialized records only; the count goes to dispatch separately, so a test can make
// the count and the data disagree on purpose.
std::string members(const std::vector<GUILD_MEMBER>& list) {
  std::string out;
  for (const auto& m : list) out += bytesOf(m, GUILD_MEMBER_WALK);
  return out;
}
// Also serves as the shorter per-member record of the leave message, which the tests feed
// applicant bytes.
std::string applicant(uint32_t id, const char* name) {
  GUILD_APPLICANT a{};
  a.id = id;
  std::strncpy(a.name, name, sizeof a.name - 1);
  return bytesOf(a, GUILD_APPLICANT_WALK);
}
// The name is "m" followed by the id, so detail(3, 5) is named "m3" at position 5.
GUILD_MEMBER_DETAIL detail(uint32_t id, uint8_t position) {
  GUILD_MEMBER_DETAIL d{};
  d.id = id;
  std::snprintf(d.name, sizeof d.name, "m%u", id);
  d.position = position;
  return d;
}
std::string details(const std::vector<GUILD_MEMBER_DETAIL>& list) {
  std::string out;
  for (const auto& d : list) out += bytesOf(d, GUILD_MEMBER_DETAIL_WALK);
  return out;
}
// Only the low 16 bits of the id go into the name, so id 0x80000005 is listed as "Guild 5"; key is
// what the directory sorts on.
std::string entry(uint32_t id, int32_t key) {
  GUILD_LIST_ENTRY e{};
  e.id = id;
  std::snprintf(e.name, sizeof e.name, "Guild %u", id & 0xFFFF);
  e.key = key;
  return bytesOf(e, GUILD_LIST_ENTRY_WALK);
}
// The notice is the same text the notice-line rules are checked against in the Rules test.
std::string info(uint8_t level, int32_t fund) {
  GUILD_INFO g{};
  g.level = level;
  g.fund = fund;
  std::strcpy(g.name1, "Knights");
  std::strcpy(g.notice, "one#etwo#Ethree");
  return bytesOf(g, GUILD_INFO_WALK);
}

// On top of NetMsgTest's dispatch, world sends and popups, SetUp makes kOwnId the scene player and
// names it "Hero", the name the self lines below expect.
class GuildTest : public net_msg_test::NetMsgTest {
 protected:
  void SetUp() override {
    NetMsgTest::SetUp();
    scene_player_id = kOwnId;
    std::strcpy(player_state.name, "Hero");
  }
  // Writes the membership into the player record; position is stored as uint32_t, so a negative
  // position would wrap.
  void joinGuild(uint32_t id, int32_t position) {
    player_record_set_u32(PLAYER_AT_GUILD_ID, id);
    player_record_set_u32(PLAYER_AT_GUILD_RANK, static_cast<uint32_t>(position));
  }
  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> out;
    for (const auto& s : world->sends) out.push_back(s.id);
    return out;
  }
  // Walks from the oldest logged line (k = count) to the newest (k = 1), reading slot (head +
  // CHAT_LOG_LINES - k) % CHAT_LOG_LINES, and keeps those on the channel. With head 0 and k 1 this
  // reads the last slot, so head is the next slot to be written. The default channel 3 carries
  // guild lines; the tests read errors from channel 7.
  std::vector<std::string> guildLines(int32_t channel = 3) const {
    std::vector<std::string> out;
    for (int32_t k = chat_log_count(); k >= 1; --k) {
      const CHAT_LINE& l = chat_log.lines[(chat_log.head + CHAT_LOG_LINES - k) % CHAT_LOG_LINES];
      if (l.channel == channel) out.push_back(std::string(l.name) + "|" + l.text);
    }
    return out;
  }
  // Ids in list order, which is how the re-sort rules are observed.
  std::vector<uint32_t> memberIds() const {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < guild.member_count; ++i) out.push_back(guild.members[i].id);
    return out;
  }
};

using Guild = GuildTest;

// 301 records with a count of 301 keep the first 300: the last slot holds id 300, so the extra
// record is dropped, not shifted in.
TEST_F(Guild, MemberListsAreBoundedAndChecked) {
  std::vector<GUILD_MEMBER> many;
  for (uint32_t i = 1; i <= 301; ++i) many.push_back(member(i, "x", 12, 1));
  dispatch(0x100007, 301, members(many));
  EXPECT_EQ(guild.member_count, 300);
  EXPECT_EQ(guild.members[299].id, 300u);
  // A count past the data, a negative one or none at all: the row's text, nothing changed.
  dispatch(0x100007, 3, members({member(1, "a", 12, 1)}));
  dispatch(0x100007, -1, members({member(1, "a", 12, 1)}));
  dispatch(0x100007, 0, "");
  // Each of the three bad messages raises its own popup with the same text.
  EXPECT_EQ(popups().size(), 3u);
  for (const auto& p : popups()) EXPECT_EQ(p, "Guild list error");
  EXPECT_EQ(guild.member_count, 300);
  // A full list ignores additions.
  joinGuild(7, 2);
  // 0x100009 adds members; with 300 already stored the new one is not taken.
  dispatch(0x100009, 1, members({member(999, "late", 12, 1)}));
  EXPECT_EQ(guild.member_count, 300);
}

TEST_F(Guild, LeavingAndRemoval) {
  joinGuild(7, 2);
  dispatch(0x100007, 3, members({member(1, "Ann", 3, 1), member(2, "Bob", 12, 1), member(3, "Cid", 12, 0)}));
  // Leaving: 20-byte records.
  dispatch(0x100010, 1, applicant(2, "Bob"));
  EXPECT_EQ(memberIds(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rBob#yleaves the guild");
  // A count of 0 with no data is an error for leaving.
  dispatch(0x100010, 0, "");
  EXPECT_EQ(popups().back(), "Error when leaving guild");
  // Removal: 24-byte records; each asks for the info again.
  world->sends.clear();
  // Removal drops Cid and sends one 0x100006 request, so the guild info is fetched again after
  // each removal.
  dispatch(0x100015, 1, members({member(3, "Cid", 12, 0)}));
  EXPECT_EQ(memberIds(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x100006}));
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rCid#yremoved from the guild");
  dispatch(0x100015, 2, members({member(1, "Ann", 3, 1)}));  // the count past the data
  EXPECT_EQ(popups().back(), "member removal error");
  // The player's own id with no data drops everything.
  guild_manage_window_toggle();
  // The player's own id as the value with no payload clears the list, the guild id and closes the
  // management window, which was opened just before so its closing can be seen.
  dispatch(0x100015, static_cast<int32_t>(kOwnId), "");
  EXPECT_EQ(guild.member_count, 0);
  EXPECT_EQ(guild_player_guild_id(), 0u);
  EXPECT_FALSE(guild_manage_window_is_open());
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rHero#yremoved from the guild");
  // Leaving: the player's own id is tested before the value is taken as a count.
  joinGuild(7, 2);
  dispatch(0x100007, 1, members({member(1, "Ann", 3, 1)}));
  // Without the own-id check first, 500 would be read as a count over an empty payload and end as
  // an error.
  dispatch(0x100010, static_cast<int32_t>(kOwnId), "");
  EXPECT_EQ(guild.member_count, 0);
  EXPECT_EQ(guild_player_guild_id(), 0u);
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rHero#yleaves the guild");
}

TEST_F(Guild, Applicants) {
  joinGuild(7, 2);
  // A one-record applicant list for the following removal checks.
  dispatch(0x100008, 1, applicant(10, "Ann"));
  // A one-record list keeps its record when another id is asked for.
  dispatch(0x100008, 11, "");
  EXPECT_EQ(guild_get_applicant_count(), 1);
  // 0x100012 with two records: Bo is new and placed first, Ann is already listed and skipped,
  // giving two.
  dispatch(0x100012, 2, applicant(12, "Bo") + applicant(10, "Ann"));
  EXPECT_EQ(guild_get_applicant_count(), 2);
  EXPECT_EQ(guild.applicants[0].id, 12u);  // new ones go first; a listed id is skipped
  EXPECT_EQ(guild_notice_flag, 1);
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rBo#yApplication successful");
  // 0x100014 with Bo's id removes him; 0x100008 with the listed id 10 then empties the list.
  dispatch(0x100014, 12, "");
  EXPECT_EQ(guild_get_applicant_count(), 1);
  dispatch(0x100008, 10, "");
  EXPECT_EQ(guild_get_applicant_count(), 0);
  // Each case is a message id, its value, the guild id set before dispatch, and the popup text
  // expected; zero and negative values pick the texts.
  struct Case {
    uint32_t id;
    int32_t value;
    uint32_t guild;
    const char* text;
  } cases[] = {
      {0x100012, 0, 7, "Application successful"},
      {0x100012, -2, 7, "You have joined a guild"},
      {0x100012, -3, 7, "You have applied for joining guild"},
      {0x100012, -9, 7, "Application declined"},
      {0x100014, -1, 0, "Your application to the guild has been declined"},
      {0x100014, -5, 7, "Refusal to accept applicant error"},
  };
  for (const Case& c : cases) {
    // Each case sets the membership itself, since the -1 refusal case runs with no guild (id 0).
    joinGuild(c.guild, 12);
    dispatch(c.id, c.value, "");
    EXPECT_EQ(popups().back(), c.text);
  }
}

TEST_F(Guild, JoiningPlayerAsksForTheGuild) {
  // An addition holding the player's own id makes the client send 0x50001, 0x100006 and 0x100007
  // in that order and take position 12 from the record.
  dispatch(0x100009, 1, members({member(kOwnId, "Hero", 12, 1)}));
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x50001, 0x100006, 0x100007}));
  EXPECT_EQ(guild_player_position(), 12);
  EXPECT_EQ(guildLines().back(), "Guild declaration|#rHero#yjoins the guild");
  // A negative count here is an error popup.
  dispatch(0x100009, -1, "");
  EXPECT_EQ(popups().back(), "Error when joining guild");
}

TEST_F(Guild, InfoAndItsWords) {
  // Info with fund 4999 is accepted and followed by 0x50001, 0x100007 and 0x100008 requests plus
  // one nameless fund warning on the guild channel.
  dispatch(0x100006, 0, info(10, 4999));
  EXPECT_EQ(guild.info_valid, 1);
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x50001, 0x100007, 0x100008}));
  EXPECT_EQ(guildLines(), (std::vector<std::string>{"|Not enough Guild Construction Fund"}));
  // 0x100025 warns only below the level shown by these two cases: 5000 adds no line, 4999 adds
  // one.
  dispatch(0x100025, 5000, "");
  EXPECT_EQ(guildLines().size(), 1u);
  dispatch(0x100025, 4999, "");
  EXPECT_EQ(guildLines().size(), 2u);
  // Wrong sizes are refused.
  dispatch(0x100006, 0, info(1, 0).substr(0, 323));
  EXPECT_EQ(popups().back(), "error in receiving guild message");
  // The notice keeps 255 bytes and its NUL; texts without a NUL get one.
  dispatch(0x100030, 0, std::string(300, 'n'));
  EXPECT_EQ(std::strlen(guild.info.notice), 255u);
  dispatch(0x100016, 0, std::string(300, 'm'));
  EXPECT_EQ(std::strlen(guild.message), 255u);
  // Only the low byte of the value becomes the level: 0x1234 gives 0x34.
  dispatch(0x100029, 0x1234, "");
  EXPECT_EQ(guild.info.level, 0x34);
}

TEST_F(Guild, LinesAndPositions) {
  joinGuild(7, 2);
  // 0x100031 prints its text only for value 1; value 10 is dropped, and 0x100035 prints with its
  // own prefix.
  dispatch(0x100031, 10, "ignored");
  dispatch(0x100031, 1, "rally");
  dispatch(0x100035, 0, "notice");
  EXPECT_EQ(guildLines(), (std::vector<std::string>{"|[CommanderAffiche]rally", "|[Affiche]notice"}));
  // These three requests, with payload byte 3, value -1 and value 0, each log an error on channel
  // 7 rather than the guild channel.
  dispatch(0x100020, 0, std::string(1, '\3'));
  dispatch(0x100021, -1, "");
  dispatch(0x100022, 0, "");
  EXPECT_EQ(guildLines(7), (std::vector<std::string>{"|appointment error", "|deposal error", "|Leader appointment error"}));
  const char* want[] = {"due to insufficient members,Your guild has been disband!",
                        "due to insufficient funds,Your guild has been disband!", "Your guild has been disband!"};
  // Reasons 0 to 2 choose the disband text, shown as a popup and as a guild line under the
  // player's name; membership is set again each round because disbanding clears the guild id.
  for (int reason = 0; reason < 3; ++reason) {
    joinGuild(7, 2);
    dispatch(0x100019, reason, "");
    EXPECT_EQ(popups().back(), want[reason]);
    EXPECT_EQ(guildLines().back(), std::string("Hero|") + want[reason]);
    EXPECT_EQ(guild_player_guild_id(), 0u);
  }
}

TEST_F(Guild, Rules) {
  // Free slots.
  EXPECT_EQ(guild_position_find_free(3), -1);  // no detail list
  // With positions 3 and 4 taken the search from 3 returns 5; an untaken start such as 11 returns
  // itself.
  dispatch(0x100023, 2, details({detail(1, 3), detail(2, 4)}));
  EXPECT_EQ(guild_position_find_free(3), 5);
  EXPECT_EQ(guild_position_find_free(11), 11);
  // With 3, 4 and 5 taken the search from 3 fails with a negative value, here -3, though 6 is free
  // when asked for directly.
  dispatch(0x100023, 3, details({detail(1, 3), detail(2, 4), detail(3, 5)}));
  EXPECT_EQ(guild_position_find_free(3), -3);
  EXPECT_EQ(guild_position_find_free(6), 6);

  // The stable re-sort: officers and online members first, each group in its order.
  dispatch(0x100007, 5, members({member(1, "a", 12, 0), member(2, "b", 3, 0), member(3, "c", 12, 1),
                                 member(4, "d", 12, 0), member(5, "e", 11, 1)}));
  // Trace: 2 is an officer (position 3), then the online 3 and 5 in arrival order, then the
  // offline 1 and 4 in arrival order.
  EXPECT_EQ(memberIds(), (std::vector<uint32_t>{2, 3, 5, 1, 4}));
  // Member 4 moves to the end of the first group, ahead of 1, and 0x100033 for the officer 2
  // leaves the order as it was.
  dispatch(0x100032, 4, "");
  EXPECT_EQ(memberIds(), (std::vector<uint32_t>{2, 3, 5, 4, 1}));
  dispatch(0x100033, 2, "");  // an officer stays in the first group
  EXPECT_EQ(memberIds(), (std::vector<uint32_t>{2, 3, 5, 4, 1}));

  // A new leader demotes the old one only while a detail list exists; the name goes to name 3.
  dispatch(0x100007, 2, members({member(1, "Old", 0, 1), member(2, "New", 12, 1)}));
  // Member 2 becomes leader: the old leader 1 goes to 12, the new name is written to name3, and
  // the detail list is gone afterwards.
  guild_set_member_position(2, 0);
  EXPECT_EQ(guild.members[0].position, 12);
  EXPECT_EQ(guild.members[1].position, 0);
  EXPECT_FALSE(guild.details_present);
  EXPECT_STREQ(guild.info.name3, "New");
  guild_set_member_position(1, 0);  // no detail list now: the old leader keeps 0
  EXPECT_EQ(guild.members[1].position, 0);
  // The player's own id, though not in the list, still sets the player's position.
  guild_set_member_position(kOwnId, 6);
  EXPECT_EQ(guild_player_position(), 6);

  // Notice lines.
  EXPECT_EQ(guild_notice_count_lines("one#etwo#Ethree"), 2);
  EXPECT_EQ(guild_notice_line_start("one#etwo#Ethree", 1), 5);
  EXPECT_EQ(guild_notice_line_start("one#etwo#Ethree", 2), 10);
  EXPECT_EQ(guild_notice_line_start("one#etwo#Ethree", 3), 0);
}

TEST_F(Guild, DirectoryOrderAndGrowth) {
  // Entries are ordered by key descending, then id ascending, and equal pairs keep insertion
  // order, so duplicates are kept: the two (3, 10) entries stay in the order 1 then 3, ahead of
  // (5, 10).
  GUILD_DIRECTORY d{};
  auto put = [&d](uint32_t id, int32_t key) {
    GUILD_LIST_ENTRY e{};
    e.id = id;
    e.key = key;
    e.number = static_cast<uint8_t>(d.entries.size());  // tells equal entries apart
    return guild_list_insert_sorted(d, e);
  };
  put(5, 10);
  put(3, 10);
  put(9, 30);
  put(3, 10);
  put(1, -4);
  std::vector<std::pair<uint32_t, int>> got;
  for (const auto& e : d.entries) got.push_back({e.id, e.number});
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, int>>{{9, 2}, {3, 1}, {3, 3}, {5, 0}, {1, 4}}));
  // With step 0 the capacity doubles from 1: 1, 2, 4, 8 over five insertions.
  EXPECT_EQ(d.capacity, 8);  // step 0 doubles from 1
  GUILD_DIRECTORY stepped{};
  // A positive step grows by that amount, so six insertions with step 5 end at capacity 10.
  stepped.step = 5;
  GUILD_LIST_ENTRY e{};
  for (int i = 0; i < 6; ++i) guild_list_insert_sorted(stepped, e);
  EXPECT_EQ(stepped.capacity, 10);
  GUILD_DIRECTORY fixed{};
  // A step of -1 refuses to grow: the insertion returns false and adds nothing.
  fixed.step = -1;
  EXPECT_FALSE(guild_list_insert_sorted(fixed, e));
  EXPECT_TRUE(fixed.entries.empty());
}

TEST_F(Guild, Paging) {
  // Keys fall as ids rise, so each page arrives already in directory order.
  auto page = [](uint32_t from, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += entry(from + static_cast<uint32_t>(i), 1000 - static_cast<int32_t>(from) - i);
    return out;
  };
  // A total of 45 starts the paging with one request whose value is 20, a first page of 20 from
  // index 0.
  dispatch(0x100036, 45, "");
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].arg, 20);
  std::vector<uint32_t> times;
  for (uint32_t from : {0u, 20u, 40u}) {
    // Each full page waits at least 300 ms on the platform clock before asking for the next, with
    // value (next start << 16) | 20; after the first page that is (20 << 16) | 20 = 1310740.
    const uint32_t before = plat::get().clock().ms();
    dispatch(0x100017, from == 40 ? 5 : 20, page(from, from == 40 ? 5 : 20));
    if (from < 40) {
      EXPECT_GE(plat::get().clock().ms() - before, 300u);
      EXPECT_EQ(world->sends.back().arg, static_cast<int32_t>(((from + 20) << 16) | 20));
    }
  }
  // The last page of 5 completes 45 entries without another request, and with the management
  // window closed the notice flag goes up.
  EXPECT_EQ(world->sends.size(), 3u);
  EXPECT_EQ(guild.directory.entries.size(), 45u);
  EXPECT_EQ(guild_notice_flag, 1);  // complete with the management window closed

  // An empty page ends the paging; totals are capped.
  guild_notice_flag = 0;
  world->sends.clear();
  // A total of 70000 is capped at 65535.
  dispatch(0x100036, 70000, "");
  EXPECT_EQ(guild.directory.total, 65535);
  // A count of 0 with a single NUL ends the paging: no further request and no notice.
  dispatch(0x100017, 0, std::string(1, '\0'));
  EXPECT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(guild_notice_flag, 0);
  // A complete directory while the management window is open leaves the flag down.
  guild_manage_window_toggle();
  dispatch(0x100036, 1, "");
  dispatch(0x100017, 1, page(0, 1));
  EXPECT_EQ(guild_notice_flag, 0);
}

using GuildChat = GuildTest;

TEST_F(GuildChat, LinesInAndOut) {
  ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 1, chat_msg_dispatch), 0);
  veldra_test::FakeNetClient* chat = veldra_test::FakeNetModule::chat();
  ASSERT_NE(chat, nullptr);
  dispatch(0x100007, 1, members({member(42, "Bob", 12, 1)}));
  const std::string text = "hi guild";
  // Sender 43 is not in the member list, so the line is dropped; 9 is the text and its NUL.
  chat_msg_dispatch(0x40078, 43, reinterpret_cast<const uint8_t*>(text.c_str()), 9, false);  // not a member
  EXPECT_TRUE(guildLines().empty());
  // The text, its NUL, then four little-endian bytes carrying attachment 7, which is stored on the
  // logged line.
  const std::string with = text + std::string(1, '\0') + std::string("\x07\x00\x00\x00", 4);
  chat_msg_dispatch(0x40078, 42, reinterpret_cast<const uint8_t*>(with.data()), static_cast<uint32_t>(with.size()), false);
  EXPECT_EQ(guildLines(), (std::vector<std::string>{"Bob|hi guild"}));
  EXPECT_EQ(chat_log.lines[(chat_log.head + CHAT_LOG_LINES - 1) % CHAT_LOG_LINES].attachment, 7u);

  // Out: 168 bytes at most, whole characters, the NUL, the attachment when there is one.
  EXPECT_EQ(guild_chat_send("", kOwnId, 0), static_cast<int32_t>(0x80004005u));
  // A nonzero attachment is appended as four little-endian bytes after the NUL; with 0 nothing
  // follows.
  EXPECT_EQ(guild_chat_send("hello", kOwnId, 9), 0);
  // 167 bytes plus the two-byte character would pass 168, so the character is dropped: 167 and the
  // NUL make 168. With 166 the character fits exactly, "zz" is cut, and the NUL makes 169.
  EXPECT_EQ(guild_chat_send((std::string(167, 'a') + "\xD6\xD0").c_str(), kOwnId, 0), 0);
  EXPECT_EQ(guild_chat_send((std::string(166, 'a') + "\xD6\xD0" + "zz").c_str(), kOwnId, 0), 0);
  ASSERT_EQ(chat->sends.size(), 3u);
  EXPECT_EQ(chat->sends[0].id, 0x40079u);
  EXPECT_EQ(chat->sends[0].arg, static_cast<int32_t>(kOwnId));
  EXPECT_EQ(chat->sends[0].payload, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 9, 0, 0, 0}));
  EXPECT_EQ(chat->sends[1].payload.size(), 168u);  // 167 and the NUL: the character goes
  EXPECT_EQ(chat->sends[2].payload.size(), 169u);  // 166 and a whole character
}

// ":G" in the chat line sends one line on the guild channel with the player's id;
// a member's line goes to the chat file under "Guild", a stranger's nowhere.
TEST_F(GuildChat, TypedLineAndChatFile) {
  ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 1, chat_msg_dispatch), 0);
  veldra_test::FakeNetClient* chat = veldra_test::FakeNetModule::chat();
  ASSERT_NE(chat, nullptr);
  frame_input.own_char_id = kOwnId;
  frame_input.frame_time = 100000;
  chat_input_state.channel = 0;
  chat_input_state.last_sent_time = 0;
  chat_input_box.clear_text();
  chat_input_box.insert_text(":G hi guild");
  chat_input_on_line(&chat_input_box);
  ASSERT_EQ(chat->sends.size(), 1u);
  EXPECT_EQ(chat->sends[0].id, GUILD_CHAT_OUT);
  EXPECT_EQ(chat->sends[0].arg, static_cast<int32_t>(kOwnId));
  // Only ":G" is taken off, so the space after it is sent with the text.
  const std::string sent = std::string(" hi guild") + '\0';
  EXPECT_EQ(chat->sends[0].payload, std::vector<uint8_t>(sent.begin(), sent.end()));
  EXPECT_EQ(chat_input_state.channel, 0) << "the prefix holds for one line";

  dispatch(0x100007, 1, members({member(42, "Bob", 12, 1)}));
  dir.mkdir("log");
  // chat_file 1 turns on writing to log/chat.txt, whose folder is made just before.
  chat_msg_state.chat_file = 1;
  const std::string line = std::string("hello\x01") + '\0';
  chat_msg_dispatch(GUILD_CHAT_IN, 42, reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint32_t>(line.size()), false);
  chat_msg_dispatch(GUILD_CHAT_IN, 43, reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint32_t>(line.size()), false);
  // Only member 42's line is written; the stranger 43 leaves no line, and the file shows a space
  // where the payload had "\x01".
  EXPECT_EQ(dir.read("log/chat.txt"), "Guild:  Bob : hello \r\n");
}

using GuildWindows = GuildTest;

TEST_F(GuildWindows, ManagementButtonsFollowTheRanks) {
  joinGuild(7, 2);
  // Twelve members: id 1 at position 1, the rest at 12, under a player at position 2.
  dispatch(0x100007, 12, [] {
    std::vector<GUILD_MEMBER> list;
    for (uint32_t i = 1; i <= 12; ++i) list.push_back(member(i, "m", i == 1 ? 1 : 12, 1));
    return members(list);
  }());
  dispatch(0x100008, 1, applicant(30, "Ann"));
  guild_manage_window_toggle();
  const int32_t id = window_slots[WindowKind::GuildSecond];
  ASSERT_GE(id, 0);
  // Clicks at window-relative coordinates with this window current, then clears current so later
  // input does not reach it.
  auto press = [id](int32_t x, int32_t y) {
    frame_input.mouse_x = GUILD_MANAGE_X + x;
    frame_input.mouse_y = GUILD_MANAGE_Y + y;
    frame_input.event_code = GUILD_EVENT_CLICK;
    window_current_id = id;
    guild_manage_window_input();
    window_current_id = -1;
  };
  // Paging by 9 within 0..count - 1.
  press(415, 230);
  EXPECT_EQ(guild.member_view.scroll, 9);
  press(415, 230);
  EXPECT_EQ(guild.member_view.scroll, 11);
  press(415, 205);
  press(415, 205);
  EXPECT_EQ(guild.member_view.scroll, 0);
  // A row click asks for the card; the member actions need a lower rank.
  world->sends.clear();
  press(210, 45);  // row 0: the Commander (position 1), above the player's 2
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x100011}));
  // Removing the Commander is refused since the player's position 2 is not above position 1: no
  // second send.
  press(160, 370);  // remove
  EXPECT_EQ(sentIds().size(), 1u);
  press(210, 65);  // row 1: a Soldier
  press(160, 370);
  EXPECT_EQ(world->sends.back().id, 0x100015u);
  EXPECT_EQ(world->sends.back().arg, 2);
  // Selecting the applicant row and pressing accept sends 0x100009 with the applicant's id 30.
  press(210, 265);  // the applicant, then accept
  press(50, 340);
  EXPECT_EQ(world->sends.back().id, 0x100009u);
  EXPECT_EQ(world->sends.back().arg, 30);
  // Below position 9 nothing is sent but leaving.
  joinGuild(7, 12);
  world->sends.clear();
  press(50, 340);
  press(60, 370);
  press(100, 410);
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x100010}));
}

TEST_F(GuildWindows, InfoWindowWithoutAGuild) {
  // Opening the window with no guild still asks for the info once.
  guild_window_toggle();
  ASSERT_GE(window_slots[WindowKind::Guild], 0);
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x100006}));
  // The opening is told on the debugger output (road scripts wait for it), once.
  const std::vector<std::string>& lines = hp().debugLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "window open guild"), 1);
  // This click does not open management without a guild; the second click reuses the same mouse
  // position and opens it once a guild is set.
  frame_input.mouse_x = GUILD_INFO_X + 50;
  frame_input.mouse_y = GUILD_INFO_Y + 410;
  frame_input.event_code = GUILD_EVENT_CLICK;
  window_current_id = window_slots[WindowKind::Guild];
  guild_info_window_input();
  window_current_id = -1;
  EXPECT_FALSE(guild_manage_window_is_open());
  joinGuild(7, 2);
  frame_input.event_code = GUILD_EVENT_CLICK;
  window_current_id = window_slots[WindowKind::Guild];
  guild_info_window_input();
  window_current_id = -1;
  EXPECT_TRUE(guild_manage_window_is_open());
}

// The info window of a guild with its info in, over the art of the guild table: a golden hash,
// and the picture under VELDRA_TEST_DUMP.
TEST_F(GuildWindows, InfoWindowPicture) {
  // One solid image per art-table entry at the table's size, each under command "MainCommand" and
  // the entry's number, packed and loaded as the system mda.
  std::string manifest;
  for (const GUILD_ART_SIZE& a : GUILD_ART_TABLE) {
    const std::string n = std::to_string(a.command);
    manifest += "image g" + n + " fill=" + std::to_string(a.width) + "x" + std::to_string(a.height) +
                ":#2C3E56 alpha=255 box=0,0 hot=0,0\ncommand MainCommand" + n + "\nstep g" + n + "\n";
  }
  const std::vector<uint8_t> b = mdaw::mda_build(mdaw::parse_manifest(manifest, "."));
  dir.write("system/guildart.mda", std::string(b.begin(), b.end()));
  ASSERT_EQ(mda_load_file("system\\guildart.mda", &system_mda), 0);
  joinGuild(7, 2);
  dispatch(0x100006, 0, info(3, 400));
  guild_window_toggle();
  ASSERT_GE(window_slots[WindowKind::Guild], 0);
  ASSERT_NE(screen_back, nullptr);
  // The known fill shows whether the window drew over the point at (5, 5).
  bitmap16_fill(screen_back, 0x2104);
  window_current_id = window_slots[WindowKind::Guild];
  guild_info_window_draw();
  window_current_id = -1;
  EXPECT_NE(screen_back->rows[GUILD_INFO_Y + 5][GUILD_INFO_X + 5], 0x2104) << "the background";
  EXPECT_EQ(veldra_test::frameHash("guild_info.ppm", screen_back), 13484031199851063269ull)
      << "a changed window: look at it with VELDRA_TEST_DUMP";
}

TEST_F(GuildWindows, Dialogs) {
  // Drives whichever modal box handler is active; the assert stops the click when no box is open.
  auto click = [](int32_t x0, int32_t y0, int32_t x, int32_t y, uint8_t event = GUILD_EVENT_CLICK) {
    frame_input.mouse_x = x0 + x;
    frame_input.mouse_y = y0 + y;
    frame_input.event_code = event;
    ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
    MODAL_BOX_HANDLER();
  };
  // Directory: a row asks its message; Apply needs no guild, level 15, a selection and the top bit.
  dispatch(0x100036, 2, "");
  // Two entries, the first with the top bit set in its id and the higher key, so it is row 0.
  dispatch(0x100017, 2, entry(0x80000005u, 50) + entry(6, 40));
  world->sends.clear();
  // Server command 0x51 opens the directory box.
  macro_run_server_command(0x51, nullptr, 0);
  const int32_t dx = GUILD_DIRECTORY_X, dy = GUILD_DIRECTORY_Y;
  click(dx, dy, 30, 55);
  EXPECT_EQ(world->sends.back().id, 0x100016u);
  EXPECT_EQ(static_cast<uint32_t>(world->sends.back().arg), 0x80000005u);
  world->sends.clear();
  // Apply is refused at level 0, then while in a guild, then with the entry lacking the top bit
  // selected; only the last refusal is checked for sends.
  click(dx, dy, 170, 340);  // level 0
  player_base_set(0, 15);
  joinGuild(7, 12);
  click(dx, dy, 170, 340);  // in a guild
  joinGuild(0, 0);
  click(dx, dy, 30, 75);  // the entry without the top bit
  world->sends.clear();
  click(dx, dy, 170, 340);
  EXPECT_TRUE(world->sends.empty());
  // Row 0 with level 15, no guild and the top bit lets Apply send 0x100012.
  click(dx, dy, 30, 55);
  click(dx, dy, 170, 340);
  EXPECT_EQ(world->sends.back().id, 0x100012u);
  // A close request over no button closes it.
  click(dx, dy, 5, 5, GUILD_EVENT_CLOSE);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);

  // Position dialog: 0x53 asks for the details; appointing follows the free slots.
  joinGuild(7, 0);
  world->sends.clear();
  // Server command 0x53 opens the position box and asks for the details.
  macro_run_server_command(0x53, nullptr, 0);
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x100023}));
  dispatch(0x100023, 3, details({detail(1, 1), detail(2, 12), detail(3, 12)}));
  const int32_t px = GUILD_POSITION_X, py = GUILD_POSITION_Y;
  // Choosing Commander for the member already holding it asks to remove the candidate first.
  click(px, py, 30, 45);            // row 0: the Commander
  click(px, py, 25, 255);           // choice Commander
  click(px, py, 30, 310);           // appoint
  EXPECT_EQ(guildLines(7).back(), "|Please remove the candidate");
  // The same choice for another member fails because the one Commander slot is taken.
  click(px, py, 30, 66);            // row 1
  click(px, py, 30, 310);
  EXPECT_EQ(guildLines(7).back(), "|the position is not available");
  // Choices are 70 apart; Senior sends 0x100020 for member 2 with position 3 as four little-endian
  // bytes.
  click(px, py, 25 + 2 * 70, 255);  // Senior
  click(px, py, 30, 310);
  ASSERT_EQ(world->sends.back().id, 0x100020u);
  EXPECT_EQ(world->sends.back().arg, 2);
  EXPECT_EQ(world->sends.back().payload, (std::vector<uint8_t>{3, 0, 0, 0}));
  click(px, py, 240, 310);  // make leader: a Soldier cannot be
  EXPECT_EQ(guildLines(7).back(), "|onle Seniors or higher positions are eligible to be the leader");
  // The target taken into a party closes it.
  const int32_t i = scene_alloc_char();
  scene_chars[i].id = 900;
  scene_chars[i].flags = SCENE_FLAG_PARTY_MEMBER;
  interaction_target_id = 900;
  click(px, py, 0, 0, 0);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  interaction_target_id = 0;
  // A leader appointment received while it is open closes it.
  macro_run_server_command(0x53, nullptr, 0);
  dispatch(0x100023, 3, details({detail(1, 1), detail(2, 12), detail(3, 12)}));
  // A leader appointment for member 2 closes the open box and moves the player, who held 0, to 12.
  dispatch(0x100022, 2, "");
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(guild_player_position(), 12);
}

}  // namespace
