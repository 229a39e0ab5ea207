// The friend list: the add request's order of tests, the server's messages through the world
// dispatcher into the handlers, removal with compaction, titles, the display lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "social/chat_msg/friend_list.h"
#include "tests/social/chat_fixture.h"

namespace chat_test {
namespace {

class Friends : public ChatTest {
 protected:
  // An 88-byte record as the server sends it.
  static std::string wire(uint32_t id, const std::string& name, uint8_t kind, int16_t level = 10, uint8_t online = 0,
                          uint32_t relKind = 0, uint32_t points = 0) {
    // Layout: online byte, 3 pad bytes, id, kind byte, a 15-byte name at offset 9, a 28-byte line,
    // two i16 (0 and level), the u32 7, a 16-byte line three, relation kind, points, a byte and 3
    // pad bytes, 88 bytes in all.
    plat::ByteWriter w;
    w.u8(online);
    w.zeros(3);
    w.u32(id);
    w.u8(kind);
    w.fixedString(name, 15);
    w.fixedString("line two", 28);
    w.i16(0);
    w.i16(level);
    w.u32(7);
    w.fixedString("line three", 16);
    w.u32(relKind);
    w.u32(points);
    w.u8(0);
    w.zeros(3);
    return std::string(w.data().begin(), w.data().end());
  }
  // Fills the first n slots the way a live record looks, with ids 5000 + i, level 1, one kind and
  // names "F0", "F1" and so on.
  static void fill(int n, uint8_t kind = 0) {
    for (int i = 0; i < n; ++i) {
      friend_table[i].id = 5000 + uint32_t(i);
      friend_table[i].level = 1;
      friend_table[i].kind = kind;
      std::snprintf(friend_table[i].name, sizeof friend_table[i].name, "F%d", i);
    }
  }
  static std::string plat_u32(uint32_t v) {
    plat::ByteWriter w;
    w.u32(v);
    return std::string(w.data().begin(), w.data().end());
  }
  std::vector<std::string> ring() const {
    std::vector<std::string> out;
    for (const CHAT_LINE& l : chatLog()) out.emplace_back(l.text);
    return out;
  }
  void clear() {
    // Empties sends, ring lines and message slots, so each case sees only what its own request
    // produced.
    world->sends.clear();
    chat_log_reset();
    for (MESSAGE_SLOT& s : message_slots) s.in_use = 0;
  }
};

// The cases trace the order of checks. A full list refuses even a known id of another kind. A
// known id of the same kind gives the popup and a ring line. A known id of another kind sends
// 0x3001D, and an unknown id sends 0x30017. The payload's first byte is the asked value.
TEST_F(Friends, AddRequest) {
  const struct {
    const char* name;
    int used;     // slots in use, ids 5000..
    uint8_t kind;  // of those
    uint32_t id;
    int32_t asked;
    uint32_t sent;  // 0 none
    std::vector<std::string> popups, ring;
  } cases[] = {
      {"absent", 5, 0, 42, 1, 0x30017, {}, {}},
      {"other kind", 5, 1, 5003, 0, 0x3001D, {}, {}},
      {"same kind", 5, 0, 5003, 0, 0, {"F3 is already your friend!"}, {"#YF3#N is already your friend! #47"}},
      {"full, absent", 100, 0, 42, 0, 0, {FRIEND_LIST_FULL}, {}},
      {"full, other kind", 100, 1, 5003, 0, 0, {FRIEND_LIST_FULL}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    friend_table_reset();
    fill(c.used, c.kind);
    clear();
    friend_request_add(c.id, c.asked);
    if (c.sent) {
      ASSERT_EQ(world->sends.size(), 1u);
      EXPECT_EQ(world->sends[0].id, c.sent);
      EXPECT_EQ(world->sends[0].arg, int32_t(c.id));
      EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{uint8_t(c.asked), 0, 0, 0}));
    } else {
      EXPECT_TRUE(world->sends.empty());
    }
    EXPECT_EQ(popups(), c.popups);
    EXPECT_EQ(ring(), c.ring);
  }
}

TEST_F(Friends, ServerMessages) {
  friend_table_reset();
  // Added: guest, blocked, friend; a duplicate is ignored.
  dispatch(0x30017, 0, wire(11, "Ann", 1));
  dispatch(0x30017, 0, wire(12, "Bob", 2));
  dispatch(0x30017, 0, wire(13, "Cid", 0, 10, 0, 1, 3999));
  dispatch(0x30017, 0, wire(13, "Cid", 0));
  EXPECT_EQ(ring(), (std::vector<std::string>{"#9 You have added #YAnn#N as a guest! #21", "You have blocked #YBob#N! #83",
                                              "#9 You have added #YCid#N as a friend! #21"}));
  EXPECT_EQ(popups(), (std::vector<std::string>{"You have added Ann as a friend!", "You have added Bob as a friend!",
                                                "You have added Cid as a friend!"}));
  EXPECT_EQ(friend_in_use_count(), 3);
  EXPECT_STREQ(friend_table[0].line3, "line three");
  EXPECT_EQ(friend_display[1].count, 1);

  clear();
  // 0x3001a sets online to 1 and keeps the payload byte as last_state. 0x3001b takes id 13
  // offline. Both ring lines use Cid's title for kind 1 at 3999 points.
  dispatch(0x3001a, 13, std::string(1, '\x05'));
  EXPECT_EQ(friend_table[2].online, 1);
  EXPECT_EQ(friend_table[2].last_state, 5);
  dispatch(0x3001b, 13);
  dispatch(0x3001a, 99, std::string(1, '\x01'));  // unknown: silent
  EXPECT_EQ(ring(), (std::vector<std::string>{"#G Your Intimate lovers#YCid#G enters the game! #9#N",
                                              "#R Your Intimate lovers#YCid#R left the game! #N#8"}));
  // New points of 4000 raise the title to the top tier. 0x3001d then moves Ann to kind 0, so the
  // friend list holds two.
  dispatch(0x30020, 13, plat_u32(4000));
  EXPECT_STREQ(friend_relation_title(friend_table[2].relation_kind, friend_table[2].relation_points), "Old couple");
  dispatch(0x3001d, 11, plat_u32(0));
  EXPECT_EQ(friend_table[0].kind, 0);
  EXPECT_EQ(friend_display[0].count, 2);

  // A record update reaches the details record showing it; texts without a NUL are terminated.
  friend_details = friend_table[1];
  std::string updated = wire(12, "Bobby", 2, 33);
  // Overwrites the whole 15-byte name field with no NUL. It is stored as 14 'x' plus a terminator.
  std::memset(&updated[9], 'x', 15);
  dispatch(0x30019, 0, updated);
  EXPECT_EQ(friend_table[1].level, 33);
  EXPECT_EQ(std::string(friend_table[1].name), std::string(14, 'x'));
  EXPECT_EQ(friend_details.level, 33);
  // An update for an id not in the table adds nothing.
  dispatch(0x30019, 0, wire(77, "Nobody", 0));
  EXPECT_EQ(friend_in_use_count(), 3);
}

TEST_F(Friends, RemovalCompacts) {
  friend_table_reset();
  fill(5);
  // Removing id 5003 shifts the later records up one slot and marks the freed tail with level -1.
  // The display list is rebuilt at once.
  dispatch(0x30018, 5003);
  EXPECT_EQ(friend_in_use_count(), 4);
  const uint32_t ids[] = {5000, 5001, 5002, 5004};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(friend_table[i].id, ids[i]);
  for (int i = 4; i < FRIEND_RECORDS; ++i) EXPECT_EQ(friend_table[i].level, -1);
  EXPECT_EQ(friend_display[0].count, 4);
  EXPECT_EQ(logLines("no handler yet").size(), 0u);
}

TEST_F(Friends, Titles) {
  // For kinds 0 to 3, points 0 and 999 share the first title, 1000 and 3999 have their own, and
  // every value from 4000 up shows the top title. Kind 4 has empty titles throughout.
  const char* expected[5][4] = {
      {"Acquaintance", "Acquaintance", "Friend", "Buddy"},       {"Newlyweds", "Newlyweds", "Honeymooners", "Intimate lovers"},
      {"Bro", "Bro", "Bruddaar", "Sworn Brother"},               {"Teacher", "Teacher", "Mentor", "Sensei"},
      {"", "", "", ""},
  };
  const char* at4000[] = {"Brother", "Old couple", "Blood Brother", "Master", ""};
  const uint32_t points[] = {0, 999, 1000, 3999};
  for (uint32_t kind = 0; kind < 5; ++kind) {
    for (int p = 0; p < 4; ++p) EXPECT_STREQ(friend_relation_title(kind, points[p]), expected[kind][p]) << kind << " " << points[p];
    EXPECT_STREQ(friend_relation_title(kind, 4000), at4000[kind]);
    EXPECT_STREQ(friend_relation_title(kind, 100000), at4000[kind]);
  }
}

TEST_F(Friends, DisplayOrder) {
  friend_table_reset();
  const struct {
    uint8_t online, kind;
  } rows[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 7}, {1, 2}};
  for (int i = 0; i < 7; ++i) {
    friend_table[i].id = uint32_t(100 + i);
    friend_table[i].level = 1;
    friend_table[i].online = rows[i].online;
    friend_table[i].kind = rows[i].kind;
  }
  // The rebuild clears both selections.
  friend_selection[3] = 1;
  friend_selected = 4;
  friend_display_rebuild();
  const auto ids = [](int kind) {
    std::vector<uint32_t> out;
    for (int i = 0; i < friend_display[kind].count; ++i) out.push_back(friend_display[kind].entries[i].id);
    return out;
  };
  EXPECT_EQ(ids(0), (std::vector<uint32_t>{101, 102, 100})) << "online byte 2 counts once, as online";
  EXPECT_EQ(ids(1), (std::vector<uint32_t>{104, 103}));
  EXPECT_EQ(ids(2), (std::vector<uint32_t>{106}));
  EXPECT_EQ(friend_selection[3], 0);
  EXPECT_EQ(friend_selected, 0);
  // A hundred records with online byte 2 fill the list once.
  for (FRIEND_RECORD& f : friend_table) {
    f.level = 1;
    f.online = 2;
    f.kind = 0;
  }
  friend_display_rebuild();
  EXPECT_EQ(friend_display[0].count, 100);
}

}  // namespace
}  // namespace chat_test
