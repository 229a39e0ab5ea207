// Entering and leaving the battle screen: the graphics, the entry with its first-round wait, the
// way back to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/game/battle_return.h"
#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/game_leave_mode.h"
#include "base/game/game_main_state.h"
#include "base/net/net_link.h"
#include "base/sound/music_state.h"
#include "base/state/map_record.h"
#include "base/windows/message_box.h"
#include "base/windows/window_kinds.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda.h"
#include "tests/support/battle_art.h"
#include "tests/support/battle_frames.h"
#include "tests/support/call_log.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_overlays.h"
#include "world/battle/battle_turn.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/world_hooks.h"

namespace battle_enter_test {

// The player's character id, used both as the frame input's own id and as the id of the unit the
// tests put in the player's slot, so battle_find_unit(kOwn) finds that unit.
constexpr uint32_t kOwn = scene_test::kPlayerId;

// A popup counts only when its slot is in use and its whole text equals the given one; free slots
// are ignored even if old text is still in them.
bool has_popup(const std::string& text) {
  return std::any_of(std::begin(message_slots), std::end(message_slots),
                     [&](const MESSAGE_SLOT& s) { return s.in_use && text == s.text; });
}

// Each test gets the scene fixture plus freshly written battle art, the player's id and two map
// music names, so the enter and leave checks can tell which track ends up playing.
class BattleEnterLeave : public scene_test::SceneTest {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    SceneTest::configure(o);
    o.maxDrains = 1000000;  // the 30 s waits' frames
  }
  void SetUp() override {
    SceneTest::SetUp();
    // battle_load_graphics reads the fightback, fightmenu and fighthead files from this directory.
    veldra_test::writeBattleArt(dir);
    frame_input.own_char_id = kOwn;
    // The tests expect entry to play slot 1 and leaving to play slot 0, each as "MUSIC\\" plus the
    // name; the extensions differ in case, so the expected names show the stored name is kept as
    // written.
    std::strcpy(map_state.music_files[0], "MUS001.MP3");
    std::strcpy(map_state.music_files[1], "MUS002.mp3");
  }

  // Creates a unit with 50 of 50 hp, look 1 and name "U" in the given slot. These tests use type 1
  // with kOwn for the player, type 2 with id 900 for the enemy in slot 10, and type 6 with id
  // 0x40000001 for the pet.
  static void unit(int32_t slot, uint32_t id, uint32_t type) {
    BATTLE_UNIT_RECORD r{};
    r.id = id;
    std::strcpy(r.name, "U");
    r.hp_max = r.hp = 50;
    r.look = 1;
    r.type = type;
    battle_create_unit(r, slot);
  }

