// The pet table's operations and the pet messages through the real dispatcher table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "base/windows/notice_lines.h"
#include "graphics/mda/mda.h"
#include "plat/winmsg.h"
#include "tests/client/battle_payloads.h"
#include "tests/client/core_handlers_fixture.h"
#include "tests/support/call_log.h"
#include "tests/support/scene_looks.h"
#include "world/scene/scene_chars.h"

namespace {

using handler_test::Bytes;
using handler_test::petDetails;
using handler_test::petRecord;
using handler_test::sceneChar;

// Pet-message helpers on top of the core handlers fixture.
class CoreHandlersPets : public CoreHandlers {
 protected:
  // A click at (10,10) 200 ms later closes the modal box that the next dispatch opens, so that
  // dispatch returns.
  void dismissNextBox() { scheduleMessage(elapsedMs() + 200, plat::WM_LBUTTONUP, 0, (10 << 16) | 10); }


  std::string newestNotice() const { return notice_lines().count ? notice_lines().lines[0] : ""; }

  // A list of pets with the ids given, each with its details.
  void givePets(const std::vector<uint32_t>& ids) {
    // The list message carries the pet count as its arg. Each details message sets word 0 to
    // id×10, for example 410 for pet 41. The sends are then cleared, so the detail request that
    // the list triggers does not count in later tests.
    std::string list;
    for (uint32_t id : ids) list += petRecord(id, "Pet" + std::to_string(id));
    dispatch(0x60001, static_cast<int32_t>(ids.size()), list);
    for (uint32_t id : ids) dispatch(0x6000c, static_cast<int32_t>(id), petDetails(id * 10));
    world->sends.clear();
  }
};

TEST_F(CoreHandlersPets, ListThenDetailRequestAndTheActivePet) {
  // Set before the list arrives, so the handler finds id 42 at index 1 and makes it both the
  // active and the current index.
  pet_state.active_id = 42;
  dispatch(0x60001, 2, petRecord(41, "Rex") + petRecord(42, "Fido"));
  EXPECT_EQ(pet_state.loaded, 1);
  EXPECT_EQ(pet_state.count, 2u);
  EXPECT_EQ(pet_state.active_index, 1);
  EXPECT_EQ(pet_current_index, 1);
  EXPECT_STREQ(pet_table[1].name, "Fido");
  // Loading the list sends one detail request, 0x6000c, with arg 0 and no payload.
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x6000cu);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_TRUE(world->sends[0].payload.empty());

  // An empty list leaves nothing, no active index and asks for no details.
  world->sends.clear();
  dispatch(0x60001, 0);
  EXPECT_EQ(pet_state.count, 0u);
  EXPECT_EQ(pet_table[0].id, 0u);
  EXPECT_EQ(pet_state.active_index, PET_NO_INDEX);
  EXPECT_TRUE(world->sends.empty());
}

TEST_F(CoreHandlersPets, RemovingSlotZeroOfThreeMovesTheOthersWithTheirDetailsAndFlags) {
  givePets({41, 42, 43});
  pet_state.following[1] = 1;
  pet_state.following[2] = 0;
  pet_state.following[0] = 1;
  // Three slots are listed; the expectations show the count falling to 2, with slots 1 and 2
  // first.
  pet_slot_list = {{0, 1, 2}, 3};
  pet_current_index = 2;
  dir.write("NPC/shown.mda", veldra_test::sceneLookBytes(4));
  ASSERT_EQ(mda_load_file("NPC/shown.mda", &pet_shown_media), 0);
  const int32_t shown = pet_shown_media;
  // Arg 0 accepts the removal; the payload names the pet, here the one in slot 0.
  dispatch(0x6000b, 0, Bytes().u32(41));
  EXPECT_EQ(pet_table[0].id, 42u);
  EXPECT_EQ(pet_table[1].id, 43u);
  EXPECT_EQ(pet_table[2].id, 0u);
  EXPECT_EQ(pet_state.details[0].details[0], 420u);
  EXPECT_EQ(pet_state.details[1].details[0], 430u);
  EXPECT_EQ(pet_state.details[2].valid, 0);
  // The following flags move with the pets: old flags 1, 1, 0 become 1, 0 after the removed one,
  // and the freed slot gets 0.
  EXPECT_EQ(pet_state.following[0], 1);
  EXPECT_EQ(pet_state.following[1], 0);
  EXPECT_EQ(pet_state.following[2], 0);
  EXPECT_EQ(pet_state.count, 2u);
  EXPECT_EQ(pet_slot_list.count, 2);
  EXPECT_EQ(pet_slot_list.slots[0], 1);
  EXPECT_EQ(pet_slot_list.slots[1], 2);
  // The current index, 2 before the removal, is reset to -1.
  EXPECT_EQ(pet_current_index, -1);
  EXPECT_LT(mda_find_by_id(shown), 0);  // no scene character shows it: released

  // A pet not in the table, or a refusal, removes nothing.
  dispatch(0x6000b, 0, Bytes().u32(41));
  dispatch(0x6000b, 1, Bytes().u32(42));
  EXPECT_EQ(pet_state.count, 2u);
}

