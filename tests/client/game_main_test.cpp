// The game main task (start, frames, end), the game run around the task table and the session
// reset, over the game's probes and the fake network module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/chat/friend_table.h"
#include "base/chat/msg_history.h"
#include "base/common/screen_state.h"
#include "base/game/battle_return.h"
#include "base/game/frame_step.h"
#include "base/game/game_main_state.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_lock.h"
#include "base/items/timed_state.h"
#include "base/net/net_dispatch.h"
#include "base/state/debug_flags.h"
#include "base/state/game_screen_state.h"
#include "base/state/login_state.h"
#include "base/state/map_record.h"
#include "base/state/party_tables.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/quest_tables.h"
#include "base/state/skill_tables.h"
#include "base/windows/game_edit.h"
#include "base/windows/hit_map.h"
#include "base/windows/modal_box.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "client/front/server_select.h"
#include "client/game/game_main.h"
#include "client/game/game_run.h"
#include "client/game/game_running.h"
#include "client/game/session_state.h"
#include "client/startup/client_hooks.h"
#include "engine/engine_main/engine_main.h"
#include "engine/interface/filesystem_binding.h"
#include "engine/system/system.h"
#include "items/common/item_bin.h"
#include "plat/bytes.h"
#include "social/guild/guild_state.h"
#include "tests/client/game_main_fixture.h"
#include "tests/client/macro_event_watch.h"
#include "tests/client/task_fixture.h"
#include "tests/support/battle_art.h"
#include "tests/support/call_log.h"
#include "tests/support/item_tables.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/handlers/ui_handlers.h"
#include "ui/window_control/window_close_all.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_task.h"
#include "world/battle/battle_turn.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"
#include "world/map/map_data.h"

