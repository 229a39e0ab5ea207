// Macro events, the mask reported to the server, the queue the scripts read and the per-frame
// file.
#include <gtest/gtest.h>

#include <cstring>

#include "base/game/replay_state.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "tests/social/macro_fixture.h"
#include "world/battle/fight_units.h"

namespace {

using namespace macro_test;
using MacroEvents = MacroTest;

// Calls the script-side host through the fake library and returns what it pushed, one number per
// push.
std::vector<double> lastTask(veldra_test::FakeMacroSystem* m) { return m->call("macro_get_last_taskid", {}); }

// Event 40 is byte 40 / 8 = 5, bit 40 % 8 = 0 of the eight-byte mask payload, so the first report
// carries {0,0,0,0,0,1,0,0} with argument 0.
TEST_F(MacroEvents, FirstRaiseReportsTheBitOnceAndLaterRaisesOnlyQueue) {
  enable();
  macro_raise_event(40, 1);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x130006u);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(macro_state.flags[40], 1);

  // The bit is already reported, so a repeat sends nothing and only adds another 40 to the queue.
  macro_raise_event(40, 1);
  EXPECT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(macro_state.queue, (std::deque<int32_t>{40, 40}));

  // Value 0 only clears the flag; raising again does not set it (the bit is reported).
  macro_raise_event(40, 0);
  EXPECT_EQ(macro_state.flags[40], 0);
  EXPECT_EQ(macro_state.queue.size(), 2u);
  macro_raise_event(40, 1);
  EXPECT_EQ(macro_state.flags[40], 0);
  EXPECT_EQ(world->sends.size(), 1u);

  // Bits add up: the low word goes first.
  macro_raise_event(0, 1);
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[1].payload, (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0, 0}));
}

// Event 10 comes before any mask has turned macros on; -1 and 64 fall outside 0..63.
TEST_F(MacroEvents, OutOfRangeOrDisabledDoesNothing) {
  macro_raise_event(10, 1);  // before the server's mask
  enable();
  macro_raise_event(-1, 1);
  macro_raise_event(64, 1);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_TRUE(macro_state.queue.empty());
  for (uint8_t f : macro_state.flags) EXPECT_EQ(f, 0);
}

// Bit 63 is the top bit of byte 7, 0x80; it is reported but sets no flag and queues nothing, so
// the last task id stays -1.
TEST_F(MacroEvents, EventSixtyThreeSetsOnlyItsMaskBit) {
  enable();
  macro_raise_event(63, 1);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_TRUE(macro_state.queue.empty());
  for (uint8_t f : macro_state.flags) EXPECT_EQ(f, 0);
  EXPECT_EQ(lastTask(macro), std::vector<double>{-1});
  macro_raise_event(63, 0);  // no flag to clear, nothing breaks
  EXPECT_EQ(world->sends.size(), 1u);
}

// The reset's mask of eight 0xFF bytes is the second send and the queue empties; until a new mask
// arrives, a raise neither sends nor sets its flag.
TEST_F(MacroEvents, ResetSendsAllOnesAndSilencesLaterEvents) {
  enable();
  macro_raise_event(3, 1);
  macro_state_reset();
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[1].payload, std::vector<uint8_t>(8, 0xFF));
  EXPECT_TRUE(macro_state.queue.empty());
  macro_raise_event(5, 1);
  EXPECT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(macro_state.flags[5], 0);
  // A new mask from the server makes events count again.
  enable(0);
  macro_raise_event(5, 1);
  EXPECT_EQ(world->sends.size(), 3u);
  EXPECT_EQ(macro_state.flags[5], 1);
}

// Lengths 0, 4, 7, 9 and 12 and a null pointer leave macros off; eight bytes are read low byte
// first, giving 0x0807060504030201.
TEST_F(MacroEvents, ServerMaskNeedsExactlyEightBytes) {
  const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (uint32_t length : {0u, 4u, 7u, 9u, 12u}) {
    macro_state_on_mask(bytes, length);
    EXPECT_EQ(macro_state.enabled, 0) << length;
  }
  macro_state_on_mask(nullptr, 8);
  EXPECT_EQ(macro_state.enabled, 0);
  macro_state_on_mask(bytes, 8);
  EXPECT_EQ(macro_state.enabled, 1);
  EXPECT_EQ(macro_state.mask, 0x0807060504030201ull);
}