TEST_F(CoreHandlersPets, AFifteenthPetShowsOneBoxAndTheFourteenStay) {
  std::string list;
  for (uint32_t i = 0; i < 16; ++i) list += petRecord(100 + i, "p");
  dismissNextBox();
  // Sixteen records arrive, but 14 are kept (ids 100 to 113), and the overflow box is logged once
  // rather than once for each extra pet.
  dispatch(0x60001, 16, list);
  EXPECT_EQ(logLines("BAOBAO STACK OVERFLOW !!!").size(), 1u);
  EXPECT_EQ(pet_state.count, 14u);
  EXPECT_EQ(pet_table[13].id, 113u);

  // A new pet into a full table: the box, nothing stored; the loaded byte and event 15 as ever.
  dismissNextBox();
  dispatch(0x6000a, 1, petRecord(200, "new") + petDetails(1));
  EXPECT_EQ(logLines("BAOBAO STACK OVERFLOW !!!").size(), 2u);
  // The new pet 200 is not stored.
  EXPECT_EQ(pet_index_by_id(200), -1);
}

TEST_F(CoreHandlersPets, NewPetTakesTheFirstFreeSlotWithItsDetails) {
  givePets({41, 42});
  // Pets 41 and 42 hold slots 0 and 1, so the new pet takes slot 2. Detail word 14 is 7 + 14 = 21,
  // since petDetails(n) puts n + i in word i.
  dispatch(0x6000a, 1, petRecord(50, "Neo") + petDetails(7));
  ASSERT_EQ(pet_index_by_id(50), 2);
  EXPECT_EQ(pet_state.details[2].valid, 1);
  EXPECT_EQ(pet_state.details[2].details[14], 21u);
  ASSERT_FALSE(macroEvents().empty());
  EXPECT_EQ(macroEvents().back(), 15);

  // Arg 0, a record without details, and a payload one byte too long each show the limit popup and
  // store nothing, so the count stays 3.
  dispatch(0x6000a, 0, petRecord(51, "No") + petDetails(7));
  dispatch(0x6000a, 1, petRecord(52, "Short"));
  dispatch(0x6000a, 1, petRecord(53, "Long") + petDetails(7) + "x");  // exactly 200 bytes or none
  EXPECT_EQ(popups(), std::vector<std::string>(3, "Pet carry exceeds the upper limit!"));
  EXPECT_EQ(pet_state.count, 3u);
}

TEST_F(CoreHandlersPets, FollowOwnAndForeign) {
  frame_input.own_char_id = 5;
  scene_player_id = 5;
  // Character 5 must be in the scene as the owner, and the look file for 0x1234 must exist so the
  // record's look can load.
  dispatch(0x30012, 2, sceneChar(5, "Me") + sceneChar(77, "Them"));
  veldra_test::writeSceneLook(dir, 0x1234);
  dispatch(0x60001, 2, petRecord(41, "Rex", 5, 0x1234, 7) + petRecord(42, "Fido"));
  // The follow payload holds pet id, owner id, look 9, a byte, a 15-byte name and two bytes. For
  // our own pet the look and name come from the pet record instead.
  const std::string follow = Bytes().u32(41).u32(5).u16(9).u8(1).text("ignored", 15).u8(3).u8(0);
  dispatch(0x60006, 5, follow);
  EXPECT_EQ(pet_state.following[0], 1);
  EXPECT_EQ(pet_state.some_follows, 1);
  // Built from the pet record: the player's id, the look at 110 and the pet's own name.
  ASSERT_GE(scene_find_char(41), 0);
  const SCENE_CHAR& rex = scene_chars[scene_find_char(41)];
  EXPECT_EQ(rex.owner_id, 5u);
  EXPECT_EQ(rex.look, 0x1234);
  EXPECT_STREQ(rex.name, "Rex");

  // Another owner's follower goes to the scene as sent; one of ours is marked following; one
  // whose owner is not on the map is not added.
  dispatch(0x60006, 77, Bytes().u32(42).u32(77).u16(9).u8(1).text("Other", 15).u8(3).u8(0));
  // Owner 78 is not in the scene, so the stray is not added; scene_find_char reports such an id as
  // -2.
  dispatch(0x60006, 78, Bytes().u32(900).u32(78).u16(8).u8(1).text("Stray", 15).u8(3).u8(0));
  ASSERT_GE(scene_find_char(42), 0);
  const SCENE_CHAR& other = scene_chars[scene_find_char(42)];
  EXPECT_EQ(other.owner_id, 77u);
  EXPECT_EQ(other.look, 9);
  EXPECT_STREQ(other.name, "Other");
  EXPECT_EQ(pet_state.following[1], 1);
  EXPECT_EQ(scene_find_char(900), -2);

  // An arg of -1 is a refusal and shows the error popup.
  dispatch(0x60006, -1);
  EXPECT_EQ(popups(), std::vector<std::string>{"Pet\xA1\xAFs following error"});

  // Unfollowing the only follower clears both its flag and some_follows.
  dispatch(0x60007, 41);
  EXPECT_EQ(pet_state.following[0], 0);
  EXPECT_EQ(pet_state.some_follows, 0);
}