  // The ids of every message the fake world link recorded, in send order, so a check compares both
  // order and count.
  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> ids;
    for (const auto& m : world->sends) ids.push_back(m.id);
    return ids;
  }
  // Counts exact matches only; tests clear the lines before each step, so a count of 1 means the
  // step logged once.
  int debugCount(const std::string& line) {
    const auto& lines = hp().debugLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

// The map's own view is used only when both sides reach the size limit: 1599 x 1200 and 1600 x
// 1199 still load the field picture, while 1600 x 1200 takes the map's view.
TEST_F(BattleEnterLeave, Graphics) {
  // A one-colour JPEG picture 1599 by 900, written over the good one to make the size check fail.
  mkgame::GameFile narrow{"system/fightback.mda",
                          mkgame::jpegPicture(mdaw::picture_fill(1599, 900, mdaw::Rgba{40, 48, 24, 255}))};
  struct Case {
    const char* why;
    int32_t map_w, map_h;
    bool narrow_picture;
    const char* missing;  // a file taken away
    int32_t result;
    bool picture;  // the background is the field picture (else the map's view)
    const char* box;
  } cases[] = {
      {"1599 x 1200 uses the picture", 1599, 1200, false, nullptr, 0, true, nullptr},
      {"1600 x 1199 uses the picture", 1600, 1199, false, nullptr, 0, true, nullptr},
      {"1600 x 1200 uses the map", 1600, 1200, false, nullptr, 0, false, nullptr},
      {"a picture 1599 wide", 800, 600, true, nullptr, -2, true, "fightback.mda ->  file size error"},
      {"no picture file", 800, 600, false, "system/fightback.mda", -2, true, "Read FightBack MDA error"},
      {"no menu file", 1600, 1200, false, "system/fightmenu.mda", -2, false, nullptr},
      {"no head file", 1600, 1200, false, "system/fighthead.mda", -2, false, nullptr},
  };
  // Every case rewrites all the art first, so a file removed or replaced by an earlier case cannot
  // leak into this one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    veldra_test::writeBattleArt(dir);
    if (c.narrow_picture) dir.write(narrow.path, std::string(narrow.bytes.begin(), narrow.bytes.end()));
    // Removing the file makes that step of the load fail; every failure here returns -2.
    if (c.missing) std::remove(dir.hostPath(c.missing).c_str());
    message_slots_clear();
    map_record.display.map_width = c.map_w;
    map_record.map_height = c.map_h;
    EXPECT_EQ(battle_load_graphics(), c.result);
    if (c.box) {
      EXPECT_TRUE(has_popup(c.box));
    }
    // Only a successful load is checked for content: pixel (10, 10) must be nonzero when the field
    // picture was used and zero when the map's view was.
    if (c.result == 0) {
      ASSERT_NE(battle_graphics.background, nullptr);
      EXPECT_EQ(battle_graphics.background->rows[10][10] != 0, c.picture);
      EXPECT_NE(battle_menu_frame(34), nullptr);
      for (int32_t h : battle_graphics.media) EXPECT_GE(mda_find_by_id(h), 0);
    }
    // Freeing runs after every case, success or failure, and must clear the background, set each
    // handle to -1 and ask for a full scene redraw.
    battle_free_graphics();
    EXPECT_EQ(battle_graphics.background, nullptr);
    for (int32_t h : battle_graphics.media) EXPECT_EQ(h, -1);
    EXPECT_EQ(scene_full_redraw_word, 1);
  }
  // A failing load at entry ends the game.
  std::remove(dir.hostPath("system/fightmenu.mda").c_str());
  // The count is taken first so the check stays relative to disconnects made earlier by the
  // fixture.
  const int disconnects = world->disconnects;
  // With fightmenu gone, the load inside entry fails; running the battle to its end must show the
  // lost-file popup, ask to leave to the login and drop the world link once.
  battle_enter();
  veldra_test::battle_run_to_end();
  EXPECT_TRUE(has_popup("The combat file was lost, unable to play again and the program will be closed. Please "
                        "contact GM or reinstall the game client!"));
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_TO_LOGIN);
  EXPECT_EQ(world->disconnects, disconnects + 1);
}