// With 5 then 7 queued, the newest live event 7 is answered and kept; once its flag clears, one
// call answers -1 and drops it, and the next reaches 5.
TEST_F(MacroEvents, LastTaskIdKeepsALiveEventAndDropsStaleOnes) {
  enable();
  EXPECT_EQ(lastTask(macro), std::vector<double>{-1});
  macro_raise_event(5, 1);
  macro_raise_event(7, 1);
  EXPECT_EQ(lastTask(macro), std::vector<double>{7});
  EXPECT_EQ(lastTask(macro), std::vector<double>{7});
  macro_raise_event(7, 0);
  EXPECT_EQ(lastTask(macro), std::vector<double>{-1});  // 7 dropped
  EXPECT_EQ(lastTask(macro), std::vector<double>{5});
  macro_raise_event(5, 0);
  EXPECT_EQ(lastTask(macro), std::vector<double>{-1});
  EXPECT_EQ(lastTask(macro), std::vector<double>{-1});  // the queue is empty now
  EXPECT_TRUE(macro_state.queue.empty());
}

// Of 1,099 raises of 16 and one of 17, the queue keeps MACRO_QUEUE_MAX with 17 newest, and only
// the first raise of each bit sends a mask, two in all.
TEST_F(MacroEvents, QueueKeepsTheNewest1024) {
  enable();
  for (int i = 0; i < 1100; ++i) macro_raise_event(i < 1099 ? 16 : 17, 1);
  EXPECT_EQ(macro_state.queue.size(), MACRO_QUEUE_MAX);
  EXPECT_EQ(macro_state.queue.back(), 17);
  EXPECT_EQ(maskSends(), 2u);
}

// Mask 0x10 plus reported bit 2 gives 0x14; init clears flags, results and queue, sets ints to -1
// and the pending map file, keeps mask and enabled, starts the library once more and binds 23
// hosts.
TEST_F(MacroEvents, StateInitClearsTheSessionAndRebinds) {
  enable(0x10);
  macro_raise_event(2, 1);
  macro_state.results[31] = 9;
  macro_state.ints[0] = 4;
  const int starts = macro->starts;
  macro_state_init();
  for (uint8_t f : macro_state.flags) EXPECT_EQ(f, 0);
  for (int32_t r : macro_state.results) EXPECT_EQ(r, 0);
  for (int32_t v : macro_state.ints) EXPECT_EQ(v, -1);
  EXPECT_TRUE(macro_state.queue.empty());
  EXPECT_STREQ(macro_state.pending, "system\\main_map.mda");
  EXPECT_EQ(macro_state.pending_enabled, 1);
  EXPECT_EQ(macro_state.mask, 0x14u);  // kept
  EXPECT_EQ(macro_state.enabled, 1);
  EXPECT_EQ(macro->starts, starts + 1);
  EXPECT_EQ(macro->hosts.size(), 23u);
}

// Two calls per case show the pending file runs with argument 0 on every call, but not while
// replaying, in battle, with an empty name or with pending_enabled 0.
TEST_F(MacroEvents, PendingFileRunsEveryFrameOnlyWhenAllowed) {
  struct Case {
    const char* what;
    uint8_t replay;
    int32_t battle;
    const char* name;
    uint8_t enable;
    bool runs;
  } cases[] = {
      {"normal frame", 0, 0, "system\\main_map.mda", 1, true},
      {"replaying", 1, 0, "system\\main_map.mda", 1, false},
      {"in battle", 0, 1, "system\\main_map.mda", 1, false},
      {"no name", 0, 0, "", 1, false},
      {"not enabled", 0, 0, "system\\main_map.mda", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    macro->runs.clear();
    replaying = c.replay;
    in_battle_flag = c.battle;
    std::snprintf(macro_state.pending, sizeof macro_state.pending, "%s", c.name);
    macro_state.pending_enabled = c.enable;
    macro_run_pending_file();
    macro_run_pending_file();
    if (c.runs) {
      EXPECT_EQ(macro->runs, (std::vector<std::pair<std::string, int32_t>>(2, {"system\\main_map.mda", 0})));
    } else {
      EXPECT_TRUE(macro->runs.empty());
    }
  }
  // Both globals go back to 0 so later tests start outside replay and battle.
  replaying = 0;
  in_battle_flag = 0;
}

}  // namespace