TEST_F(CoreHandlersPets, ValuesLevelsAndDetails) {
  givePets({41, 42});
  // Level: the block and the ten values, level bits back to 100, the notice.
  Bytes level;
  // The level payload is 18 block words, the level 12, and nine more values: 28 words, 112 bytes.
  for (uint32_t i = 0; i < 18; ++i) level.u32(500 + i);
  level.u32(12);
  for (uint32_t i = 1; i < 10; ++i) level.u32(600 + i);
  pet_table[1].level_bits = 0x8005;
  dispatch(0x60004, 42, level);
  // The last block word is 500 + 17 = 517. The high bit 0x8000 of the level bits is kept while the
  // low part becomes 100.
  EXPECT_EQ(pet_table[1].word_136, 517u);
  EXPECT_EQ(pet_table[1].values[0], 12);
  EXPECT_EQ(pet_table[1].level_bits, 0x8000 | 100);
  EXPECT_EQ(newestNotice(), "~C2\xA1\xAFs pet hit level ~C4" "12~C2 ~C0");

  // Experience: a gain is told, a loss is not; the three words are stored.
  pet_table[1].values[7] = 1000;
  // With 1000 stored, 1250 is told as a gain of 250. The later 10 is a loss, so it is stored
  // without a notice.
  dispatch(0x60005, 42, Bytes().u32(1250).u32(2).u32(3));
  EXPECT_EQ(newestNotice(), "~C2\xA1\xAFs pet obtained ~C4" "250~C2 Exp~C0");
  EXPECT_EQ(pet_table[1].values[9], 3);
  const int32_t notices = notice_lines().count;
  dispatch(0x60005, 42, Bytes().u32(10).u32(2).u32(3));
  EXPECT_EQ(notice_lines().count, notices);
  EXPECT_EQ(pet_table[1].values[7], 10);

  // The block only at exactly 72 bytes; values; level bits; unknown pets are ignored.
  dispatch(0x6000d, 41, std::string(72, '\x01'));
  EXPECT_EQ(pet_table[0].free_points, 0x01010101);
  dispatch(0x6000d, 41, std::string(76, '\x02'));
  EXPECT_EQ(pet_table[0].free_points, 0x01010101);
  dispatch(0x6000e, 41, std::string(40, '\x03'));
  EXPECT_EQ(pet_table[0].values[9], 0x03030303);
  // The single byte replaces the low byte of the level bits: 0xFF80 becomes 0xFFC5.
  pet_table[0].level_bits = 0xFF80;
  dispatch(0x6000f, 41, Bytes().u8(0xC5));
  EXPECT_EQ(pet_table[0].level_bits, 0xFFC5);
  dispatch(0x6000e, 99, std::string(40, '\x04'));
  EXPECT_EQ(pet_table[0].values[9], 0x03030303);

  // All details only when the count matches the pets.
  dispatch(0x60010, 1, petDetails(1));
  EXPECT_EQ(pet_state.details[0].details[0], 410u);
  dispatch(0x60010, 2, petDetails(1) + petDetails(101));
  EXPECT_EQ(pet_state.details[0].details[0], 1u);
  EXPECT_EQ(pet_state.details[1].details[14], 115u);
}