// When nothing ends the first-round wait, entry lasts 20 to 24 s; each condition listed ends it,
// or skips it, within 5 s.
TEST_F(BattleEnterLeave, Enter) {
  struct Case {
    const char* why;
    void (*arrange)();
    bool player;
    uint32_t min_ms, max_ms;  // the entry's time
  } cases[] = {
      {"the first-round wait runs to its deadline", [] {}, true, 20000, 24000},
      {"the round state 1 ends it at once", [] { battle_round_state = 1; }, true, 0, 5000},
      {"a leave mode ends it", [] { game_leave_mode.flag = 1; }, true, 0, 5000},
      {"the player's unit loaded ends it", [] { fight_units[0].loaded = 1; }, true, 0, 5000},
      {"the return word skips it", [] { battle_return_word = 1; }, true, 0, 5000},
      {"an onlooker never waits", [] {}, false, 0, 5000},
      // The battle's auto fight step stores escape, complete at once: the next frame makes it ready.
      {"a ready player without a pet ends it", [] { AUTO_FIGHT_STATE = AUTO_FIGHT_BATTLE; }, true, 0, 5000},
      {"a ready player waits for its pet", [] {
         AUTO_FIGHT_STATE = AUTO_FIGHT_BATTLE;
         unit(1, 0x40000001, 6);
       }, true, 20000, 24000},
  };
  // Every state that can end the wait is reset here, so one case's leftovers cannot shorten the
  // next case's entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AUTO_FIGHT_STATE = AUTO_FIGHT_OFF;
    auto_fight_timers = AUTO_FIGHT_TIMERS{};
    fight_units_clear();
    battle_words_reset();
    battle_return_word = 0;
    game_leave_mode = {0, GAME_LEAVE_NONE};
    message_slots_clear();
    hp().debugLines().clear();
    if (c.player) unit(0, kOwn, 1);
    // The enemy in slot 10 is present in every case; the onlooker case has no unit carrying the
    // own id at all.
    unit(10, 900, 2);
    // The arrange step runs after the units exist, so it can mark slot 0 loaded or add the pet in
    // slot 1.
    c.arrange();
    if (c.player) {
      ASSERT_EQ(battle_find_unit(kOwn), 0);
    }
    world->sends.clear();
    frame_step();  // the frame time is the clock's
    // Read after the frame step, so the measured time covers only the entry.
    const uint32_t start = frame_input.frame_time;
    battle_enter();
    veldra_test::battle_run_to_end();
    const uint32_t took = frame_input.frame_time - start;
    EXPECT_GE(took, c.min_ms);
    EXPECT_LE(took, c.max_ms);
    // However the wait ended, entry sends these two messages and in this order.
    EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x70001, 0xc0002}));
    EXPECT_EQ(std::string(music_current_name), "MUSIC\\MUS002.mp3");
    EXPECT_EQ(battle_camera.view, BATTLE_VIEW_DEFAULT);
    // Entry puts the camera at the default view with origin 410, 410.
    EXPECT_EQ(battle_camera.origin_x, 410);
    EXPECT_EQ(battle_camera.origin_y, 410);
    EXPECT_EQ(in_battle_flag, 1);
    // The return word is cleared by entry even in the case that set it to skip the wait.
    EXPECT_EQ(battle_return_word, 0);
    EXPECT_EQ(debugCount("battle enter"), 1);
    // Only an onlooker gets the popup that tells how to leave.
    EXPECT_EQ(has_popup("Press Quit to leave battle Mode"), !c.player);
    if (c.player) {
      // The player's unit ends up loaded in every player case, including those whose wait ran to
      // its deadline.
      EXPECT_EQ(fight_units[0].loaded, 1);
      EXPECT_EQ(std::string(battle_turn.log_line),
                "The first round of combat latened~C420~C0 sec, left clicking to use Physical Attack and right clicking to switch the target of pet "
                    "and character.");
    }
  }
}