namespace game_main_test {
namespace {

void minimise() { plat::headless()->setMinimised(sys_main_window(), true); }

int32_t macro_event_count() { return static_cast<int32_t>(macro_state.queue.size()); }
// The events raised from index from on.
std::vector<int32_t> macro_events_since(int32_t from) {
  const std::vector<int32_t> all = macro_queued_events();
  return std::vector<int32_t>(all.begin() + std::min<size_t>(from, all.size()), all.end());
}

class GameMain : public GameMainTest {
 protected:
  // What a start sends: the scene's start requests, then the login's own.
  static std::vector<uint32_t> startSends() {
    // The battle's unit reset at the entry asks for the skill and quest lists first.
    return {0xb0001, 0x40005, 0x50001, 0x70006, 0x60001, 0xb0003, 0x50005, 0xe0002, 0x190007, 0x19000b};
  }
};

class GameMainNoAdapter : public GameMain {
 protected:
  std::string mac() const override { return ""; }
};

// The map frame's probed calls, in order, while nothing picks and no modal box is open.
const std::vector<std::string> kMapFrame = {
    "scene_walk_send_next_waypoint", "scene_draw_frame", "weather_update", "weather_draw", "scene_draw_chat_bubbles",
    "scene_update_zoom", "hud_draw_notice_lines", "hud_draw", "hud_update_notices", "hud_input"};
// (The battle's own drawing, entry and leaving are the battle's tests'.)
// The HUD's status panel runs the countdown before its bars.
const std::vector<std::string> kBattleFrame = {
    "scene_draw_chat_bubbles", "hud_draw", "battle_update_command_countdown", "hud_update_notices", "battle_draw_command_text",
    "battle_update_command_countdown", "hud_input"};

// The probed calls the HUD makes inside its own steps (the battle panel and cursor); the frame
// order checks leave them out.
std::vector<std::string> frameCalls() {
  static const std::set<std::string> inner = {"battle_draw_player_status_panel", "battle_draw_pet_status_bars",
                                              "battle_update_cursor"};
  std::vector<std::string> out;
  for (const std::string& n : call_log_names())
    if (!inner.count(n)) out.push_back(n);
  return out;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- frames -----------------------------------------------------------------------------------

struct FrameCase {
  const char* name;
  std::function<void(GameMain&)> before;
  std::function<void()> in_first_step;  // what a handler does inside the frame's step
  bool goes_on;
  uint32_t steps;
  std::vector<std::string> calls;
  std::vector<int32_t> events;
  bool presented;
  bool next_goes_on;  // the following frame (with nothing else happening)
  int32_t result;
};

TEST_F(GameMain, Frame) {
  const FrameCase cases[] = {
      {"leave mode 0 draws, presents, then ends with 0", nullptr, [] { game_leave_mode.mode = GAME_LEAVE_TO_LOGIN; },
       true, 1, kMapFrame, {}, true, false, 0},
      {"leave mode 1 opens the system menu (every window closed first) and goes on", nullptr,
       [] { game_leave_mode.mode = GAME_LEAVE_SYSTEM_MENU; }, true, 1,
       plus(kMapFrame, {"battle_close_player_menus", "battle_close_pet_menus"}), {}, true, true, -1},
      {"leave mode 2 ends with -1", nullptr, [] { game_leave_mode.mode = GAME_LEAVE_QUIT; }, true, 1, kMapFrame, {},
       true, false, -1},
      {"link lost 2 ends at once", [](GameMain&) { link_lost_word = 2; }, nullptr, false, 0, {}, {}, false, false, -1},
      {"link lost 1 keeps running", [](GameMain&) { link_lost_word = 1; }, nullptr, true, 1, kMapFrame, {}, true, true,
       -1},
      {"link lost 3 keeps running", [](GameMain&) { link_lost_word = 3; }, nullptr, true, 1, kMapFrame, {}, true, true,
       -1},
      {"replay held: only the step, the leave mode unread",
       [](GameMain&) { replay_running.store(0); }, [] { game_leave_mode.mode = GAME_LEAVE_TO_LOGIN; }, true, 1, {}, {},
       false, true, -1},
      {"pick mode 0: the pick update in place of the HUD", [](GameMain&) { PICK_MODE = 0; }, nullptr, true, 1,
       {"scene_walk_send_next_waypoint", "scene_draw_frame", "weather_update", "weather_draw",
        "scene_draw_chat_bubbles", "scene_update_zoom"},
       {}, true, true, -1},
      {"a modal handler runs in place of the HUD input",
       [](GameMain&) { MODAL_BOX_HANDLER = [] { call_log_add("modal handler"); }; }, nullptr, true, 1,
       {"scene_walk_send_next_waypoint", "scene_draw_frame", "weather_update", "weather_draw",
        "scene_draw_chat_bubbles", "scene_update_zoom", "hud_draw_notice_lines", "hud_draw", "hud_update_notices",
        "modal handler"},
       {}, true, true, -1},
      {"minimised map frame: no map work, still presented",
       [](GameMain&) { minimise(); }, nullptr, true, 1, {}, {}, true, true, -1},
      {"battle frame", [](GameMain&) { in_battle_flag = 1; }, nullptr, true, 1, kBattleFrame, {16}, true, true, -1},
      {"battle frame under a modal box: the HUD input, never the box's handler",
       [](GameMain&) {
         in_battle_flag = 1;
         MODAL_BOX_HANDLER = [] { call_log_add("modal handler"); };
       },
       nullptr, true, 1, kBattleFrame, {16}, true, true, -1},
      {"auto fight steps", [](GameMain&) { AUTO_FIGHT_STATE = 1; }, nullptr, true, 1, kMapFrame, {}, true, true, -1},
      {"refresh deadline passed: the others reload",
       [](GameMain&) {
         scene_refresh_deadline = 4999;
         frame_input.frame_time = 5000;
       },
       nullptr, true, 1, kMapFrame, {}, true, true, -1},  // FrameBookkeeping sees the deadline move
      {"bag closed with the lock cursor: cursor 0",
       [](GameMain&) {
         item_lock_mode = 1;
         window_slots[WindowKind::Bag] = -1;
       },
       nullptr, true, 1, kMapFrame, {}, true, true, -1},
      {"bag open keeps the lock cursor",
       [](GameMain&) {
         item_lock_mode = 1;
         window_slots[WindowKind::Bag] = 12;
       },
       nullptr, true, 1, kMapFrame, {}, true, true, -1},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    frameState();
    presented.clear();
    if (c.before) c.before(*this);
    g_in_step = [&c](uint32_t n) {
      if (n == 1 && c.in_first_step) c.in_first_step();
    };
    const int disconnects = veldra_test::FakeNetModule::world()->disconnects;
    const int32_t events = macro_event_count();
    EXPECT_EQ(game_main_frame(run), c.goes_on);
    EXPECT_EQ(g_steps, c.steps);
    EXPECT_EQ(frameCalls(), c.calls);
    EXPECT_EQ(macro_events_since(events), c.events);
    EXPECT_EQ(presented.size(), c.presented ? 1u : 0u);
    if (!c.goes_on) {
      EXPECT_EQ(veldra_test::FakeNetModule::world()->disconnects, disconnects + 1);
      EXPECT_EQ(run.result, c.result);
      continue;
    }
    EXPECT_EQ(game_main_frame(run), c.next_goes_on);
    EXPECT_EQ(run.result, c.result);
    if (c.next_goes_on && replay_running.load() != 0) {
      EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_NONE);
    }
  }
  // The map frame takes auto fight's first step.
  frameState();
  AUTO_FIGHT_STATE = 1;
  auto_fight_timers = AUTO_FIGHT_TIMERS{};
  EXPECT_TRUE(game_main_frame(run));
  EXPECT_EQ(AUTO_FIGHT_STATE, 3);
  MODAL_BOX_HANDLER = nullptr;
}

// The lock cursor's flag goes with the cursor; the refresh deadline holds across the clock's wrap;
// entering a battle clears the return word; leaving it moves the refresh deadline and takes the
// round end.
TEST_F(GameMain, FrameBookkeeping) {
  frameState();
  item_lock_mode = 1;
  window_slots[WindowKind::Bag] = -1;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(item_lock_mode, 0);

  // A deadline beyond the clock's wrap waits for the wrapped clock to pass it.
  const uint32_t wrapped = 0xFFFFF000u + 8000;  // 0xF40
  frame_input.frame_time = 0xFFFFF000u;
  scene_refresh_deadline = wrapped;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(scene_refresh_deadline, wrapped) << "reloaded before the deadline";
  frame_input.frame_time = wrapped + 1;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(scene_refresh_deadline, wrapped + 1 + 10000);

  frame_input.frame_time = 7000;
  scene_refresh_deadline = 6999;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(scene_refresh_deadline, 17000u);

  battle_return_word = 1;
  battle_start_byte = 1;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(in_battle_flag, 1);
  EXPECT_EQ(battle_return_word, 0);

  battle_round_end_byte = 1;
  frame_input.frame_time = 9000;
  ASSERT_TRUE(game_main_frame(run));
  framesWhileTheBattleWaits();
  EXPECT_EQ(in_battle_flag, 0);
  EXPECT_EQ(scene_refresh_deadline, frame_input.frame_time + 30000);  // leaving plays its transition
  EXPECT_EQ(battle_round_end_byte, 0);

  // A battle resumed later is not left on the old round end: no leaving transition either.
  in_battle_flag = 1;
  const uint32_t deadline = scene_refresh_deadline;
  frame_input.frame_time = 12000;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(in_battle_flag, 1);
  EXPECT_EQ(scene_refresh_deadline, deadline);
}

// Macro event 16 goes with every battle frame drawn and 17 with a battle left on such a frame; a
// minimised window draws no battle frame (unless a replay runs) and raises neither, though its
// battle still ends.
TEST_F(GameMain, BattleFrameMacroEvents) {
  struct Case {
    const char* name;
    bool minimised, replay, round_end;
    std::vector<int32_t> events;
  } cases[] = {
      {"drawn", false, false, false, {16}},
      {"drawn, the battle ends", false, false, true, {16, 17}},
      {"minimised", true, false, false, {}},
      {"minimised, the battle ends", true, false, true, {}},
      {"minimised while replaying: drawn", true, true, false, {16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frameState();
    battle_start_byte = 1;
    ASSERT_TRUE(game_main_frame(run));
    ASSERT_EQ(in_battle_flag, 1);
    if (c.minimised) minimise();
    replaying = c.replay ? 1 : 0;
    battle_round_end_byte = c.round_end ? 1 : 0;
    const int32_t events = macro_event_count();
    ASSERT_TRUE(game_main_frame(run));
    framesWhileTheBattleWaits();  // the leave waits for the own character without raising either
    EXPECT_EQ(macro_events_since(events), c.events);
    EXPECT_EQ(in_battle_flag, c.round_end ? 0 : 1);
  }
  replaying = 0;
}

// The battle runs inside the app's frame: an action plays over as many app frames as it has
// display frames, and each of them runs the app's frame once (one frame step, the battle's macro
// event, the HUD drawn and its input taken) with no frame step of the battle's own inside it. A
// leave asked for meanwhile is taken once the action is over.
TEST_F(GameMain, BattleActionPlaysInTheAppsFrames) {
  frameState();
  in_battle_flag = 1;
  BATTLE_UNIT_RECORD monster{};
  monster.id = 0x40000001;
  std::strcpy(monster.name, "Slime");
  monster.hp = monster.hp_max = 50;
  monster.type = 2;
  battle_create_unit(monster, 10);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  battle_turn.action_pending = 1;
  battle_turn.action_kind = 5;  // a failed escape: sixteen shakes and the pan back
  battle_turn.action_actor = monster.id;
  battle_turn.action_extra = 0;
  veldra_test::FakeNetModule::world()->sends.clear();
  const uint64_t own_steps = frame_counter();
  int32_t frames = 0;
  do {
    SCOPED_TRACE(frames);
    call_log_clear();
    const uint32_t steps = g_steps;
    const int32_t events = macro_event_count();
    if (frames == 3) game_leave_mode = {1, GAME_LEAVE_TO_LOGIN};
    ASSERT_TRUE(game_main_frame(run));
    EXPECT_EQ(g_steps, steps + 1);
    EXPECT_EQ(frame_counter(), own_steps);
    EXPECT_EQ(call_log_count("hud_draw"), 1);
    EXPECT_EQ(call_log_count("hud_input"), 1);
    EXPECT_EQ(macro_events_since(events), std::vector<int32_t>{16});
    EXPECT_EQ(run.leave_request, battle_busy() ? 0 : 1);
    ++frames;
  } while (battle_busy() && frames < 100);
  EXPECT_EQ(frames, 1 + 16 + BATTLE_CAMERA_BACK_FRAMES);  // the frame that starts it, then one a display frame
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0xc0007});
  EXPECT_EQ(battle_turn.action_playing, 0);
  EXPECT_FALSE(game_main_frame(run));
  EXPECT_EQ(run.result, 0);
}

// At divisor 4 every fourth frame presents, and so does a frame in which a message arrived; the
// weather draws only on those frames.
TEST_F(GameMain, FrameDivisor) {
  frameState();
  speed_divisor.store(4);
  g_in_step = [](uint32_t n) {
    if (n == 6) scene_redraw_flag = 1;  // a world message dispatched in the step
  };
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(game_main_frame(run));
  std::vector<uint64_t> frames;
  for (const auto& p : presented) frames.push_back(p.frame);
  EXPECT_EQ(presented.size(), 3u);
  EXPECT_EQ(call_log_count("weather_draw"), 3);
  EXPECT_EQ(call_log_count("hud_draw"), 8);  // the rest of the frame draws every time
}

// "Save pictures:" with the path once in the chat log.
TEST_F(GameMain, FrameScreenshotLine) {
  frameState();
  dir.mkdir("screenshots");
  sys_save_screenshot();
  const std::string path = sys_screenshot_path();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(game_main_frame(run));
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_STREQ(sys_screenshot_path(), "");
  ASSERT_EQ(chat_log_count(), 1);
  const CHAT_LINE& line = chat_log.lines[0];
  EXPECT_EQ(line.channel, 7);
  EXPECT_EQ(line.sender, 0u);
  EXPECT_STREQ(line.name, "");
  EXPECT_EQ(std::string(line.text), "Save pictures:" + path);
}

// At a battle start the pet (the unit after the player's) refuses below level bits 60, once the
// entry's first-round wait is over.
TEST_F(GameMain, FramePetRefusal) {
  struct Case {
    const char* name;
    uint32_t record_id, unit_id;
    uint16_t level_bits;
    bool speaks;
  };
  const Case cases[] = {
      {"59 says no", 77, 77, 59, true},
      {"60 says nothing", 77, 77, 60, false},
      {"only the low seven bits count", 77, 77, 0x80 | 59, true},
      {"a record with id 0 is never matched", 0, 0, 10, false},
      {"another pet's record", 78, 77, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frameState();
    fight_units[3].in_use = 1;
    fight_units[3].id = kOwnId;
    fight_units[4].in_use = 1;
    fight_units[4].id = c.unit_id;
    pet_table[5].id = c.record_id;
    pet_table[5].level_bits = c.level_bits;
    battle_start_byte = 1;
    ASSERT_TRUE(game_main_frame(run));
    EXPECT_EQ(battle_start_byte, 0);
    EXPECT_TRUE(call_log_named("chat_bubble_show").empty());  // not before the first-round wait is over
    framesWhileTheBattleWaits();
    const auto said = call_log_named("chat_bubble_show");
    ASSERT_EQ(said.size(), c.speaks ? 1u : 0u);
    if (c.speaks) {
      EXPECT_EQ(said[0].a, c.record_id);
      EXPECT_EQ(said[0].text, "#54NO!NO!");
    }
  }
}

// ---- start --------------------------------------------------------------------------------------

TEST_F(GameMain, Start) {
  game_main_frame_step = stub_step;
  player_state.status = 9;
  bag_page = 3;
  item_containers().pages[2].loaded = 1;
  item_containers().pages[2].slots[5].id = 2001;
  own_timed_state_flag = 1;
  frame_input.frame_time = 4000;
  frame_input.key_code = 13;
  PICK_CHAR_INDEX = 4;  // a character hovered when the last game ended
  game_main_start(run);

  EXPECT_EQ(sentIds(), startSends());
  for (const auto& m : veldra_test::FakeNetModule::world()->sends) EXPECT_EQ(m.arg, 0);
  EXPECT_TRUE(sent(0x50005)->payload.empty());
  EXPECT_TRUE(sent(0x190007)->payload.empty());
  const std::string mac(kMac);
  EXPECT_EQ(sent(0x19000b)->payload, std::vector<uint8_t>(mac.c_str(), mac.c_str() + mac.size() + 1));
  EXPECT_EQ(hp().windowTitle(window), "Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Hero ID 1001 ]");

  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.leave_request, 0);
  EXPECT_EQ(game_running, 1);
  EXPECT_EQ(weather_display_flag, 1);
  EXPECT_EQ(own_timed_state_flag, 0);
  EXPECT_EQ(player_state.status, 0);  // the session reset ran
  EXPECT_EQ(bag_page, 0);
  EXPECT_EQ(item_containers().pages[2].loaded, 0);  // the bags were emptied
  EXPECT_EQ(item_containers().pages[2].slots[5].id, -1);
  EXPECT_EQ(frame_input.key_code, 0);
  EXPECT_EQ(scene_refresh_deadline, 34000u);
  EXPECT_EQ(selected_char_id, kOwnId);
  EXPECT_EQ(PICK_CHAR_INDEX, -1);
  EXPECT_EQ(PICK_MODE, -1);
  EXPECT_EQ(HUD_LAST_CLICK_ID, -1);
  EXPECT_EQ(g_steps, 0u);
  // The chat line is open and takes the typing (macro event 10 depends on it).
  EXPECT_EQ(edit_list_find_focused(), &chat_input_box);
  EXPECT_EQ(call_log_names(),
            (std::vector<std::string>{"weather_set"}));
  EXPECT_EQ(call_log_named("weather_set")[0].a, 3);
  // The macro state starts afresh with the per-frame file.
  EXPECT_STREQ(macro_state.pending, "system\\main_map.mda");
  EXPECT_EQ(macro_state.pending_enabled, 1);
  EXPECT_EQ(macro_state.ints[99], -1);
  EXPECT_EQ(guardLines(), 0);
}

TEST_F(GameMainNoAdapter, Start) {
  game_main_frame_step = stub_step;
  game_main_start(run);
  ASSERT_NE(sent(0x19000b), nullptr);
  EXPECT_EQ(sent(0x19000b)->payload, std::vector<uint8_t>{0});
}

// While a record is replayed the session is kept and no leave requests go out.
TEST_F(GameMain, StartWhileReplaying) {
  game_main_frame_step = stub_step;
  replaying = 1;
  player_state.status = 9;
  guild.info_valid = 1;
  game_main_start(run);
  EXPECT_EQ(player_state.status, 9);
  EXPECT_EQ(sent(0x50001), nullptr);
  EXPECT_EQ(guild.info_valid, 1);
}

// The title's names pass as code page 936 bytes.
TEST_F(GameMain, StartTitleBytes) {
  game_main_frame_step = stub_step;
  set_own_record(0xFFFFFFFE, "\xD3\xA2\xD0\xDB\xA1\xAF");
  std::strcpy(current_server_name, "\xB5\xE7\xD0\xC5");
  game_main_start(run);
  EXPECT_EQ(hp().windowTitle(window),
            "Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ \xB5\xE7\xD0\xC5: \xD3\xA2\xD0\xDB\xA1\xAF ID -2 ]");
}

// The opening transition plays once, on the first entry without a battle to resume.
TEST_F(GameMain, StartFirstEntry) {
  struct Case {
    const char* name;
    uint8_t first;
    int32_t battle;
    int draws;
    uint8_t first_after;
  };
  const Case cases[] = {
      {"first entry plays it", 1, 0, 1, 0},
      {"first entry with a battle keeps it for later", 1, 1, 0, 1},
      {"later entry without it", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_main_frame_step = stub_step;
    g_in_step = [](uint32_t) { battle_resume_word = 1; };  // the server resumes at once
    first_entry_flag = c.first;
    battle_return_word = c.battle;
    const int before = call_log_count("scene_draw_frame");
    game_main_start(run);
    EXPECT_EQ(call_log_count("scene_draw_frame") - before, c.draws);
    EXPECT_EQ(first_entry_flag, c.first_after);
    battle_return_word = 0;
  }
}

// The battle resume: 0xf0005 sent, frames until 0xf0006, then the timers and the ready bytes.
// Given up (a lost link, a leave, the link gone, 30 s), the entry goes on as one without a battle;
// after a lost link the return word stays for the login retry's entry.
TEST_F(GameMain, StartBattleResume) {
  struct Case {
    const char* name;
    std::function<void(GameMain&)> arrange;
    uint32_t min_ms, max_ms;
    bool given_up;
    int32_t return_word_after;
    uint32_t steps = 0;  // the stub steps to expect, when it steps
  };
  const Case cases[] = {
      {"ends on 0xf0006",
       [](GameMain&) {
         auto* w = veldra_test::FakeNetModule::world();
         for (int i = 0; i < 40; ++i) w->outcomes.push_back(plat::NetPoll::Idle);
         w->inbound.push_back({0xf0006, 0, {}});
       },
       1, 5000, false, 1},
      {"ends after 30 s of silence", nullptr, 30000 - FRAME_PERIOD_MS, 30200, true, 0},
      {"ends on a leave request",
       [](GameMain&) {
         game_main_frame_step = stub_step;
         g_in_step = [](uint32_t n) {
           if (n == 3) game_leave_mode.flag = 1;
         };
       },
       0, 1000, true, 0},
      {"ends when the world link is down", [](GameMain&) { net_link.world_connected = 0; }, 0, 1000, true, 0},
      {"ends after as many faulting steps as 30 s has frames, the clock standing",
       [](GameMain&) {
         game_main_frame_step = stub_step;
         g_in_step = [](uint32_t) { throw std::runtime_error("step"); };
       },
       0, 0, true, 0, GAME_RESUME_WAIT_PASSES},
      // Last: the link stays lost.
      // The loss leaves for the login, which clears the scene entry's words, the return word too.
      {"ends on link loss", [](GameMain&) { veldra_test::FakeNetModule::world()->lost = true; }, 0, 1000, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    call_log_clear();
    fight_units_clear();
    in_battle_flag = 0;
    veldra_test::FakeNetModule::world()->sends.clear();
    hp().debugLines().clear();
    battle_return_word = 1;
    first_entry_flag = 0;
    game_main_frame_step = frame_step;
    g_steps = 0;
    g_in_step = nullptr;
    game_leave_mode = {0, GAME_LEAVE_NONE};
    net_link.world_connected = 1;
    if (c.arrange) c.arrange(*this);
    const uint32_t start = now();
    game_main_start(run);
    const uint32_t waited = now() - start;
    EXPECT_GE(waited, c.min_ms);
    EXPECT_LE(waited, c.max_ms);
    const std::vector<uint32_t> ids = sentIds();
    if (c.name != std::string("ends when the world link is down")) {
      ASSERT_GE(ids.size(), 9u);
      EXPECT_EQ(ids[8], 0xf0005u);
    }
    // The two countdowns started and resumed, the player's side ready; or nothing of the battle.
    EXPECT_EQ(call_log_count("battle_set_command_timer"), c.given_up ? 0 : 4);
    for (int i = 0; i < FIGHT_UNITS; ++i) EXPECT_EQ(fight_units[i].loaded, i < 10 && !c.given_up ? 1 : 0) << i;
    EXPECT_EQ(battle_resume_word, 0);
    EXPECT_EQ(in_battle_flag, c.given_up ? 0 : 1);
    EXPECT_EQ(battle_return_word, c.return_word_after);
    EXPECT_EQ(HUD_LAST_CLICK_ID, -1);
    EXPECT_EQ(game_running, 1);
    bool told = false;
    for (const std::string& l : hp().debugLines()) {
      told |= l.find("battle resume given up") != std::string::npos;
    }
    EXPECT_EQ(told, c.given_up);
    if (c.steps != 0) {
      EXPECT_EQ(g_steps, c.steps);
      EXPECT_EQ(guardLines(), static_cast<int>(c.steps));
    }
  }
  g_in_step = nullptr;
}

// A leave mode set during the start (the quit message in the resume wait, a close request) is
// taken at its end, before the first frame's reset could lose it.
TEST_F(GameMain, StartTakesALeaveModeSetOnTheWay) {
  struct Case {
    const char* name;
    int32_t mode;
    uint8_t leave_request;
    int32_t result;
    int menus;
  } cases[] = {
      {"back to the login", GAME_LEAVE_TO_LOGIN, 1, 0, 0},
      {"quit", GAME_LEAVE_QUIT, 1, -1, 0},
      {"system menu", GAME_LEAVE_SYSTEM_MENU, 0, -1, 1},
      {"none", GAME_LEAVE_NONE, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_close_all();
    call_log_clear();
    game_leave_mode = {0, GAME_LEAVE_NONE};
    battle_return_word = 1;
    game_main_frame_step = stub_step;
    g_in_step = [&c](uint32_t) {
      game_leave_mode.mode = c.mode;
      if (c.mode != GAME_LEAVE_NONE) game_leave_mode.flag = 1;
    };
    run = GAME_MAIN_RUN{};
    game_main_start(run);
    EXPECT_EQ(run.leave_request, c.leave_request);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(window_slots[WindowKind::SystemMenu] >= 0 ? 1 : 0, c.menus);
    if (c.leave_request) {
      EXPECT_FALSE(game_main_frame(run));
    }
  }
  g_in_step = nullptr;

  // The quit message itself, through the dispatcher, in the resume wait.
  game_leave_mode = {0, GAME_LEAVE_NONE};
  battle_return_word = 1;
  net_link.world_connected = 1;
  g_steps = 0;
  g_in_step = [](uint32_t n) {
    if (n == 2) net_dispatch_message(0x190005, 0, nullptr, 0, false);
  };
  run = GAME_MAIN_RUN{};
  game_main_start(run);
  EXPECT_EQ(run.leave_request, 1);
  EXPECT_EQ(run.result, -1);
  g_in_step = nullptr;
}

// ---- end and the whole task ---------------------------------------------------------------------

TEST_F(GameMain, End) {
  frameState();
  game_running = 1;
  in_battle_flag = 1;
  PICK_MODE = 2;
  PICK_CHAR_INDEX = 5;
  for (int i = 0; i < 3; ++i) friend_table[i].level = 1;
  notice_lines_push("hello");
  window_slots[WindowKind::Bag] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
  window_slots[WindowKind::Help] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 1);  // a kind on the top-most list
  run.result = 0;
  EXPECT_EQ(game_main_end(run), 0);
  EXPECT_EQ(game_running, 0);
  EXPECT_EQ(weather_display_flag, 0);
  EXPECT_EQ(in_battle_flag, 0);
  EXPECT_EQ(PICK_MODE, -1);
  EXPECT_EQ(PICK_CHAR_INDEX, -1);
  EXPECT_EQ(friend_in_use_count(), 0);
  EXPECT_EQ(notice_lines().count, 0);
  EXPECT_TRUE(window_list(0).empty());
  EXPECT_TRUE(window_list(1).empty());
  EXPECT_EQ(window_slots[WindowKind::Bag], -1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_NONE);
  ASSERT_EQ(call_log_named("weather_set").size(), 1u);
  EXPECT_EQ(call_log_named("weather_set")[0].a, 0);
}

// Closing the window in the game opens the system menu (leave mode 1) and the game goes on; the
// menu's quit then ends the task with -1 and the window stays.
TEST_F(GameMain, CloseRequestOpensTheSystemMenu) {
  uint32_t frames_running = 0;
  bool menu_seen = false;
  g_in_step = [&frames_running, &menu_seen](uint32_t n) {
    if (game_running == 1) ++frames_running;
    if (n == 3) plat::headless()->inject(plat::Msg{sys_main_window(), plat::WM_CLOSE, 0, 0, 0});
    if (n == 6) {
      menu_seen = window_slots[WindowKind::SystemMenu] >= 0;
      game_leave_quit();
    }
  };
  game_main_frame_step = [] {
    const uint32_t n = frame_step();
    ++g_steps;
    if (g_in_step) g_in_step(g_steps);
    return n;
  };
  const int disconnects = veldra_test::FakeNetModule::world()->disconnects;
  engine_state().hooks.close_request = client_close_request;  // as the client installs it
  EXPECT_EQ(task_game_main(), -1);
  EXPECT_TRUE(menu_seen);
  EXPECT_GE(frames_running, 6u);
  EXPECT_EQ(game_running, 0);
  EXPECT_TRUE(plat::get().windows().exists(window));
  EXPECT_EQ(veldra_test::FakeNetModule::world()->disconnects, disconnects + 1);
  EXPECT_FALSE(net_link.world_connected);
}

// The server's quit message reaches the quit operation: both links down, leave mode 2.
TEST_F(GameMain, QuitMessage) {
  frameState();
  const int disconnects = veldra_test::FakeNetModule::world()->disconnects;
  net_dispatch_message(0x190005, 0, nullptr, 0, false);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_QUIT);
  EXPECT_EQ(veldra_test::FakeNetModule::world()->disconnects, disconnects + 1);
  EXPECT_EQ(net_link.own_disconnect, 1);
}

// ---- guards -------------------------------------------------------------------------------------

// A fault in a step is logged once with the step's own number and the frame goes on.
TEST_F(GameMain, Guards) {
  std::vector<std::string> seen_lines;
  for (const std::string& failing : kMapFrame) {
    SCOPED_TRACE(failing);
    frameState();
    presented.clear();
    hp().debugLines().clear();
    call_log_fail(failing.c_str());
    ASSERT_TRUE(game_main_frame(run));
    std::vector<std::string> lines;
    EXPECT_EQ(guardLines(&lines), 1);
    EXPECT_EQ(frameCalls(), kMapFrame);  // every later step still ran
    EXPECT_EQ(presented.size(), 1u);
    if (lines.size() == 1) {
      for (const std::string& other : seen_lines) EXPECT_NE(lines[0], other);
      seen_lines.push_back(lines[0]);
    }
  }
}

// The same in a battle frame, at the start and at the end: one line with the step's own number,
// and the rest of that part runs.
TEST_F(GameMain, GuardsAcrossTheTask) {
  std::vector<std::string> seen;
  auto one_line = [&] {
    std::vector<std::string> lines;
    EXPECT_EQ(guardLines(&lines), 1);
    for (const std::string& l : lines) {
      for (const std::string& other : seen) EXPECT_NE(l, other);
      seen.push_back(l);
    }
  };

  // A battle frame whose drawing faults still does the rest of its work and presents.
  frameState();
  presented.clear();
  hp().debugLines().clear();
  in_battle_flag = 1;
  call_log_fail("battle_draw_command_text");
  ASSERT_TRUE(game_main_frame(run));
  one_line();
  EXPECT_EQ(frameCalls(), kBattleFrame);
  EXPECT_EQ(in_battle_flag, 1);
  EXPECT_EQ(presented.size(), 1u);
  call_log_fail(nullptr);

  // A start whose weather faults goes on to the requests and the running game.
  frameState();
  hp().debugLines().clear();
  veldra_test::FakeNetModule::world()->sends.clear();
  call_log_fail("weather_set");
  game_main_start(run);
  one_line();
  EXPECT_EQ(sentIds(), startSends());
  EXPECT_EQ(weather_display_flag, 1);
  EXPECT_EQ(game_running, 1);

  // An end whose weather faults still closes everything and returns the result.
  hp().debugLines().clear();
  for (int i = 0; i < 2; ++i) friend_table[i].level = 1;
  notice_lines_push("hello");
  run.result = 0;
  EXPECT_EQ(game_main_end(run), 0);
  one_line();
  EXPECT_EQ(game_running, 0);
  EXPECT_EQ(weather_display_flag, 0);
  EXPECT_EQ(friend_in_use_count(), 0);
  EXPECT_EQ(notice_lines().count, 0);
  call_log_fail(nullptr);
}

TEST_F(GameMain, GuardsKeepTheBookkeeping) {
  frameState();
  call_log_fail("battle_close_player_menus");  // inside the battle entry
  battle_start_byte = 1;
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(battle_start_byte, 0);
  EXPECT_EQ(guardLines(), 1);

  // A faulting frame step loses its counter: nothing but a message makes the frame present.
  call_log_fail(nullptr);
  presented.clear();
  g_in_step = [](uint32_t) { throw std::runtime_error("step"); };
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(guardLines(), 2);
  EXPECT_TRUE(presented.empty());
}

// A malformed read in a step is a fault of that step like any other.
TEST_F(GameMain, GuardsCatchMalformedReads) {
  frameState();
  g_in_step = [](uint32_t) { throw plat::MalformedInput("word", 0, 4, 2); };
  ASSERT_TRUE(game_main_frame(run));
  EXPECT_EQ(guardLines(), 1);
  // The step's counter is lost: no redraw, so no weather and no bubbles.
  EXPECT_EQ(frameCalls(),
            (std::vector<std::string>{"scene_walk_send_next_waypoint", "scene_draw_frame", "weather_update",
                                      "scene_update_zoom", "hud_draw_notice_lines", "hud_draw", "hud_update_notices",
                                      "hud_input"}));
}

TEST_F(GameMain, GuardsAtStart) {
  game_main_frame_step = stub_step;
  call_log_fail("weather_set");
  game_main_start(run);
  EXPECT_EQ(guardLines(), 1);
  EXPECT_EQ(sentIds(), startSends());
  EXPECT_EQ(game_running, 1);
}

// The harness's control exceptions are not faults of a step.
TEST_F(GameMain, GuardsLetTheHarnessThrough) {
  frameState();
  g_in_step = [](uint32_t) { throw plat::test::ExitCalled{0}; };
  EXPECT_THROW(game_main_frame(run), plat::test::ExitCalled);
  g_in_step = [](uint32_t) { throw plat::test::FrameBudgetExceeded{"budget"}; };
  EXPECT_THROW(game_main_frame(run), plat::test::FrameBudgetExceeded);
  EXPECT_EQ(guardLines(), 0);
}

// ---- game run and session reset -----------------------------------------------------------------

TEST_F(GameMain, GameRun) {
  EXPECT_EQ(task_table[task_find_row(TASK_GAME_MAIN)].function, task_game_main);
  for (TASK_ENTRY& row : task_table)
    if (row.function) row.function = [] { return int32_t{-1}; };  // row 0 quits at once
  debug_flags[DEBUG_FLAG_MODE] = 1;
  hp().cursorRecord().shown = false;
  veldra_test::write_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion")}, {{1, "Demo Town"}});
  filesystem_load();
  EXPECT_EQ(game_run(), 1);
  EXPECT_EQ(std::vector<uint8_t>(debug_flags, debug_flags + DEBUG_FLAGS), (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(hp().cursorRecord().shown);
  const std::vector<std::string> names = call_log_names();
  EXPECT_EQ(names, (std::vector<std::string>{}));
  EXPECT_EQ(scene_full_redraw_word, 1);  // the battle graphics were freed
  // Both tables were loaded before the task loop.
  EXPECT_NE(item_find_def(2001), nullptr);
  EXPECT_EQ(scene_name_count(), 1);
}

TEST_F(GameMain, SessionReset) {
  player_state.status = 3;
  pet_table[0].id = 5;
  pet_state.count = 1;
  PARTY_RECORD member{};
  member.id = 9;
  party_member_add(member);
  quest_state.counts[0] = 2;
  quest_state.tables[0][0].range = 4;
  message_slots_clear();
  msg_history.tail = 3;
  chat_log_add(6, 0, "", "line", 0);
  fight_units[0].in_use = 1;
  guild.info_valid = 1;
  guild.card_shown = 1;
  skill_tables.player[0] = 27u | (5u << 16);
  skill_tables.player_changed = 1;
  session_state_reset();
  EXPECT_EQ(player_state.status, 0);
  EXPECT_EQ(pet_table[0].id, 0u);
  EXPECT_EQ(pet_state.count, 0u);
  EXPECT_TRUE(party_record_free(party_tables.members[0]));
  EXPECT_EQ(quest_state.counts[0], 0);
  EXPECT_EQ(quest_state.tables[0][0].range, -1);
  EXPECT_EQ(msg_history.tail, 0);
  EXPECT_EQ(chat_log_count(), 0);
  EXPECT_EQ(fight_units[0].in_use, 0);
  EXPECT_EQ(guild.info_valid, 0);
  EXPECT_EQ(guild.card_shown, 0);
  EXPECT_EQ(skill_tables.player_changed, 0);
  EXPECT_NE(skill_tables.player[0], 27u | (5u << 16));
}

}  // namespace
}  // namespace game_main_test