TEST_F(CoreHandlersPets, ActiveInactiveRestoresAndTheValueOfTheActivePet) {
  frame_input.own_char_id = 5;
  dispatch(0x30012, 1, sceneChar(5, "Me"));
  givePets({41, 42});
  // Without an active pet a restore without id changes nothing.
  dispatch(0xd0003, 77);
  EXPECT_EQ(scene_chars[0].flags & SCENE_FLAG_RESTORED, 0u);
  dispatch(0x60008, 42);
  EXPECT_EQ(pet_state.active_index, 1);
  EXPECT_EQ(pet_current_index, 1);
  dispatch(0xd0003, 77);
  // Here the payload names pet 41, whose values[4] takes the arg 88. The earlier restore set the
  // active pet's values[2] to 77.
  dispatch(0xd0004, 88, Bytes().u32(41));
  EXPECT_EQ(pet_table[1].values[2], 77);
  EXPECT_EQ(pet_table[0].values[4], 88);
  EXPECT_EQ(scene_chars[0].flags & SCENE_FLAG_RESTORED, SCENE_FLAG_RESTORED);
  pet_table[1].value = 0xAB000000u;
  // Only the low 24 bits are replaced: 0xAB000000 with 0xFF123456 gives 0xAB123456.
  dispatch(0xd0006, 0, Bytes().u32(0xFF123456));
  EXPECT_EQ(pet_table[1].value, 0xAB123456u);

  dispatch(0x60009, 41);  // not the active one
  EXPECT_EQ(pet_state.active_id, 42u);
  dispatch(0x60009, 42);
  EXPECT_EQ(pet_state.active_id, 0u);
  EXPECT_EQ(pet_state.active_index, PET_NO_INDEX);
  // With no active pet left, the value message changes nothing.
  dispatch(0xd0006, 0, Bytes().u32(1));
  EXPECT_EQ(pet_table[1].value, 0xAB123456u);
}

TEST_F(CoreHandlersPets, PointAllocationAddsOrTakesBack) {
  givePets({41});
  pet_table[0].free_points = 10;
  pet_table[0].attributes[3] = 20;
  // The pending bytes are five little-endian 16-bit words: free points first, then attributes 0 to
  // 3. Here free gets 3 (10 + 3 = 13), and attribute 3 gets 0x0102 = 258 (20 + 258 = 278).
  const uint8_t pending[10] = {3, 0, 0, 0, 0, 0, 0, 0, 2, 1};  // free +3, the fourth attribute +258
  std::memcpy(pet_state.pending[0], pending, sizeof pending);
  dispatch(0x60003, 41, std::string(40, '\x05'));
  EXPECT_EQ(pet_table[0].free_points, 13);
  EXPECT_EQ(pet_table[0].attributes[3], 278);
  EXPECT_EQ(pet_table[0].values[0], 0x05050505);
  EXPECT_EQ(pet_state.pending[0][9], 0);
  EXPECT_EQ(player_state.stat_refresh, 1);
  EXPECT_TRUE(popups().empty());

  std::memcpy(pet_state.pending[0], pending, sizeof pending);
  // A 36-byte payload is refused, so the additions are taken back (13 − 3 = 10, 278 − 258 = 20)
  // and the values stay.
  dispatch(0x60003, 41, std::string(36, '\x06'));
  EXPECT_EQ(pet_table[0].free_points, 10);
  EXPECT_EQ(pet_table[0].attributes[3], 20);
  EXPECT_EQ(pet_table[0].values[0], 0x05050505);
  EXPECT_EQ(popups(), std::vector<std::string>{"Points calculation error! Please reallocate!"});

  // The values are signed, as the player's: -3 free points; and the sums wrap in the fields' widths.
  pet_table[0].free_points = 10;
  pet_table[0].attributes[0] = INT16_MAX;
  pet_table[0].attributes[1] = INT16_MIN;
  const uint8_t edges[10] = {0xFD, 0xFF, 1, 0, 2, 0, 0, 0, 0, 0};
  std::memcpy(pet_state.pending[0], edges, sizeof edges);
  dispatch(0x60003, 41, std::string(40, '\x05'));
  // 0xFFFD is −3, so 10 becomes 7. INT16_MAX + 1 wraps to INT16_MIN.
  EXPECT_EQ(pet_table[0].free_points, 7);
  EXPECT_EQ(pet_table[0].attributes[0], INT16_MIN);
  EXPECT_EQ(pet_table[0].attributes[1], INT16_MIN + 2);
  std::memcpy(pet_state.pending[0], edges, sizeof edges);
  dispatch(0x60003, 41, "");  // refused: taken back, wrapping the other way
  EXPECT_EQ(pet_table[0].free_points, 10);
  EXPECT_EQ(pet_table[0].attributes[0], INT16_MAX);
  EXPECT_EQ(pet_table[0].attributes[1], INT16_MIN);
}