// Leaving waits for the server to send the own character back: it ends within 5 s when the
// character is back, the link is lost or a leave is asked for, and after 30 to 34 s otherwise.
TEST_F(BattleEnterLeave, Leave) {
  struct Case {
    const char* why;
    void (*arrange)();
    uint32_t min_ms, max_ms;
  } cases[] = {
      {"the own character is back", [] { scene_test::SceneTest::addPlayer(); }, 0, 5000},
      {"a lost world link ends the wait", [] { net_link.world_connected = 0; }, 0, 5000},
      {"a leave mode ends the wait", [] { game_leave_mode.flag = 1; }, 0, 5000},
      {"a silent server is given up after 30 s", [] {}, 30000, 34000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scene_clear_chars();
    fight_units_clear();
    // Each case starts from a battle that has ended its round: graphics loaded, the battle flag
    // set, the round end byte set, leave word 1 and the link up.
    unit(0, kOwn, 1);
    battle_load_graphics();
    in_battle_flag = 1;
    battle_round_end_byte = 1;
    battle_leave_word = 1;
    net_link.world_connected = 1;
    game_leave_mode = {0, GAME_LEAVE_NONE};
    hp().debugLines().clear();
    c.arrange();
    world->sends.clear();
    frame_step();
    const uint32_t start = frame_input.frame_time;
    battle_leave();
    veldra_test::battle_run_to_end();
    const uint32_t took = frame_input.frame_time - start;
    EXPECT_GE(took, c.min_ms);
    EXPECT_LE(took, c.max_ms);
    // A lost link is not checked for sends; with the link up both messages go out in this order.
    if (net_link.world_connected) {
      EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0xc0010, 0x50005}));
    }
    // The leave word ends at 2 and the battle flag at 0 however the wait ended.
    EXPECT_EQ(battle_leave_word, 2);
    EXPECT_EQ(in_battle_flag, 0);
    EXPECT_EQ(std::string(music_current_name), "MUSIC\\MUS001.MP3");
    // Leaving sets the scene refresh deadline 30000 ms after the frame time at the end.
    EXPECT_EQ(scene_refresh_deadline, frame_input.frame_time + 30000);
    EXPECT_EQ(battle_graphics.background, nullptr);
    EXPECT_EQ(debugCount("battle leave"), 1);
  }
  // Without the round end nothing is left; with leave word 0 no 0x50005.
  net_link.world_connected = 1;
  game_leave_mode = {0, GAME_LEAVE_NONE};
  scene_test::SceneTest::addPlayer();
  in_battle_flag = 1;
  world->sends.clear();
  // The round end byte is left unset here, so this leave must send nothing and keep the battle
  // flag at 1.
  battle_leave();
  veldra_test::battle_run_to_end();
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(in_battle_flag, 1);
  battle_round_end_byte = 1;
  // Leave word 0 keeps only the first of the two messages.
  battle_leave_word = 0;
  battle_leave();
  veldra_test::battle_run_to_end();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0xc0010});
}

// Each view index picks a size and scale from a table; 0 is the full 1600 by 900 field and 67 a
// half-size 800 by 450 view at scale 1000.
TEST_F(BattleEnterLeave, CameraAndTextLength) {
  struct View {
    int32_t view, width, height, scale_x, scale_y;
  } views[] = {{0, 1600, 900, 500, 500}, {67, 800, 450, 1000, 1000}, {199, 402, 226, 1990, 1991}};
  for (const View& v : views) {
    SCOPED_TRACE(v.view);
    const BATTLE_VIEW& b = battle_view(v.view);
    EXPECT_EQ(b.width, v.width);
    EXPECT_EQ(b.height, v.height);
    EXPECT_EQ(b.scale_x, v.scale_x);
    EXPECT_EQ(b.scale_y, v.scale_y);
  }
  // The largest origin for view 67 is the field less the view, 800 by 450, so x -5 is clamped to 0
  // and y 2000 to 450.
  battle_set_view(67, -5, 2000);
  EXPECT_EQ(battle_camera.origin_x, 0);
  EXPECT_EQ(battle_camera.origin_y, 450);
  // The view is clamped to the table's 200 entries.
  for (auto [asked, taken] : {std::pair{-1, 0}, {200, 199}, {500, 199}}) {
    battle_set_view(asked, 100, 100);
    EXPECT_EQ(battle_camera.view, taken) << asked;
  }
  int32_t ox = 0, oy = 0;
  // The centre 1590, 10 less half the view gives 1190, -215, which is clamped to 800, 0.
  battle_view_origin_for(67, 1590, 10, &ox, &oy);
  EXPECT_EQ(ox, 800);
  EXPECT_EQ(oy, 0);
  battle_set_view(67, 410, 410);
  // At scale 1000 a field x of 810 with origin 410 is 810 - 410 = 400 on screen.
  EXPECT_EQ(battle_camera_screen_x(810), 400);
  battle_turn.camera_target_x = 800;
  battle_turn.camera_target_y = 450;
  battle_turn.camera_target_view = 100;
  battle_camera_step();  // one index and one pixel toward the target
  // The target centre 800, 450 less half the 800 by 450 view gives an origin of 400, 225, below
  // 410 on both axes, so each axis steps down by one.
  EXPECT_EQ(battle_camera.view, 68);
  EXPECT_EQ(battle_camera.origin_x, 409);
  EXPECT_EQ(battle_camera.origin_y, 409);
  // A centre from a battle control file may be any value: the origin stays on the field.
  battle_view_origin_for(67, INT32_MIN, INT32_MAX, &ox, &oy);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 450);
  battle_turn.camera_target_x = INT32_MAX;
  battle_turn.camera_target_y = INT32_MIN;
  battle_camera_step();
  // Extreme targets do not overflow: x steps one toward the far edge, 409 to 410, and y one toward
  // the near edge, 409 to 408.
  EXPECT_EQ(battle_camera.origin_x, 410);
  EXPECT_EQ(battle_camera.origin_y, 408);

  struct Text {
    const char* text;
    int32_t length;
  } texts[] = {{"plain", 5},        {"~C1ab~C0", 2},        {"ab~", 2},         {"ab~C", 2},
               {"\xD6\xD0x", 3},    {"\x81~~C1a", 3},       {"", 0},            {"~O1 Player~O0", 7}};
  // A ~ code with its letter and digit counts nothing, and so does a trailing ~ or ~C; "~O1
  // Player~O0" counts the 7 of " Player", space included.
  for (const Text& t : texts) EXPECT_EQ(text_length_without_codes(t.text), t.length) << t.text;
}

}  // namespace battle_enter_test

