// The party tables, the map record store and the two request senders.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/game/replay_state.h"
#include "base/requests/requests.h"
#include "base/state/map_record.h"
#include "base/state/party_tables.h"
#include "tests/client/net_msg_fixture.h"

namespace {

// Zero-initialised first, so a name shorter than the field is followed by NULs and every other
// field is 0.
PARTY_RECORD rec(uint32_t id, const char* name = "p") {
  PARTY_RECORD r{};
  r.id = id;
  std::strncpy(r.name, name, sizeof r.name);
  return r;
}

// The ids of the first n records, in table order, so that a table's whole layout, free slots
// included, compares as one vector.
std::vector<uint32_t> ids(const PARTY_RECORD* records, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(records[i].id);
  return out;
}

// The id a free slot holds; the compaction and reset expectations below are written with it.
constexpr uint32_t F = PARTY_FREE_ID;

using PartyTables = net_msg_test::NetMsgTest;

// Only five places exist, so the sixth add leaves the table as the first five made it.
TEST_F(PartyTables, ASixthMemberIsIgnored) {
  for (uint32_t id = 1; id <= 6; ++id) party_member_add(rec(id));
  EXPECT_EQ(ids(party_tables.members, PARTY_MEMBERS), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// Removing id 2 moves 3 down into place 1, so the free slots stay at the end. The removed member
// is also announced on chat channel 7.
TEST_F(PartyTables, RemovingTheMiddleMemberCompacts) {
  party_member_add(rec(1, "One"));
  party_member_add(rec(2, "Two"));
  party_member_add(rec(3, "Three"));
  party_member_remove(2);
  EXPECT_EQ(ids(party_tables.members, PARTY_MEMBERS), (std::vector<uint32_t>{1, 3, F, F, F}));
  EXPECT_STREQ(party_tables.members[1].name, "Three");
  ASSERT_EQ(chat_log_count(), 1);
  EXPECT_STREQ(chat_log.lines[0].text, "Note! Two left the party.");
  EXPECT_EQ(chat_log.lines[0].channel, 7);
  // An unknown id says nothing.
  party_member_remove(99);
  EXPECT_EQ(chat_log_count(), 1);
}

// Twenty adds fill the table and the 21st is dropped. Removing the ten even ids leaves 1, 3, …, 19
// in the first ten places, in arrival order, then ten free slots.
TEST_F(PartyTables, ApplicantsKeepTheirOrder) {
  for (uint32_t id = 1; id <= 20; ++id) party_applicant_add(rec(id));
  party_applicant_add(rec(21));  // full
  EXPECT_EQ(party_tables.applicant_count, 20);
  for (uint32_t id = 2; id <= 20; id += 2) party_applicant_remove(id);
  std::vector<uint32_t> want;
  for (uint32_t id = 1; id <= 20; id += 2) want.push_back(id);
  want.resize(20, F);
  EXPECT_EQ(ids(party_tables.applicants, PARTY_APPLICANTS), want);
  EXPECT_EQ(party_tables.applicant_count, 10);

  // The byte-for-byte compare shows that an unknown id changes nothing, not even the count.
  const PARTY_TABLES before = party_tables;
  party_applicant_remove(4242);
  EXPECT_EQ(std::memcmp(&before, &party_tables, sizeof before), 0);
}

TEST_F(PartyTables, ResetsFreeEveryRecord) {
  party_member_add(rec(1));
  party_applicant_add(rec(2));
  // Set to 0 so that the resets can be seen returning both selections to -1.
  party_tables.member_selected = 0;
  party_tables.applicant_selected = 0;
  party_members_reset();
  party_applicants_reset();
  EXPECT_EQ(ids(party_tables.members, PARTY_MEMBERS), std::vector<uint32_t>(5, F));
  EXPECT_EQ(ids(party_tables.applicants, PARTY_APPLICANTS), std::vector<uint32_t>(20, F));
  EXPECT_EQ(party_tables.member_selected, -1);
  EXPECT_EQ(party_tables.applicant_selected, -1);
  EXPECT_EQ(party_tables.applicant_count, 0);
}

using MapRecord = net_msg_test::NetMsgTest;

// Music value -4, music3 number 3 and the name "Town" are fixed; the tests read these back.
SCENE_MAP_RECORD record(int32_t map, int32_t music = 1, int32_t music2 = 2, int32_t value2 = 0) {
  SCENE_MAP_RECORD r{};
  std::strcpy(r.name, "Town");
  r.map_number = map;
  r.music_number = music;
  r.music_value = -4;
  r.music2_number = music2;
  r.music2_value = value2;
  r.music3_number = 3;
  return r;
}

// The map number is written with at least three places: 7 gives MAP007, and -1 gives MAP-01
// because the sign takes one of the three. INT_MAX and INT_MIN give an empty map name. Every music
// name stays shorter than MAP_FILE_NAME_SIZE.
TEST_F(MapRecord, FileNames) {
  struct Case {
    int32_t number;
    const char* map;
  } cases[] = {
      {7, "MAP007.MAP"},        {1234, "MAP1234.MAP"},  {-1, "MAP-01.MAP"},
      {INT_MAX, ""},            {INT_MIN, ""},          {999999, "MAP999999.MAP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    map_record_store(record(c.number, c.number, c.number));
    EXPECT_STREQ(map_state.map_file, c.map);
    EXPECT_LT(std::strlen(map_state.music_files[0]), size_t{MAP_FILE_NAME_SIZE});
  }
  // The first music name ends in ".MP3", and the second and third end in ".mp3". The third number
  // is the record's fixed 3.
  map_record_store(record(7, 12, 13));
  EXPECT_STREQ(map_state.music_files[0], "MUS012.MP3");
  EXPECT_STREQ(map_state.music_files[1], "MUS013.mp3");
  EXPECT_STREQ(map_state.music_files[2], "MUS003.mp3");
}

TEST_F(MapRecord, MusicValues) {
  // The second and third values both take music2_value. A value of -9 leaves both at 0, while 6
  // sets both to 6.
  map_record_store(record(7, 1, 2, -9));
  EXPECT_EQ(map_state.music_values[0], -4);  // the first as received
  EXPECT_EQ(map_state.music_values[1], 0);
  EXPECT_EQ(map_state.music_values[2], 0);
  map_record_store(record(7, 1, 2, 6));
  EXPECT_EQ(map_state.music_values[1], 6);
  EXPECT_EQ(map_state.music_values[2], 6);
}

TEST_F(MapRecord, DisplayNameAndBlocks) {
  // The frame time becomes the scene's start time, and the loaded flag is cleared by the store.
  frame_input.frame_time = 4321;
  map_state.scene_loaded = 1;
  SCENE_MAP_RECORD r = record(7);
  // Sixteen bytes without a NUL; a double-byte character straddles the 12-byte cut.
  std::memcpy(r.name, "abcdefghijk\xD6\xD0xyz", 16);
  for (int i = 0; i < 4; ++i) r.values[i] = 44 + i;
  for (int i = 0; i < 7; ++i) r.block_60[i] = 60 + i;
  for (int i = 0; i < 21; ++i) r.block_88[i] = 88 + i;
  map_record_store(r);
  // A 12-byte cut would end on the lead byte 0xD6 at index 11, so only 11 characters stay.
  EXPECT_STREQ(map_state.display_name, "abcdefghijk");
  EXPECT_EQ(map_state.scene_start_time, 4321u);
  EXPECT_EQ(map_state.scene_loaded, 0);
  EXPECT_EQ(map_state.values[3], 47);
  EXPECT_EQ(map_state.block_60[6], 66);
  EXPECT_EQ(map_state.block_88[0], 88);
  EXPECT_EQ(map_state.block_88[20], 108);
  // Here the character starts at byte 12, so the cut falls just before it and all 12 single-byte
  // characters stay.
  std::memcpy(r.name, "abcdefghijkl\xD6\xD0yz", 16);
  map_record_store(r);
  EXPECT_STREQ(map_state.display_name, "abcdefghijkl");
}

// The own character's name in the kept record (bytes 92 on, in the block's little-endian words):
// up to its NUL, and a name that fills the field ends on a whole character.
TEST_F(MapRecord, OwnCharacterName) {
  // The name is laid at MAP_CHAR_NAME_OFFSET in a zeroed copy of block_88, so the bytes after it
  // are NUL.
  auto with_name = [](const std::string& name) {
    SCENE_MAP_RECORD r = record(7);
    uint8_t bytes[sizeof r.block_88] = {};
    std::memcpy(bytes + MAP_CHAR_NAME_OFFSET, name.data(), name.size());
    std::memcpy(r.block_88, bytes, sizeof bytes);
    map_record_store(r);
    return map_state_char_name();
  };
  EXPECT_EQ(with_name("Hero"), "Hero");
  // Twenty single-byte characters fill the field and are kept whole.
  EXPECT_EQ(with_name(std::string(20, 'h')), std::string(20, 'h'));
  // The double-byte character would occupy bytes 19 and 20, crossing the field's end, so its lead
  // byte is dropped as well.
  EXPECT_EQ(with_name(std::string(19, 'h') + "\xD6\xD0"), std::string(19, 'h'));
  // The pair fits in bytes 18 and 19, and the "x" after it lies past the field.
  EXPECT_EQ(with_name(std::string(18, 'h') + "\xD6\xD0" + "x"), std::string(18, 'h') + "\xD6\xD0");
}

TEST_F(MapRecord, Senders) {
  // The party request goes as 0x30037 with arg 0, and the unfollow goes as 0x60007 with the pet id
  // as its arg. Both carry no payload.
  EXPECT_EQ(req_party_members(), 0);
  EXPECT_EQ(req_pet_unfollow(0x80000042u), 0);
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[0].id, 0x30037u);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_TRUE(world->sends[0].payload.empty());
  EXPECT_EQ(world->sends[1].id, 0x60007u);
  EXPECT_EQ(static_cast<uint32_t>(world->sends[1].arg), 0x80000042u);
  EXPECT_TRUE(world->sends[1].payload.empty());
  // While replaying, both calls still return 0 but send nothing.
  replaying = 1;
  EXPECT_EQ(req_party_members(), 0);
  EXPECT_EQ(req_pet_unfollow(1), 0);
  replaying = 0;
  EXPECT_EQ(world->sends.size(), 2u);
}

}  // namespace