TEST_F(CoreHandlersPets, RenameTakesTheEditBoxTextOrPutsTheNameBack) {
  givePets({41});
  pet_name_edit.clear_text();
  pet_name_edit.insert_text("Bolt");
  dispatch(0x30012, 1, sceneChar(41, "Rex"));  // the pet walking in the scene
  // Arg 0 accepts the edit box text as the new name, for both the table and the scene character.
  dispatch(0x60002, 0, Bytes().u32(41));
  EXPECT_STREQ(pet_table[0].name, "Bolt");
  EXPECT_STREQ(scene_chars[scene_find_char(41)].name, "Bolt");

  pet_name_edit.clear_text();
  pet_name_edit.insert_text("Nope");
  // A refusal puts the stored name back into the edit box.
  dispatch(0x60002, -1, Bytes().u32(41));
  char text[32];
  EXPECT_STREQ(pet_name_edit.get_text(text, sizeof text), "Bolt");
}

// A payload shorter than the words a pet handler reads: one "Except code" line, nothing changed.
TEST_F(CoreHandlersPets, Truncated) {
  frame_input.own_char_id = 5;
  givePets({41, 42});
  // Pet 41 is made active, so the restore cases find an active pet.
  dispatch(0x60008, 41);
  struct Case {
    uint32_t id;
    int32_t arg;
    std::string full;
    bool empty_ignored;  // the handler's own rule for no payload
  };
  Bytes level;
  for (uint32_t i = 0; i < 28; ++i) level.u32(i);
  const Case cases[] = {
      {0x60001, 2, petRecord(1, "a") + petRecord(2, "b"), false},
      {0x60002, 0, Bytes().u32(41), false},
      {0x60004, 41, level, true},
      {0x60005, 41, Bytes().u32(1).u32(2).u32(3), false},
      {0x60006, 5, Bytes().u32(41).u32(5).u16(9).u8(1).text("x", 15).u8(3).u8(0), false},
      {0x6000b, 0, Bytes().u32(41), false},
      {0x6000c, 41, petDetails(1), false},
      {0x6000d, 41, std::string(72, '\x01'), false},
      {0x6000e, 41, std::string(40, '\x01'), false},
      {0x6000f, 41, Bytes().u8(1), false},
      {0x60010, 2, petDetails(1) + petDetails(2), false},
      {0xd0003, 9, Bytes().u32(41), true},
      {0xd0004, 9, Bytes().u32(41), true},
      {0xd0006, 0, Bytes().u32(41), false},
  };
  PET_RECORD table_before[PET_COUNT];
  std::memcpy(table_before, pet_table, sizeof pet_table);
  const PET_STATE state_before = pet_state;
  // The number of logged calls before the loop; no truncated message may add one.
  const int seams = static_cast<int>(call_log().size());
  for (const Case& c : cases) {
    for (size_t len = 0; len < c.full.size(); ++len) {
      SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " length " << len);
      // No payload for 0xd0003 or 0xd0004 restores the active pet and changes its values, so those
      // cases are skipped.
      if (len == 0 && c.empty_ignored && c.id != 0x60004) continue;  // the active pet's restore
      const size_t lines = logLines("Except code").size();
      std::vector<uint8_t> bytes(c.full.begin(), c.full.begin() + static_cast<long>(len));
      // This calls the dispatcher directly, so an empty prefix is passed as a null pointer.
      net_dispatch_message(c.id, c.arg, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(len), false);
      // Every prefix adds one line, except an empty payload that the handler ignores by its own
      // rule.
      EXPECT_EQ(logLines("Except code").size(), lines + (len == 0 && c.empty_ignored ? 0 : 1));
      EXPECT_EQ(std::memcmp(table_before, pet_table, sizeof pet_table), 0);
      EXPECT_EQ(std::memcmp(&state_before.details, &pet_state.details, sizeof pet_state.details), 0);
      EXPECT_EQ(pet_state.count, state_before.count);
      EXPECT_EQ(std::memcmp(state_before.following, pet_state.following, sizeof pet_state.following), 0);
      EXPECT_EQ(static_cast<int>(call_log().size()), seams);
      EXPECT_TRUE(world->sends.empty());
    }
  }
  // Counts beyond the payload, and negative ones.
  for (int32_t arg : {3, 0x7FFFFFFF, -1}) {
    SCOPED_TRACE(arg);
    const size_t lines = logLines("Except code").size();
    // Counts of 3, INT32_MAX and -1 against two records are each dropped with one line, and the
    // two pets from givePets stay.
    dispatch(0x60001, arg, petRecord(1, "a") + petRecord(2, "b"));
    EXPECT_EQ(logLines("Except code").size(), lines + 1);
    EXPECT_EQ(pet_state.count, 2u);
  }
}

}  // namespace