namespace battle_enter_test {

// Auto fight at entry: past its end it stops with a notice and the first-round wait runs; still
// running it skips the wait, says the seconds left and chooses the automatic command.
TEST_F(BattleEnterLeave, AutoFight) {
  // Two cases: one whose auto fight ended before entry and one with 65 s still to run.
  struct Case {
    const char* why;
    int32_t ends_in_ms;  // from the entry's start
    bool running_after;
  } cases[] = {{"ended", -1, false}, {"still running", 65000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fight_units_clear();
    battle_words_reset();
    battle_return_word = 0;
    game_leave_mode = {0, GAME_LEAVE_NONE};
    message_slots_clear();
    chat_log_reset();
    unit(0, kOwn, 1);
    unit(10, 900, 2);
    fight_units[0].loaded = 1;  // a wait that runs ends at once
    frame_step();
    battle_turn.auto_fight = 1;
    // The end time is relative to the current frame; -1 wraps as unsigned and lands one
    // millisecond before now.
    battle_turn.auto_end_time = frame_input.frame_time + static_cast<uint32_t>(c.ends_in_ms);
    call_log_clear();
    battle_enter();
    veldra_test::battle_run_to_end();
    EXPECT_EQ(battle_turn.auto_fight, c.running_after ? 1 : 0);
    const std::string ended = "Auto Fight ends, please give an order.";
    char left[64];
    std::snprintf(left, sizeof left, "%d Seconds left for Auto Fight.",
                  static_cast<int>(static_cast<int32_t>(battle_turn.auto_end_time - frame_input.frame_time) / 1000));
    const std::string text = c.running_after ? left : ended;
    EXPECT_TRUE(has_popup(text));
    EXPECT_FALSE(has_popup(c.running_after ? ended : std::string(left)));
    bool in_chat = false;
    // The same notice must also appear in the chat log on channel 7.
    for (const CHAT_LINE& l : chatLog()) in_chat |= l.channel == 7 && text == l.text;
    EXPECT_TRUE(in_chat);
    const std::vector<LOGGED_CALL> selected = call_log_named("battle_select_command");
    const BATTLE_COMMAND_SIDE& me = battle_commands.side[0];
    if (c.running_after) {
      // Still running, entry selects a command once with 0, 9 and 1; the side is left ready but
      // not yet sent.
      ASSERT_EQ(selected.size(), 1u);
      EXPECT_EQ(selected[0].a, 0);
      EXPECT_EQ(selected[0].b, 9);
      EXPECT_EQ(selected[0].c, 1);
      EXPECT_EQ(me.current.code, 0);  // nothing stored yet: attack slot 10
      EXPECT_EQ(me.current.target, 900u);
      EXPECT_EQ(me.ready, 1);
      EXPECT_EQ(me.sent, 0);
    } else {
      // An ended auto fight selects nothing and leaves the player's command at none.
      EXPECT_TRUE(selected.empty());
      EXPECT_EQ(me.current.code, BATTLE_CODE_NONE);
    }
  }
}

// The battle runs with no layer above the world: every hook unset, it enters, takes commands,
// steps and leaves without calling up, and the link still ends when the graphics are lost.
TEST_F(BattleEnterLeave, WithoutTheLayersAbove) {
  // Saves the hooks and the window kinds, clears both, and restores them in the destructor, so an
  // ASSERT that leaves the test early still restores them.
  struct HooksUnset {
    WORLD_HOOKS saved = world_hooks;
    WINDOW_KIND_TABLE kinds = window_kinds;
    HooksUnset() {
      world_hooks = WORLD_HOOKS{};
      window_kinds = WINDOW_KIND_TABLE{};
    }
    ~HooksUnset() {
      world_hooks = saved;
      window_kinds = kinds;
    }
  } unset;
  game_leave_mode = {0, GAME_LEAVE_NONE};
  unit(0, kOwn, 1);
  unit(1, 0x40000001, 6);
  unit(10, 900, 2);
  // Round state 1 ends the first-round wait at once.
  battle_round_state = 1;
  world->sends.clear();
  battle_enter();
  veldra_test::battle_run_to_end();
  EXPECT_EQ(in_battle_flag, 1);
  // Only one of the two entry messages is sent when the hooks are unset.
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0xc0002});  // the bag request is the items layer's
  ASSERT_EQ(battle_own_pet_slot(), 1);
  // The commands that open a window are stored all the same.
  for (int32_t code : {1, 2, 10}) {
    battle_select_command(BATTLE_WHO_PLAYER, code, 1);
    EXPECT_EQ(battle_commands.side[BATTLE_WHO_PLAYER].current.code, code);
  }
  // The pet's codes 1, 2 and 6 must be stored too.
  for (int32_t code : {1, 2, 6}) {
    battle_select_command(BATTLE_WHO_PET, code, 1);
    EXPECT_EQ(battle_commands.side[BATTLE_WHO_PET].current.code, code);
  }
  veldra_test::battle_run_frame();  // a battle frame draws and steps without them

