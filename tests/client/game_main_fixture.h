// The game main task's fixture: the task fixture with the battle's art, the world link on the
// fake network module through the real dispatcher, the own character Hero (1001) in "Town" on
// "Line 1", and the state the frames run in; the frame step is a stub that counts and lets a
// "handler" act inside it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/common/screen_state.h"
#include "base/game/battle_return.h"
#include "base/game/frame_step.h"
#include "base/items/item_lock.h"
#include "base/net/net_dispatch.h"
#include "base/state/game_screen_state.h"
#include "base/state/login_state.h"
#include "base/state/map_record.h"
#include "base/state/pet_table.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "client/front/server_select.h"
#include "client/game/game_main.h"
#include "tests/client/macro_event_watch.h"
#include "tests/client/task_fixture.h"
#include "tests/support/battle_art.h"
#include "tests/support/call_log.h"
#include "ui/game_screen/pick_mode.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_task.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/map/map_data.h"
#include "world/weather/weather.h"

namespace game_main_test {

constexpr uint32_t kOwnId = 1001;
constexpr const char* kMac = "02-00-00-00-00-01";

// The frame step of the frame tests: counts and lets a "handler" act inside the step.
inline uint32_t g_steps = 0;
inline std::function<void(uint32_t)> g_in_step;
inline uint32_t stub_step() {
  ++g_steps;
  if (g_in_step) g_in_step(g_steps);
  return g_steps;
}

// The world link's messages go through the real dispatcher (its inline rows set the resume word).
inline int real_world_dispatch(uint32_t id, int32_t arg, const uint8_t* p, uint32_t len, bool dnr) {
  task_test::fake_world_dispatch(id, arg, p, len, dnr);
  return net_dispatch_message(id, arg, p, len, dnr);
}

// The own character's record bytes into the map state as the scene entry keeps them.
inline void set_own_record(uint32_t id, const std::string& name) {
  uint8_t bytes[sizeof map_state.block_88] = {};
  std::memcpy(bytes, &id, 4);
  std::memcpy(bytes + MAP_CHAR_NAME_OFFSET, name.data(), name.size());
  for (size_t i = 0; i < 21; ++i)
    map_state.block_88[i] = static_cast<int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                                 static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
}

class GameMainTest : public task_test::TaskTest {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    task_test::TaskTest::configure(o);
    o.maxDrains = 1000000;  // the resume wait's 30 s of frames
    o.systemInfo.macAddress = mac();
  }
  virtual std::string mac() const { return kMac; }

  void SetUp() override {
    task_test::TaskTest::SetUp();
    veldra_test::writeBattleArt(dir);
    macro_events_watch();
    veldra_test::FakeNetModule::install();
    ASSERT_EQ(net_load_client(), 0);
    ASSERT_EQ(net_connect_world(0x0100007F, 4000, real_world_dispatch), 0);
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 0x30004, task_test::fake_chat_dispatch), 0);
    std::strcpy(map_state.display_name, "Town");
    map_state.block_60[0] = 3;
    set_own_record(kOwnId, "Hero");
    std::strcpy(current_server_name, "Line 1");
    frame_input.own_char_id = kOwnId;
    task_current_row = task_find_row(TASK_GAME_MAIN);  // a lost link is the game's to handle
    first_entry_flag = 0;
    g_steps = 0;
    g_in_step = nullptr;
  }
  void TearDown() override {
    g_in_step = nullptr;
    task_test::TaskTest::TearDown();
  }

  // The state the frames run in after a start: the weather shown, no refresh due, nothing
  // pending. (The module resets would also drop the fixture's links and screens.)
  void frameState() {
    link_lost_word = 0;
    replaying = 0;
    replay_running.store(1);
    speed_divisor.store(1);
    game_screen_state_reset();
    PICK_MODE = PICK_NONE;
    MODAL_BOX_HANDLER = nullptr;
    in_battle_flag = 0;
    battle_words_reset();
    fight_units_clear();
    pet_state_reset();
    AUTO_FIGHT_STATE = 0;
    item_lock_mode = 0;
    window_slots_reset();
    game_leave_mode = {0, GAME_LEAVE_NONE};
    net_link.world_connected = 1;  // a quit of an earlier case took the link down
    frame_input.frame_time = 0;
    hp().setMinimised(window, false);
    g_steps = 0;
    g_in_step = nullptr;
    game_main_frame_step = stub_step;
    weather_display_flag = 1;
    scene_refresh_deadline = 0x7FFFFFFF;  // as far ahead of frame time 0 as the clock reaches
    run = GAME_MAIN_RUN{0, -1, 0, {0, 0, 800, 600}, 0};
    battle_task_stop();
    call_log_clear();
  }

  // Frames, a second of frame time each, until the battle's task is over (the first-round wait
  // and the leave's wait for the own character give up after their time).
  void framesWhileTheBattleWaits() {
    g_in_step = [](uint32_t) { frame_input.frame_time += 1000; };
    for (int i = 0; i < 40 && battle_busy(); ++i) ASSERT_TRUE(game_main_frame(run));
    EXPECT_FALSE(battle_busy());
    g_in_step = nullptr;
  }

  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> ids;
    for (const auto& m : veldra_test::FakeNetModule::world()->sends) ids.push_back(m.id);
    return ids;
  }
  const veldra_test::FakeMessage* sent(uint32_t id) const {
    for (const auto& m : veldra_test::FakeNetModule::world()->sends)
      if (m.id == id) return &m;
    return nullptr;
  }
  int guardLines(std::vector<std::string>* lines = nullptr) {
    int n = 0;
    for (const std::string& l : hp().debugLines()) {
      if (l.find("Except code : game ") == std::string::npos) continue;
      ++n;
      if (lines) lines->push_back(l);
    }
    return n;
  }

  GAME_MAIN_RUN run{};
};

}  // namespace game_main_test