  // Putting the own character back lets the leave end without the 30 s wait.
  scene_test::SceneTest::addPlayer();
  battle_round_end_byte = 1;
  battle_leave();
  veldra_test::battle_run_to_end();
  EXPECT_EQ(in_battle_flag, 0);
  EXPECT_EQ(debugCount("battle leave"), 1);

  // Taking fightmenu away makes the next entry's load fail.
  std::remove(dir.hostPath("system/fightmenu.mda").c_str());
  const int disconnects = world->disconnects;
  battle_enter();
  veldra_test::battle_run_to_end();
  EXPECT_EQ(world->disconnects, disconnects + 1);
  // The leave request is the base's own: it is asked for even with nothing above the world.
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_TO_LOGIN);
}

// The pet's slot is the one after the player's; after slot 19 there is none, and a slot on the
// other side is not the player's pet.
TEST_F(BattleEnterLeave, PetSlotAfterThePlayer) {
  // Cases: player 0 with its pet in 1, player 18 with its pet in 19, player 19 with no room for a
  // pet, and player 9 with a unit in slot 10, which is found as the pet slot but is not the
  // player's pet.
  struct Case {
    int32_t player, pet_slot, own_pet;
  } cases[] = {{0, 1, 1}, {18, 19, 19}, {19, -1, -1}, {9, 10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    fight_units_clear();
    unit(c.player, kOwn, 1);
    if (c.pet_slot >= 0) unit(c.pet_slot, 0x40000001, 6);
    battle_commands_reset();
    battle_reset_state();
    EXPECT_EQ(battle_turn.player_slot, c.player);
    EXPECT_EQ(battle_turn.pet_slot, c.pet_slot);
    EXPECT_EQ(battle_own_pet_slot(), c.own_pet);
    // The per-frame command work takes the missing pet.
    battle_commands.side[1].current = {4, 0x40000001, 0, BATTLE_ARGUMENT_NONE};
    // With the countdown running, drawing and updating the commands may mark the pet's side ready.
    battle_turn.countdown.running = 1;
    battle_draw_command_text();
    battle_update_command_countdown();
    // The pet's side becomes ready only when the player has an own pet; without one it stays 0.
    EXPECT_EQ(battle_commands.side[1].ready, c.own_pet >= 0 ? 1 : 0);
  }
}

// The finish frame shows the badge (item frame 12 at 370, 180) and the action count in big
// digits at y 80 only when more than one action was counted.
TEST_F(BattleEnterLeave, FinishFrameBadge) {
  // The badge and digits are item frames, so the graphics must be loaded.
  ASSERT_EQ(battle_load_graphics(), 0);
  unit(0, kOwn, 1);
  battle_reset_state();
  battle_round_end_byte = 1;
  // The real back buffer is kept and put back at the end, so later tests draw to it again.
  BITMAP16* const saved = screen_back;
  screen_back = bitmap16_create(800, 600);
  // Compares a w by h box of two bitmaps pixel by pixel.
  auto same = [](const BITMAP16* a, const BITMAP16* b, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t r = y; r < y + h; ++r)
      for (int32_t k = x; k < x + w; ++k)
        if (a->rows[r][k] != b->rows[r][k]) return false;
    return true;
  };
  // The field alone, then the badge and the digit "2" drawn over it by hand (frames blend with
  // what lies under them).
  battle_turn.action_count = 0;
  bitmap16_fill(screen_back, 0);
  battle_draw_finish_frame();
  BITMAP16* field = bitmap16_create(800, 600);
  BITMAP16* badged = bitmap16_create(800, 600);
  // Both copies start as the finish frame drawn with no actions counted.
  for (uint32_t r = 0; r < 600; ++r)
    for (uint32_t k = 0; k < 800; ++k) field->rows[r][k] = badged->rows[r][k] = screen_back->rows[r][k];
  battle_draw_item_frame_at(12, 370, 180, badged);
  battle_draw_item_frame_at(2, 390, 80, badged);  // one digit: 420 - 30
  // Makes sure the badge changes the box; otherwise the checks below would pass however the count
  // was handled.
  ASSERT_FALSE(same(field, badged, 370, 180, 100, 100));
  struct Case {
    int32_t count;
    const BITMAP16* want;
  } cases[] = {{1, field}, {2, badged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    battle_turn.action_count = c.count;
    bitmap16_fill(screen_back, 0);
    battle_draw_finish_frame();
    // A count of 1 must leave both boxes as the plain field, and a count of 2 must match the
    // hand-drawn badge and digit.
    EXPECT_TRUE(same(screen_back, c.want, 370, 180, 100, 100));
    EXPECT_TRUE(same(screen_back, c.want, 390, 80, 48, 64));
  }
  bitmap16_free(&field);
  bitmap16_free(&badged);
  // Frees the test buffer before the saved one is restored.
  bitmap16_free(&screen_back);
  screen_back = saved;
  battle_free_graphics();
}

}  // namespace battle_enter_test
