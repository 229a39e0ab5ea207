// The HUD: what lies under the pointer, the drawing of the panels, bonuses and tooltips, the
// clicks of each area, the hotkeys and the quick-skill slots.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/chat/chat_panel_lines.h"
#include "base/chat/friend_table.h"
#include "base/common/chat_history.h"
#include "base/items/item_lock.h"
#include "base/items/timed_state.h"
#include "base/state/chat_input_state.h"
#include "base/state/party_tables.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/confirm_box.h"
#include "base/windows/hint_box.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/log/log.h"
#include "engine/input/ime.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/jpg/jpg_load.h"
#include "items/mail/mail_state.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/mall_window.h"
#include "jpeg/jcodec.h"
#include "plat/winmsg.h"
#include "social/chat_msg/chat_msg_state.h"
#include "social/macro/confirm_box_handler.h"
#include "social/macro/macro_system.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/guild_windows.h"
#include "tests/client/fake_emote.h"
#include "tests/support/frame_hash.h"
#include "tests/support/ppm_dump.h"
#include "tests/support/run_cost.h"
#include "tests/support/runaway_scripts.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/jpegbaseline/jpeg_baseline.h"
#include "tools/mdawriter/mdapack.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_battle_log.h"
#include "ui/hud/hud_battle_panel.h"
#include "ui/hud/hud_bonuses.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_input.h"
#include "ui/hud/hud_pick.h"
#include "ui/hud/hud_status_panel.h"
#include "ui/hud/hud_tooltip.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/spell_list.h"
#include "ui/windows/friend_list_window.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/battle_panel_origin.h"
#include "world/hud/hud_media.h"
#include "world/hud/hud_state.h"
#include "world/map/small_map.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"

namespace {

// The world map's picture, which its window needs to open.
void write_world_picture(veldra_test::TempGameDir& dir) {
  jpeg_register_module();
  jpg_codec_reset();
  const std::vector<uint8_t> jpeg = jpegbase::encode_rgb(800, 600, std::vector<uint8_t>(800 * 600 * 3, 90), 50);
  dir.write("system/world.JPG", std::string(jpeg.begin(), jpeg.end()));
}

// Calls of an operation since the call log was cleared; the bag, which is built, counts its
// openings and closings on the debugger output instead.
size_t g_debug_mark = 0;
const std::vector<std::string>* g_debug_lines = nullptr;
int calls_of(const char* call) {
  if (std::string(call) != "item_toggle_bag_window") return call_log_count(call);
  int n = 0;
  const std::vector<std::string>& lines = *g_debug_lines;
  for (size_t i = g_debug_mark; i < lines.size(); ++i)
    n += lines[i].rfind("window open bag", 0) == 0 || lines[i].rfind("window close bag", 0) == 0;
  return n;
}
void mark_calls(const std::vector<std::string>& lines) {
  call_log_clear();
  g_debug_lines = &lines;
  g_debug_mark = lines.size();
}

using scene_test::kNpc;
using ui_test::FrameIn;

class Hud : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_EQ(addPlayer(1000, 1000), 0);
  }
  static void noDraw() {}
  static void noInput() {}
  // The player in slot 0 and the pet in slot 1 (units 5001 and 5002), in battle or on the map.
  static void playerAndPet(int32_t battle) {
    in_battle_flag = battle;
    fight_units_clear();
    unit(0, 5001);
    unit(1, 5002);
    battle_turn.player_slot = 0;
    battle_turn.pet_slot = 1;
  }
  // A normal window over the rectangle; its id.
  static int32_t window(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return window_add(x0, y0, x1, y1, noDraw, noInput, 0, 0);
  }
  // The button of the bottom bar or top right with that id.
  static const MDA_BUTTON& button(int32_t id) {
    for (int i = 0; i < HUD_BUTTONS; ++i)
      if (game_screen_button(i).user_value == id) return game_screen_button(i);
    throw std::runtime_error("no button " + std::to_string(id));
  }
  static int32_t macroEvents() {
    return static_cast<int32_t>(macro_queued_events().size());
  }
  // F(slot + 1) as the key arrives in the key-code byte.
  static bool quickKey(int32_t slot) {
    input({.key = static_cast<uint8_t>(59 + slot)});
    return hud_hotkeys();
  }
  // A click on the window of the kind at the point relative to the rectangle it is moved to;
  // a move goes first, which raises it.
  static void clickWindow(WindowKind kind, const int32_t (&rect)[4], int32_t x, int32_t y) {
    window_set_rect(window_slots[kind], rect, 0, 0);
    for (uint8_t event : {HUD_EV_MOVE, HUD_EV_LEFT_RELEASE}) {
      input({.x = rect[0] + x, .y = rect[1] + y, .event = event});
      window_lists_run(0);
    }
  }
  // A used hotkey clears both key bytes and both modifiers; an unused one leaves them.
  static void expectKeyBytes(const FrameIn& in, bool used) {
    EXPECT_EQ(frame_input.key_code, used ? 0 : in.key);
    EXPECT_EQ(frame_input.scan_code, used ? 0 : in.scan);
    EXPECT_EQ(frame_input.alt_down, used ? 0 : in.alt);
    EXPECT_EQ(frame_input.ctrl_down, used ? 0 : in.ctrl);
  }
  static int32_t lastMacroEvent() {
    const std::vector<int32_t> queued = macro_queued_events();
    return queued.empty() ? -1 : queued.back();
  }
};

// ---- what lies under the pointer -------------------------------------------------------------

TEST_F(Hud, HitAndPick) {
  struct Case {
    const char* name;
    void (*setup)();
    FrameIn in;
    int32_t area, index;
    bool drawn_on;  // the rest of the HUD draws
  };
  const Case cases[] = {
      {"the ground", [] {}, {.x = 400, .y = 300}, HIT_GROUND, -1, true},
      {"the left panel", [] { hitRect(0, 0, 100, 100, HIT_LEFT_PANEL); }, {.x = 50, .y = 50}, HIT_LEFT_PANEL, -1, true},
      {"the third party icon", [] { hitRect(0, 200, 50, 250, 0xFFF7); }, {.x = 10, .y = 210}, 0xFFF7, -1, true},
      {"a scene character under the scaled position",
       [] { hitRect(300, 200, 320, 220, 0); }, {.x = 500, .y = 500, .sx = 310, .sy = 210}, HIT_SCENE_CHAR, 0, true},
      {"a window over the pointer hides everything",
       [] {
         hitRect(390, 290, 410, 310, 0);
         window(380, 280, 420, 320);
       },
       {.x = 400, .y = 300}, HIT_WINDOW, -1, false},
      {"a hidden window lets the pointer through",
       [] {
         hitRect(390, 290, 410, 310, 0);
         window_set_hidden(window(380, 280, 420, 320), 0, true);
       },
       {.x = 400, .y = 300}, HIT_SCENE_CHAR, 0, true},
      {"the chat panel is no such window",
       [] { window_add_plain(0, 400, 800, 560, noDraw, noInput, 0, 1); }, {.x = 400, .y = 450}, HIT_GROUND, -1, true},
      {"a scaled position off the bitmap reads the ground",
       [] { hitFill(0); }, {.x = 400, .y = 300, .sx = 900, .sy = 300}, HIT_GROUND, -1, true},
      {"a stale index (the character left) picks nothing",
       [] { hitRect(300, 200, 320, 220, 7); }, {.x = 310, .y = 210}, HIT_GROUND, -1, true},
      {"in battle a unit in use",
       [] {
         in_battle_flag = 1;
         unit(3, 77);
         hitRect(300, 200, 320, 220, 3);
       },
       {.x = 310, .y = 210}, HIT_SCENE_CHAR, 3, true},
      {"in battle a free slot",
       [] {
         in_battle_flag = 1;
         hitRect(300, 200, 320, 220, 4);
       },
       {.x = 310, .y = 210}, HIT_GROUND, -1, true},
      {"in battle a value of 20 or more",
       [] {
         in_battle_flag = 1;
         hitRect(300, 200, 320, 220, 20);
       },
       {.x = 310, .y = 210}, HIT_GROUND, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    in_battle_flag = 0;
    fight_units_clear();
    hitFill();
    PICK_AREA = 0x1234;
    PICK_CHAR_INDEX = 5;
    c.setup();
    input(c.in);
    EXPECT_EQ(hud_pick_update(), c.drawn_on);
    EXPECT_EQ(PICK_AREA, c.area);
    EXPECT_EQ(PICK_CHAR_INDEX, c.index);
  }
}

// hud_draw writes its areas into the hit map where its frames lie and picks from them.
TEST_F(Hud, DrawWritesItsAreasIntoTheHitMap) {
  hitFill();
  input({.x = 190, .y = 100});
  hud_draw(screen_back);
  EXPECT_EQ(hit_map_read(100, 50), HIT_LEFT_PANEL);
  EXPECT_EQ(hit_map_read(700, 20), HIT_TOP_RIGHT);
  EXPECT_EQ(hit_map_read(400, 590), HIT_BOTTOM_BAR);
  EXPECT_EQ(hit_map_read(400, 300), HIT_GROUND);
  EXPECT_EQ(PICK_AREA, HIT_LEFT_PANEL);
  EXPECT_EQ(HUD_HOVER_ID, -1);

  // Party icons while the player leads a party, the first member at y 100.
  scene_chars[0].flags |= SCENE_FLAG_PARTY_LEADER;
  party_tables.members[0].id = 55;
  party_tables.members[1].id = 56;
  for (int k = 2; k < PARTY_MEMBERS; ++k) party_tables.members[k].id = PARTY_FREE_ID;
  hitFill();
  hud_draw(screen_back);
  EXPECT_EQ(hit_map_read(20, 120), HIT_PARTY_FIRST);
  EXPECT_EQ(hit_map_read(20, 183), HIT_PARTY_FIRST - 1);
  EXPECT_EQ(hit_map_read(20, 250), HIT_GROUND);
}

// ---- drawing -----------------------------------------------------------------------------------

TEST_F(Hud, BonusTimes) {
  struct Case {
    int32_t left_ms;
    uint32_t into_second;
    const char* text;
  };
  const Case cases[] = {
      {61000, 600, "1m"}, {125000, 100, "2m"}, {60000, 0, "1m"},
      {59000, 500, "59s"}, {59000, 499, ""}, {59000, 999, "59s"},
  };
  for (const Case& c : cases) {
    const uint32_t now = 200000 + c.into_second;
    const int32_t s = hud_bonus_seconds(now - 1000, static_cast<uint32_t>(c.left_ms) + 1000, now);
    char text[16];
    hud_bonus_time_text(s, now, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.left_ms << " ms left at " << c.into_second;
  }
  // Signed: an entry already past gives a negative count, also across the clock's wrap.
  EXPECT_EQ(hud_bonus_seconds(0xFFFFF000u, 0x2000, 0x800), 2);
  EXPECT_EQ(hud_bonus_seconds(1000, 1000, 5000), -3);
}

TEST_F(Hud, BonusListAgesAndSkipsUnknownKinds) {
  const uint32_t now = GameScreenTest::now();
  timed_state_set(2, now, 61000);       // drawn, stays
  timed_state_set(9, now, 90000);       // no row: kept, not drawn
  timed_state_set(3, now - 9000, 10500);  // 1.5 s left: goes
  timed_state_set(5, now - 9000, 5000);   // past: goes
  // The pointer over the first icon's place.
  input({.x = HUD_BONUS_RIGHT_X + 5, .y = 10});
  hud_draw_bonuses(screen_back, now, HUD_BONUS_RIGHT_X + 5, 10);
  ASSERT_EQ(timed_states.count, 2);
  EXPECT_EQ(timed_states[0].kind, 2u);
  EXPECT_EQ(timed_states[1].kind, 9u);

  // Only kind 9 left: nothing at the first place, no tooltip.
  timed_states_reset();
  timed_state_set(9, now, 90000);
  bitmap16_fill(screen_back, 0);
  hud_draw_bonuses(screen_back, now, HUD_BONUS_RIGHT_X + 5, 10);
  for (int y = 0; y < 60; ++y)
    for (int x = 560; x < 650; ++x) ASSERT_EQ(screen_back->rows[y][x], 0) << x << "," << y;
  EXPECT_EQ(timed_states.count, 1);
}

TEST_F(Hud, TooltipBoxAndRest) {
  struct Case {
    int32_t x, y;
    const char* text;
    HUD_TIP_BOX box;
  };
  const std::string wide(150, 'w');
  const Case cases[] = {
      {100, 100, "HP", {100, 100, 24, 24}},
      {790, 590, "Help", {760, 576, 40, 24}},
      {-30, -5, "Help", {0, 0, 40, 24}},
      {10, 10, wide.c_str(), {0, 10, 800, 24}},  // cut to the screen's width
  };
  for (const Case& c : cases) {
    const HUD_TIP_BOX b = hud_tooltip_box(c.x, c.y, c.text);
    EXPECT_EQ((std::vector<int32_t>{b.x, b.y, b.w, b.h}), (std::vector<int32_t>{c.box.x, c.box.y, c.box.w, c.box.h}))
        << c.x << "," << c.y << " " << c.text;
  }
  // A double-byte character across the cut goes whole.
  std::string gbk(HUD_TIP_MAX_BYTES - 1, 'a');
  gbk += "\xB0\xA1";
  EXPECT_EQ(hud_tooltip_box(0, 0, gbk.c_str()).w, (HUD_TIP_MAX_BYTES - 1) * 8 + 8);

  const uint32_t t = 50000;
  EXPECT_FALSE(hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, 10, 10, t));
  EXPECT_FALSE(hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, 10, 10, t + 999));
  EXPECT_TRUE(hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, 10, 10, t + 1000));
  EXPECT_FALSE(hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, 11, 10, t + 1500));  // a move restarts the wait
  EXPECT_FALSE(hud_tooltip_rested(HUD_TIP_TOP_RIGHT, 11, 10, t + 1500));   // each area on its own
  EXPECT_TRUE(hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, 11, 10, t + 2500));
}

TEST_F(Hud, StatusPanelAreasAndTexts) {
  player_record_set_u32(20, 150);
  player_record_set_u32(24, 120);
  player_record_set_u32(28, 80);
  player_record_set_u32(32, 7);
  player_record_set_u32(PLAYER_AT_EXP, 100);
  player_record_set_u32(PLAYER_AT_EXP_NEEDED, 0xFFFFFFF0u);  // the sum passes 2^32
  std::strcpy(player_state.name, "Hero");
  struct Case {
    int32_t x, y, id;
    const char* tip;
  };
  const Case cases[] = {
      {74, 20, 83, "HP120/150"}, {161, 30, 83, "HP120/150"}, {100, 44, 84, "MP7/80"},
      {186, 33, 85, "Exp100/4294967380"}, {20, 20, 81, "Hero"}, {162, 20, -1, ""},
      {110, 72, -1, ""},  // the pet's HP bar without a pet out
  };
  for (const Case& c : cases) {
    HUD_HOVER_ID = -1;
    EXPECT_EQ(hud_status_panel_hover(c.x, c.y), c.id) << c.x << "," << c.y;
    if (c.id >= 0) {
      EXPECT_EQ(HUD_HOVER_ID, c.id);
      EXPECT_EQ(hud_status_panel_tooltip(c.id), c.tip);
    }
  }
  // With a pet out its areas and texts appear.
  pet_table[2].id = 900;
  std::strcpy(pet_table[2].name, "Rex");
  pet_table[2].values[1] = 60;
  pet_table[2].values[2] = 30;
  pet_state.active_index = 2;
  EXPECT_EQ(hud_status_panel_hover(110, 72), 86);
  EXPECT_EQ(hud_status_panel_tooltip(86), "HP30/60");
  EXPECT_EQ(hud_status_panel_hover(70, 70), 82);
  EXPECT_EQ(hud_status_panel_tooltip(82), "Rex");
}

// A look the head file lacks draws no portrait and opens no box; the first miss is logged once.
TEST_F(Hud, MissingPortraitDrawsNothing) {
  scene_chars[0].look = 99;
  for (int i = 0; i < 3; ++i) hud_draw(screen_back);
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(logLines("has no MainCommand99").size(), 1u);
}

TEST_F(Hud, ChatPanelByModeAndBattle) {
  struct Case {
    uint8_t hidden;
    int32_t battle;
    int opened, updated;
  };
  const Case cases[] = {{1, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}};
  for (const Case& c : cases) {
    call_log_clear();
    chat_window_hidden = c.hidden;
    in_battle_flag = c.battle;
    hud_draw(screen_back);
    EXPECT_EQ(window_slots[WindowKind::ChatPanel] == 1, c.opened == 1) << int(c.hidden) << c.battle;
  }
}

// The hovered look of a bottom-bar or top-right button plays on while the left button is pressed
// or held, and starts again from its first step every frame while it is up. The two looks are
// given three steps for it: the start-up's button file with steps added, loaded in its place.
TEST_F(Hud, HoverLookStepsByGroup) {
  struct Group {
    const char* name;
    int32_t id;  // Quest on the bottom bar, Help at the top right
  };
  const Group groups[] = {{"bottom bar", 5}, {"top right", 43}};
  const std::string folder = std::string(VELDRA_STARTUP_MEDIA) + "/system";
  std::ifstream in(folder + "/c1meu018b.txt");
  std::string manifest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Group& g : groups) {
    const int32_t look = button(g.id).command + 1;
    const std::string step = "step b" + std::to_string(look) + "\n";
    const std::string command = "command MainCommand" + std::to_string(look) + "\n" + step;
    const size_t at = manifest.find(command);
    ASSERT_NE(at, std::string::npos) << g.name;
    manifest.insert(at + command.size(), "step b" + std::to_string(look - 1) + "\n" + step);
  }
  const std::vector<uint8_t> bytes = mdaw::mda_build(mdaw::parse_manifest(manifest, folder));
  dir.write("system/c1meu018b.mda", std::string(bytes.begin(), bytes.end()));
  system_media_free();
  ASSERT_EQ(system_images_load(), 0);
  const int32_t handle = system_media_handle(HUD_BUTTON_FILE);
  ASSERT_GE(mda_find_by_id(handle), 0);

  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    const MDA_BUTTON& b = button(g.id);
    const std::string name = "MainCommand" + std::to_string(b.command + 1);
    const int32_t command = mda_find_command(name.c_str(), mda_find_by_id(handle));
    ASSERT_GE(command, 0);
    ASSERT_EQ(mda_table.entries[mda_find_by_id(handle)].step_count[command], 3);
    // The step the look stands on after a frame with the pointer on the button (the entry
    // looked up again: the table may move its entries meanwhile).
    const auto frame = [&](uint8_t event) {
      hitFill();
      input({.x = b.left + 2, .y = b.top + 2, .event = event});
      hud_draw(screen_back);
      return mda_table.entries[mda_find_by_id(handle)].current_step[command];
    };
    EXPECT_EQ(frame(HUD_EV_HELD_MOVE), 1);
    EXPECT_EQ(frame(HUD_EV_MOVE), 0);
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(frame(HUD_EV_LEFT_PRESS), 1);
    EXPECT_EQ(frame(HUD_EV_HELD_MOVE), 2);
    EXPECT_EQ(frame(HUD_EV_HELD_MOVE), 0) << "round again";
  }
}

// ---- input ------------------------------------------------------------------------------------

// A battle button acts on the press and while held, once until the button goes up.
TEST_F(Hud, BattleButtonHeldActsOnce) {
  in_battle_flag = 1;
  unit(0, 5001);
  battle_turn.player_slot = 0;
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  PICK_AREA = HIT_BATTLE_PANEL;
  const FrameIn press{.x = ox + 630, .y = oy + 40, .event = HUD_EV_LEFT_PRESS};
  input(press);
  hud_input();
  for (int i = 0; i < 9; ++i) {
    input({.x = ox + 630, .y = oy + 41 + i % 2, .event = HUD_EV_HELD_MOVE});
    hud_input();
  }
  EXPECT_EQ(calls("battle_select_command"), (std::vector<std::string>{"0,0,1"}));
  EXPECT_EQ(HUD_HOVER_ID, 101);
  // Released and pressed again: once more.
  input({.x = ox + 630, .y = oy + 40, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  input(press);
  hud_input();
  EXPECT_EQ(call_log_count("battle_select_command"), 2);
}

TEST_F(Hud, BattlePanelRows) {
  in_battle_flag = 1;
  unit(0, 5001);
  unit(1, 5002);
  battle_turn.player_slot = 0;
  battle_turn.pet_slot = 1;
  struct Case {
    int32_t id;
    const char* call;
    std::string args;
  };
  const Case cases[] = {
      {101, "battle_select_command", "0,0,1"}, {106, "battle_select_command", "0,5,1"},
      {107, "battle_select_command", "0,7,1"}, {111, "battle_select_command", "1,0,1"},
      {116, "battle_select_command", "1,6,1"}, {121, "battle_select_command", "0,9,1"},
      {123, "battle_select_command", "1,12,1"}, {109, "battle_select_command", ""},
  };
  for (const Case& c : cases) {
    call_log_clear();
    battle_panel_press(c.id);
    const std::vector<std::string> got = calls(c.call);
    EXPECT_EQ(got.empty() ? "" : got[0], c.args) << c.id;
  }
  EXPECT_EQ(battle_turn.auto_end_time, now() + 600000);
  // A pet held by a status (or standing on the enemy side) gives the player command 10.
  fight_units[1].flags = 0x02;
  call_log_clear();
  battle_panel_press(116);
  EXPECT_EQ(calls("battle_select_command"), (std::vector<std::string>{"0,10,1"}));
  battle_turn.pet_slot = 12;
  fight_units[1].flags = 0;
  unit(12, 6000);
  call_log_clear();
  battle_panel_press(116);
  EXPECT_EQ(calls("battle_select_command"), (std::vector<std::string>{"0,10,1"}));
  // Without the player's unit only 106 acts, after asking for the scene status.
  battle_turn.player_slot = 5;
  call_log_clear();
  battle_panel_press(101);
  EXPECT_EQ(call_log_count("battle_select_command"), 0);
  battle_panel_press(106);
  EXPECT_EQ(calls("battle_select_command"), (std::vector<std::string>{"0,5,1"}));
  ASSERT_FALSE(world->sends.empty());
  EXPECT_EQ(world->sends.back().id, 0xc0013u);
}

// The commanded side's two hint lines (the player's on the player's turn, else the pet's) stand at
// panel + (246, 83) and + (246, 101) in the first font: the panel looks as if they were written
// there over a panel without hints.
TEST_F(Hud, BattlePanelHintLines) {
  in_battle_flag = 1;
  const char lines[BATTLE_HINT_LINES][BATTLE_HINT_LINE_SIZE] = {
      "Use~C5 Physical~C0 Attack", "Target~C5Slime~C0", "Use~C5 Defend~C0 command", ""};
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  const auto pixels = [] {
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < screen_back->height; ++y)
      out.insert(out.end(), screen_back->rows[y], screen_back->rows[y] + screen_back->width);
    return out;
  };
  struct Case {
    uint8_t player_turn;
    int32_t first;  // the commanded side's first line
  } cases[] = {{1, 0}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.player_turn));
    battle_turn.player_turn = c.player_turn;
    std::memcpy(battle_hint_lines, lines, sizeof lines);
    bitmap16_fill(screen_back, 0);
    hud_draw_battle_panel(screen_back);
    const std::vector<uint16_t> drawn = pixels();
    for (auto& l : battle_hint_lines) l[0] = '\0';
    bitmap16_fill(screen_back, 0);
    hud_draw_battle_panel(screen_back);
    EXPECT_TRUE(pixels() != drawn) << "the hints draw nothing";
    font_draw_text(0, 0, "~Z1", 1, screen_back);
    font_draw_text(ox + 246, oy + 83, lines[c.first], 1, screen_back);
    font_draw_text(ox + 246, oy + 101, lines[c.first + 1], 1, screen_back);
    EXPECT_TRUE(pixels() == drawn) << "the hints are not the side's lines at their places";
  }
}

// The longest log lines the battle writes keep off the button row (HP, MP and the command
// buttons from panel + (601, 33)), above the HP figures (panel y 45) and on the screen: they break
// at spaces (a word longer than the room between characters), and what does not fit ends the
// last line with "..."; a line that fits is drawn whole. Each line's text follows the last one's.
TEST_F(Hud, BattleLogLineKeepsOffTheButtons) {
  in_battle_flag = 1;
  for (auto& l : battle_hint_lines) l[0] = '\0';
  int32_t ox = 0, oy = 0;
  hud_battle_panel_origin(&ox, &oy);
  const std::string name(23, 'W');
  std::string wide_name;  // eleven double-byte characters
  for (int i = 0; i < 11; ++i) wide_name += "\xD6\xD0";
  const std::string opening =
      "The first round of combat latened~C420~C0 sec, left clicking to use Physical Attack and right clicking to "
      "switch the target of pet and character.";
  const struct Case {
    const char* what;
    std::string line;
    size_t lines;
    bool whole;
  } cases[] = {
      {"the opening line", opening, 3, false},
      {"a skill between long names", "~C4" + name + "~C0 used skill~C5" + name + name + "~C0 attack!!!", 3, true},
      {"an item upon a long name", "~C4" + name + "~C0 used item upon~C1" + name + "~C0 ", 2, true},
      {"double-byte names",
       "~C4" + wide_name + "~C0 used skill~C5" + wide_name + wide_name + wide_name + "~C0 attack!!!", 3, false},
      {"one word longer than the room", "~C4" + std::string(150, 'M') + "~C0", 3, false},
      {"a short line", "~C4Hero~C0 used Physical Attack upon~C1Slime~C0 ", 1, true},
  };
  BITMAP16* without = bitmap16_create(800, 600);
  battle_turn.log_line[0] = '\0';
  bitmap16_fill(without, 0);
  hud_draw_battle_panel(without);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle_log_linef("%s", c.line.c_str());
    ASSERT_EQ(std::string(battle_turn.log_line), c.line);
    bitmap16_fill(screen_back, 0);
    hud_draw_battle_panel(screen_back);
    int ink = 0, on_buttons = 0, below = 0;
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (screen_back->rows[y][x] == without->rows[y][x]) continue;
        ++ink;
        on_buttons += x >= ox + 601 && x < ox + 790 && y >= oy + 33 && y < oy + 78;
        below += y >= oy + 45;
      }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(on_buttons, 0);
    EXPECT_EQ(below, 0);

    font_draw_text(0, 0, "~Z1", 1, nullptr);
    const std::vector<std::string> lines = hud_battle_log_lines(ox, oy, 800, battle_turn.log_line);
    ASSERT_EQ(lines.size(), c.lines);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string text = lines[i];
      EXPECT_LE(font_draw_text(ox + 478, 0, text.c_str(), 1, nullptr), 800) << "line " << i;
      const bool cut = !c.whole && i + 1 == lines.size();
      if (cut) {
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.substr(text.size() - 3), "...");
        text.resize(text.size() - 3);
      }
      if (i > 0 && c.line[at] == ' ') ++at;
      EXPECT_EQ(c.line.compare(at, text.size(), text), 0) << "line " << i << ": " << text;
      at += text.size();
    }
    EXPECT_EQ(at == c.line.size(), c.whole);
  }
  font_draw_text(0, 0, "~C0", 1, nullptr);
  bitmap16_free(&without);
}

TEST_F(Hud, CursorOverCharacters) {
  ASSERT_GE(scene_add_char(record(kNpc | 1, "Near", 1, 1299, 1000)), 0);
  ASSERT_GE(scene_add_char(record(kNpc | 2, "Far", 1, 1300, 1000)), 0);
  struct Case {
    const char* name;
    uint32_t id;
    void (*setup)();
    int32_t cursor;
  };
  const Case cases[] = {
      {"an NPC at 299 px", kNpc | 1, [] {}, 8},
      {"an NPC at 300 px", kNpc | 2, [] {}, 0},
      {"the near NPC with the bank open", kNpc | 1, [] { window_slots[WindowKind::Bank] = 30; }, 0},
      {"the near NPC as a party member", kNpc | 1, [] { scene_chars[0].flags |= SCENE_FLAG_PARTY_MEMBER; }, 0},
      {"the player itself", scene_test::kPlayerId, [] {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_slots_reset();
    scene_chars[0].flags = 0;
    set_mouse_cursor(3);
    c.setup();
    PICK_AREA = HIT_SCENE_CHAR;
    PICK_CHAR_INDEX = scene_find_char(c.id);
    input({.x = 400, .y = 300});
    hud_input();
    EXPECT_EQ(cursor(), c.cursor);
  }  // Over the ground: the item-use cursor in lock mode, else the plain one; in battle over the
  // panel the plain one, over the field the battle's own.
  PICK_AREA = HIT_GROUND;
  item_lock_mode = 1;
  hud_input();
  EXPECT_EQ(cursor(), 12);
  item_lock_mode = 0;
  hud_input();
  EXPECT_EQ(cursor(), 0);
  in_battle_flag = 1;
  set_mouse_cursor(3);
  PICK_AREA = HIT_BATTLE_PANEL;
  hud_input();
  EXPECT_EQ(cursor(), 0);
  PICK_AREA = HIT_GROUND;
  hud_input();
  EXPECT_EQ(call_log_count("battle_update_cursor"), 1);
}

// The built windows among the toggles: their slot shows the call.
struct RealWindow {
  const char* call;
  WindowKind kind;
  void (*toggle)();
  bool opens_in_battle = false;
};
const RealWindow* real_window(const char* call) {
  static const RealWindow k_windows[] = {{"guild_window_toggle", WindowKind::Guild, guild_window_toggle},
                                         {"attribute_window_toggle", WindowKind::Attributes, attribute_window_toggle},
                                         {"world_map_window_toggle", WindowKind::WorldMap, world_map_window_toggle},
                                         {"help_window_toggle", WindowKind::Help, help_window_toggle},
                                         {"chat_log_window_toggle", WindowKind::ChatLog, chat_log_window_toggle},
                                         {"item_toggle_pet_use_window", WindowKind::PetItemUse, item_toggle_pet_use_window},
                                         {"pet_window_toggle", WindowKind::Pet, pet_window_toggle},
                                         {"spell_list_window_toggle", WindowKind::SpellList, spell_list_window_toggle},
                                         {"mission_window_toggle", WindowKind::Missions, mission_window_toggle},
                                         {"settings_window_toggle", WindowKind::Settings, settings_window_toggle},
                                         {"friend_list_toggle", WindowKind::FriendList, friend_list_toggle},
                                         {"emote_picker_toggle", WindowKind::EmotePicker, emote_picker_toggle, true},
                                         {"system_menu_window_open", WindowKind::SystemMenu, window_close_all}};
  for (const RealWindow& w : k_windows)
    if (std::string(w.call) == call) return &w;
  return nullptr;
}

// Every bottom-bar and top-right button performs its action once, with its macro event.
TEST_F(Hud, BarAndTopButtons) {
  write_world_picture(dir);
  struct Case {
    int32_t id;
    const char* call;
    int32_t macro;  // -1 none
  };
  const Case cases[] = {
      {0, "item_toggle_bag_window", 4}, {1, "party_window_toggle", 5},   {5, "mission_window_toggle", -1},
      {6, "guild_window_toggle", 9},    {7, "settings_window_toggle", 8}, {8, "friend_list_toggle", 7},
      {9, "spell_list_window_toggle", -1}, {21, "chat_log_window_toggle", -1},
      {24, "emote_picker_toggle", -1},  {41, "world_map_window_toggle", -1},
      {43, "help_window_toggle", -1},   {44, "mall_toggle_window", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    mark_calls(hp().debugLines());
    const int32_t before = macroEvents();
    const MDA_BUTTON& b = button(c.id);
    PICK_AREA = c.id >= 40 ? HIT_TOP_RIGHT : HIT_BOTTOM_BAR;
    input({.x = b.left + 2, .y = b.top + 2, .event = HUD_EV_LEFT_RELEASE});
    hud_input();
    if (const RealWindow* w = real_window(c.call)) {
      // A built window: opened, then closed again for the next case.
      EXPECT_GE(window_slots[w->kind], 0);
      w->toggle();
    } else if (std::string(c.call) == "party_window_toggle") {
      EXPECT_EQ(PICK_MODE, PICK_PARTY_INVITE);  // no party: the invitation pick
      PICK_MODE = PICK_NONE;
    } else if (std::string(c.call) == "mall_toggle_window") {
      // The mall opens (asking for its goods) and is closed again.
      EXPECT_GE(window_slots[WindowKind::Mall], 0);
      mall_toggle_window();
    } else {
      EXPECT_EQ(calls_of(c.call), 1);
    }
    EXPECT_EQ(macroEvents() - before, c.macro < 0 ? 0 : 1);
    if (c.macro >= 0) {
      EXPECT_EQ(lastMacroEvent(), c.macro);
    }
  }
  // The scroll buttons move the chat panel's view one line up and down.
  for (const char* text : {"a", "b", "c"}) chat_log_add(7, 0, nullptr, text, 0);
  PICK_AREA = HIT_BOTTOM_BAR;
  input({.x = button(27).left + 2, .y = button(27).top + 2, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  EXPECT_EQ(chat_log.view, 2);
  input({.x = button(28).left + 2, .y = button(28).top + 2, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  EXPECT_EQ(chat_log.view, 3);
  // The mail button opens the mailbox while new mail waits, and uses its click up (standing, it
  // would close the mailbox again the next frame); the route switch asks the server.
  mail_new_waiting = 1;
  PICK_AREA = HIT_TOP_RIGHT;
  input({.x = button(46).left + 2, .y = button(46).top + 2, .event = HUD_EV_LEFT_RELEASE});
  input_on_mouse_message(plat::WM_LBUTTONUP, 0, (button(46).top + 2) << 16 | (button(46).left + 2));
  ASSERT_NE(input_get_event(), 0);
  hud_input();
  EXPECT_GE(window_slots[WindowKind::MailBox], 0);
  EXPECT_EQ(input_get_event(), 0);
  world->sends.clear();
  input({.x = button(45).left + 2, .y = button(45).top + 2, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x190004u);
  EXPECT_TRUE(world->sends[0].payload.empty());
}

TEST_F(Hud, PickModeButtonsAndRefusals) {
  struct Case {
    const char* name;
    int32_t id;
    void (*setup)();
    int32_t mode, cursor;
  };
  const Case cases[] = {
      {"attack", 2, [] {}, 2, 3},
      {"give", 3, [] {}, 3, 4},
      {"trade", 4, [] {}, 4, 5},
      {"trade with the own stall open", 4, [] { window_slots[WindowKind::OwnStall] = 40; }, -1, 0},
      {"give as a party member", 3, [] { scene_chars[0].flags = SCENE_FLAG_PARTY_MEMBER; }, -1, 0},
      {"attack in battle", 2, [] { in_battle_flag = 1; }, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_slots_reset();
    scene_chars[0].flags = 0;
    in_battle_flag = 0;
    PICK_MODE = -1;
    HUD_LAST_CLICK_ID = -1;
    set_mouse_cursor(0);
    c.setup();
    const MDA_BUTTON& b = button(c.id);
    PICK_AREA = HIT_BOTTOM_BAR;
    input({.x = b.left + 2, .y = b.top + 2, .event = HUD_EV_LEFT_RELEASE});
    hud_input();
    EXPECT_EQ(PICK_MODE, c.mode);
    if (c.mode >= 0) {
      EXPECT_EQ(cursor(), c.cursor);
    }
  }
}

TEST_F(Hud, ChatButtons) {
  const auto click = [](int32_t id) {
    const MDA_BUTTON& b = button(id);
    PICK_AREA = HIT_BOTTOM_BAR;
    input({.x = b.left + 2, .y = b.top + 2, .event = HUD_EV_LEFT_RELEASE});
    hud_input();
  };
  chat_panel_visible_lines = 21;
  click(26);
  EXPECT_EQ(chat_panel_visible_lines, 22);
  click(26);
  EXPECT_EQ(chat_panel_visible_lines, 3);
  click(20);
  EXPECT_EQ(chat_window_hidden, 1);
  // Shield and Add Friend name the whisper target, never the player.
  chat_input_state.target_id = 4321;
  world->sends.clear();
  click(22);
  click(23);
  ASSERT_EQ(world->sends.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(world->sends[i].id, 0x30017u);
    EXPECT_EQ(world->sends[i].arg, 4321);
    EXPECT_EQ(world->sends[i].payload, (std::vector<uint8_t>{uint8_t(i == 0 ? 2 : 0), 0, 0, 0}));
  }
  chat_input_state.target_id = static_cast<int32_t>(scene_test::kPlayerId);
  click(22);
  EXPECT_EQ(world->sends.size(), 2u);
}

TEST_F(Hud, PanelIconsAndRestores) {
  pet_table[0].id = 900;
  pet_state.active_index = 0;
  struct Case {
    int32_t x, y;
    uint8_t event;
    const char* call;
    uint32_t message;  // 0: none sent
  };
  const Case cases[] = {
      {20, 20, HUD_EV_LEFT_RELEASE, "attribute_window_toggle", 0},
      {70, 70, HUD_EV_LEFT_RELEASE, "pet_window_toggle", 0},
      {20, 20, HUD_EV_RIGHT_RELEASE, "item_toggle_bag_window", 0},
      {70, 70, HUD_EV_RIGHT_RELEASE, "item_toggle_pet_use_window", 0},
      {80, 25, HUD_EV_RIGHT_RELEASE, nullptr, 0xd0001},
      {80, 50, HUD_EV_RIGHT_RELEASE, nullptr, 0xd0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    mark_calls(hp().debugLines());
    world->sends.clear();
    PICK_AREA = HIT_LEFT_PANEL;
    input({.x = c.x, .y = c.y, .event = c.event});
    hud_input();
    if (const RealWindow* w = c.call ? real_window(c.call) : nullptr) {
      EXPECT_GE(window_slots[w->kind], 0);
      w->toggle();
    } else if (c.call) {
      EXPECT_EQ(calls_of(c.call), 1);
    }
    if (c.message) {
      ASSERT_EQ(world->sends.size(), 1u);
      EXPECT_EQ(world->sends[0].id, c.message);
    }
  }
  // A window over the panel keeps the clicks from it.
  window(0, 0, 120, 120);
  call_log_clear();
  input({.x = 20, .y = 20, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  EXPECT_EQ(window_slots[WindowKind::Attributes], -1);
}

TEST_F(Hud, BattleInputAndLog) {
  in_battle_flag = 1;
  mark_calls(hp().debugLines());
  // The bar's first eight buttons are dead in battle; the rest work.
  PICK_AREA = HIT_BOTTOM_BAR;
  const MDA_BUTTON& bag = button(0);
  input({.x = bag.left + 2, .y = bag.top + 2, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  EXPECT_EQ(calls_of("item_toggle_bag_window"), 0);
  const MDA_BUTTON& skills = button(9);
  input({.x = skills.left + 2, .y = skills.top + 2, .event = HUD_EV_LEFT_RELEASE});
  hud_input();
  EXPECT_GE(window_slots[WindowKind::SpellList], 0);
  // One log line per new position over the bar.
  for (int x : {100, 100, 101}) {
    input({.x = x, .y = 580, .event = HUD_EV_MOVE});
    hud_input();
  }
  EXPECT_EQ(logLines("mouse\t100\t580").size(), 1u);
  EXPECT_EQ(logLines("mouse\t101\t580").size(), 1u);
  // A right release on the ground switches the commanded side.
  battle_turn.player_turn = 1;
  PICK_AREA = HIT_GROUND;
  input({.x = 400, .y = 300, .event = HUD_EV_RIGHT_RELEASE});
  hud_input();
  EXPECT_EQ(battle_turn.player_turn, 0);
}

// A release stays in the input module until the next mouse message: with the pointer left still,
// each handler that acts on it acts once over the following frames, not once a frame.
TEST_F(Hud, StandingReleaseActsOnce) {
  struct Case {
    const char* name;
    void (*setup)();
    uint16_t area;
    int32_t x, y;
    uint32_t message;
    std::function<int32_t()> effect;  // what the handler changes
  };
  const auto sends = [this](uint32_t id) {
    int32_t n = 0;
    for (const auto& m : world->sends) n += m.id == id;
    return n;
  };
  const Case cases[] = {
      {"a left click on the ground walks", [] { scene_view_origin = {500, 700}; }, HIT_GROUND, 700, 500,
       plat::WM_LBUTTONUP, [&] { return sends(0x30001); }},
      {"a right click on the ground closes the front window",
       [] {
         for (int i = 0; i < 3; ++i) window(0, 0, 10, 10);
       },
       HIT_GROUND, 700, 500, plat::WM_RBUTTONUP, [] { return static_cast<int32_t>(window_list(0).size()); }},
      {"a bottom-bar button toggles its window", [] {}, HIT_BOTTOM_BAR, button(0).left + 2, button(0).top + 2,
       plat::WM_LBUTTONUP, [] { return calls_of("item_toggle_bag_window"); }},
      {"a top-right button asks the server", [] {}, HIT_TOP_RIGHT, button(45).left + 2, button(45).top + 2,
       plat::WM_LBUTTONUP, [&] { return sends(0x190004); }},
      {"a left-panel icon asks the server", [] {}, HIT_LEFT_PANEL, 80, 25, plat::WM_RBUTTONUP,
       [&] { return sends(0xd0001); }},
      {"a party icon shows the member's card",
       [] {
         party_tables.members[0].id = scene_test::kPlayerId;
         for (int k = 1; k < PARTY_MEMBERS; ++k) party_tables.members[k].id = PARTY_FREE_ID;
       },
       HIT_PARTY_FIRST, 20, 120, plat::WM_LBUTTONUP, [] { return chat_log_count(); }},
      {"in battle a right click on the ground switches the commanded side", [] { playerAndPet(1); }, HIT_GROUND, 400,
       300, plat::WM_RBUTTONUP, [] { return int32_t{battle_turn.player_turn}; }},
      {"in battle a left click on a unit targets it",
       [] {
         playerAndPet(1);
         unit(3, 77);
         PICK_CHAR_INDEX = 3;
       },
       HIT_SCENE_CHAR, 400, 300, plat::WM_LBUTTONUP, [] { return int32_t{battle_turn.player_turn}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    window_slots_reset();
    in_battle_flag = 0;
    battle_turn.player_turn = 1;
    HUD_LAST_CLICK_ID = -1;
    input_clear_key();
    mark_calls(hp().debugLines());
    world->sends.clear();
    c.setup();
    const int32_t before = c.effect();
    input_on_mouse_message(c.message, 0, c.y << 16 | c.x);
    int32_t after_first = 0;
    // Frames as the frame step samples them, past the walk throttle, with no further mouse message.
    for (int frame = 0; frame < 4; ++frame) {
      advance(300);
      PICK_AREA = c.area;
      input({.x = c.x, .y = c.y, .event = input_get_event_u8()});
      hud_input();
      if (frame == 0) after_first = c.effect();
    }
    EXPECT_NE(after_first, before) << "the release was not acted on";
    EXPECT_EQ(c.effect(), after_first) << "the standing release was acted on again";
    EXPECT_EQ(input_get_event(), 0);
  }
  in_battle_flag = 0;
  window_close_all();
}

// ---- hotkeys ----------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  FrameIn in;
  int32_t battle;
  const char* call;   // the operation called once, or null
  std::string args;   // its first call's arguments ("" to skip)
  bool used;
};

TEST_F(Hud, Hotkeys) {
  write_world_picture(dir);
  const KeyCase cases[] = {
      {"Alt+A in battle", {.scan = 'a', .alt = 1}, 1, "battle_select_command", "0,0,1", true},
      {"Alt+B guild", {.scan = 'b', .alt = 1}, 0, "guild_window_toggle", "", true},
      {"Alt+B in battle: nothing", {.scan = 'B', .alt = 1}, 1, "guild_window_toggle", "", true},
      {"Alt+C attributes", {.scan = 'c', .alt = 1}, 0, "attribute_window_toggle", "", true},
      {"Alt+D world map", {.scan = 'd', .alt = 1}, 0, "world_map_window_toggle", "", true},
      {"Alt+D in battle", {.scan = 'd', .alt = 1}, 1, "battle_select_command", "0,4,1", true},
      {"Alt+E bag", {.scan = 'e', .alt = 1}, 0, "item_toggle_bag_window", "", true},
      {"Alt+E in battle", {.scan = 'e', .alt = 1}, 1, "battle_select_command", "0,2,1", true},
      {"Alt+F friends", {.scan = 'f', .alt = 1}, 0, "friend_list_toggle", "", true},
      {"Alt+H help", {.scan = 'h', .alt = 1}, 0, "help_window_toggle", "", true},
      {"Alt+I emotes", {.scan = 'i', .alt = 1}, 1, "emote_picker_toggle", "", true},
      {"Alt+Q missions", {.scan = 'q', .alt = 1}, 0, "mission_window_toggle", "", true},
      {"Alt+Q in battle: auto", {.scan = 'q', .alt = 1}, 1, "battle_select_command", "0,9,1", true},
      {"Alt+R pet window", {.scan = 'r', .alt = 1}, 0, "pet_window_toggle", "", true},
      {"Alt+R in battle: the pet's 6", {.scan = 'r', .alt = 1}, 1, "battle_select_command", "1,6,1", true},
      {"Alt+S settings", {.scan = 's', .alt = 1}, 0, "settings_window_toggle", "", true},
      {"Alt+T party", {.scan = 't', .alt = 1}, 0, "party_window_toggle", "", true},
      {"Alt+T in battle", {.scan = 't', .alt = 1}, 1, "battle_select_command", "0,3,1", true},
      {"Alt+V spells", {.scan = 'v', .alt = 1}, 0, "spell_list_window_toggle", "", true},
      {"Alt+V in battle", {.scan = 'v', .alt = 1}, 1, "battle_select_command", "0,1,1", true},
      {"Alt+W in battle", {.scan = 'w', .alt = 1}, 1, "battle_select_command", "0,11,1", true},
      {"Alt+W on the map: unused", {.scan = 'w', .alt = 1}, 0, nullptr, "", false},
      {"Alt+Z in battle: pet 4, player 5", {.scan = 'z', .alt = 1}, 1, "battle_select_command", "1,4,1", true},
      {"Ctrl+A in battle", {.scan = 'a', .ctrl = 1}, 1, "battle_select_command", "1,0,1", true},
      {"Ctrl+W in battle", {.scan = 'w', .ctrl = 1}, 1, "battle_select_command", "1,12,1", true},
      {"Ctrl+A on the map: nothing", {.scan = 'a', .ctrl = 1}, 0, nullptr, "", false},
      {"Ctrl+S on the map: nothing", {.scan = 's', .ctrl = 1}, 0, nullptr, "", false},
      {"Escape opens the system menu", {.scan = 155}, 0, "system_menu_window_open", "", true},
      {"Escape in battle: nothing", {.scan = 155}, 1, nullptr, "", false},
      {"Enter without the reader: nothing", {.key = 13}, 0, nullptr, "", false},
      {"'H' in the scan byte is no Up", {.scan = 'H'}, 0, nullptr, "", false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (window_slots[WindowKind::Bag] >= 0) item_toggle_bag_window();  // each case on a clear screen
    mark_calls(hp().debugLines());
    playerAndPet(c.battle);
    input(c.in);
    EXPECT_EQ(hud_hotkeys(), c.used);
    if (c.call) {
      if (const RealWindow* w = real_window(c.call)) {
        EXPECT_EQ(window_slots[w->kind] >= 0, !c.battle || w->opens_in_battle);
        if (window_slots[w->kind] >= 0) w->toggle();
      } else if (std::string(c.call) == "party_window_toggle") {
        EXPECT_EQ(PICK_MODE, PICK_PARTY_INVITE);  // no party: the invitation pick
        PICK_MODE = PICK_NONE;
      } else {
        EXPECT_GE(calls_of(c.call), 1);
      }
      if (!c.args.empty()) {
        EXPECT_EQ(calls(c.call)[0], c.args);
      }
    }
    expectKeyBytes(c.in, c.used);
  }

  // Keys whose answer hangs on the screen's state: the area map's picture, the pick modes'
  // refusals, the party, the battle pet.
  const int32_t me = scene_find_char(scene_test::kPlayerId);
  ASSERT_GE(me, 0);
  const auto map_picture = [] { small_map.bitmap = bitmap16_create(SMALL_MAP_WIDTH, SMALL_MAP_HEIGHT); };
  const auto own_stall = [] { window_slots[WindowKind::OwnStall] = 40; };
  const auto party_member = [me] { scene_chars[me].flags = SCENE_FLAG_PARTY_MEMBER; };
  const auto area_map = [](bool open) {
    return [open] { EXPECT_EQ(window_slots[WindowKind::AreaMap] >= 0, open); };
  };
  const auto picking = [](int32_t mode, int32_t shape) {
    return [mode, shape] {
      EXPECT_EQ(PICK_MODE, mode);
      if (mode != PICK_NONE) {
        EXPECT_EQ(cursor(), shape);
      }
    };
  };
  const auto party_leaves = [this](size_t n) {
    return [this, n] {
      ASSERT_EQ(world->sends.size(), n);
      if (n) {
        EXPECT_EQ(world->sends[0].id, 0x30034u);
        EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(scene_test::kPlayerId));
      }
    };
  };
  struct StateCase {
    const char* name;
    FrameIn in;
    int32_t battle;
    std::function<void()> setup, check;
    bool used;
  };
  const StateCase state_cases[] = {
      {"Tab opens the area map", {.key = 9}, 0, map_picture, area_map(true), true},
      {"Tab with the area map open keeps it open", {.key = 9}, 0,
       [&] {
         map_picture();
         area_map_window_toggle();
       },
       area_map(true), true},
      {"Tab without a map picture: nothing", {.key = 9}, 0, nullptr, area_map(false), false},
      {"Tab in battle: nothing", {.key = 9}, 1, map_picture, area_map(false), false},
      {"Alt+A attack pick", {.scan = 'a', .alt = 1}, 0, nullptr, picking(PICK_ATTACK, 3), true},
      {"Alt+G give pick", {.scan = 'g', .alt = 1}, 0, nullptr, picking(PICK_GIVE, 4), true},
      {"Alt+X trade pick", {.scan = 'x', .alt = 1}, 0, nullptr, picking(PICK_TRADE, 5), true},
      {"Alt+A with the own stall open", {.scan = 'a', .alt = 1}, 0, own_stall, picking(PICK_NONE, 0), true},
      {"Alt+G with the own stall open", {.scan = 'g', .alt = 1}, 0, own_stall, picking(PICK_NONE, 0), true},
      {"Alt+X as a party member", {.scan = 'x', .alt = 1}, 0, party_member, picking(PICK_NONE, 0), true},
      {"Alt+A as a party member", {.scan = 'A', .alt = 1}, 0, party_member, picking(PICK_NONE, 0), true},
      {"Alt+G in battle: no pick", {.scan = 'g', .alt = 1}, 1, nullptr, picking(PICK_NONE, 0), true},
      {"Alt+X in battle: no pick", {.scan = 'x', .alt = 1}, 1, nullptr, picking(PICK_NONE, 0), true},
      {"Alt+L leaves the party", {.scan = 'l', .alt = 1}, 0, nullptr, party_leaves(1), true},
      {"Alt+L in battle: nothing sent", {.scan = 'L', .alt = 1}, 1, nullptr, party_leaves(0), true},
      {"F11 in battle: the display mode kept", {.key = 133}, 1, [] { scene_display.mode = 1; },
       [] { EXPECT_EQ(scene_display.mode, 1); }, false},
      {"Ctrl+S in battle: the pet's default spell", {.scan = 's', .ctrl = 1}, 1,
       [] {
         PET_DEFAULT_SPELL = 41;
         battle_commands.side[1].current.code = 3;
       },
       [] {
         EXPECT_EQ(battle_commands.side[1].current.code, 1);
         EXPECT_EQ(battle_commands.side[1].current.argument, 41);
         EXPECT_EQ(window_slots[WindowKind::Settings], -1);
       },
       true},
  };
  for (const StateCase& c : state_cases) {
    SCOPED_TRACE(c.name);
    playerAndPet(c.battle);
    PICK_MODE = PICK_NONE;
    set_mouse_cursor(0);
    scene_chars[me].flags = 0;
    world->sends.clear();
    if (c.setup) c.setup();
    input(c.in);
    EXPECT_EQ(hud_hotkeys(), c.used);
    c.check();
    expectKeyBytes(c.in, c.used);
    if (window_slots[WindowKind::AreaMap] >= 0) area_map_window_toggle();
    window_slots[WindowKind::OwnStall] = -1;
    bitmap16_free(&small_map.bitmap);
  }
  PICK_MODE = PICK_NONE;

  in_battle_flag = 1;
  input({.scan = 'q', .alt = 1});
  hud_hotkeys();
  EXPECT_EQ(battle_turn.auto_end_time, now() + 600000);

  // Enter with the reader open answers the shown message: its sender becomes the addressee, the
  // entry window opens and the reader's window goes at once (hotkeys run outside the window runs).
  in_battle_flag = 0;
  CHAT_LAST_MESSAGE& m = chat_msg_state.last_message;
  m.sender = 321;
  std::snprintf(m.name, sizeof m.name, "Writer");
  friend_details.id = 7;
  std::snprintf(friend_details.name, sizeof friend_details.name, "Someone");
  message_reader_open();
  const int32_t reader = window_slots[WindowKind::MessageReader];
  ASSERT_GE(reader, 0);
  input({.key = 13});
  EXPECT_TRUE(hud_hotkeys());
  EXPECT_EQ(friend_details.id, 321u);
  EXPECT_STREQ(friend_details.name, "Writer");
  EXPECT_GE(window_slots[WindowKind::MessageEntry], 0);
  EXPECT_EQ(window_slots[WindowKind::MessageReader], -1);
  int32_t rect[4];
  EXPECT_NE(window_get_rect(reader, rect, nullptr, 0), 0) << "the reader's window is still listed";
}

TEST_F(Hud, HotkeysChatAndScene) {
  chat_panel_visible_lines = 22;
  for (int i = 0; i < 3; ++i) {
    input({.scan = '+', .alt = 1});
    hud_hotkeys();
  }
  EXPECT_EQ(chat_panel_visible_lines, 23);
  chat_panel_visible_lines = 4;
  for (int i = 0; i < 3; ++i) {
    input({.scan = '_', .alt = 1});
    hud_hotkeys();
  }
  EXPECT_EQ(chat_panel_visible_lines, 3);
  chat_input_state.channel = 5;
  input({.scan = '.', .alt = 1});
  hud_hotkeys();
  EXPECT_EQ(chat_input_state.channel, 0);
  input({.scan = ',', .alt = 1});
  hud_hotkeys();
  EXPECT_EQ(chat_input_state.channel, 5);
  // F11 cycles the display mode 0, 1, 2.
  scene_display.mode = 0;
  for (int expect : {1, 2, 0}) {
    input({.key = 133});
    hud_hotkeys();
    EXPECT_EQ(scene_display.mode, expect);
  }
  // Up and Down browse the history, not while a composition runs.
  chat_line_history_add("first");
  chat_line_history_add("second");
  chat_line_history_browse_to_newest();
  input({.key = 72});
  EXPECT_TRUE(hud_hotkeys());
  char text[64] = {};
  chat_input_box.get_text(text, sizeof text);
  EXPECT_STREQ(text, "second");
  struct Browse {
    uint8_t key;
    bool composing;
    const char* text;  // the input box afterwards
  };
  const Browse steps[] = {
      {72, false, "first"},  {80, false, "second"},
      {72, true, "second"}, {80, true, "second"},  // the input method has the arrows
      {72, false, "first"},                        // and the history did not move meanwhile
  };
  for (const Browse& b : steps) {
    SCOPED_TRACE(std::to_string(b.key) + (b.composing ? " composing" : ""));
    ime_module_reset();
    if (b.composing) ime_on_start_composition(0, 0);
    ASSERT_EQ(ime_is_open() != 0, b.composing);
    input({.key = b.key});
    EXPECT_EQ(hud_hotkeys(), !b.composing);
    EXPECT_EQ(frame_input.key_code, b.composing ? b.key : 0);
    chat_input_box.get_text(text, sizeof text);
    EXPECT_STREQ(text, b.text);
  }
  ime_module_reset();
  // Alt+0 empties the chat log.
  for (const char* line : {"a", "b"}) chat_log_add(7, 0, nullptr, line, 0);
  ASSERT_GE(chat_log_count(), 2);
  input({.scan = '0', .alt = 1});
  EXPECT_TRUE(hud_hotkeys());
  EXPECT_EQ(chat_log_count(), 0);
}

TEST_F(Hud, F5PingsAtMostEvery30Seconds) {
  struct Step {
    uint32_t after;
    size_t sent;
  };
  const Step steps[] = {{0, 1}, {29999, 1}, {1, 2}};
  for (const Step& s : steps) {
    advance(s.after);
    input({.key = 63});
    hud_hotkeys();
    size_t pings = 0;
    for (const auto& m : world->sends) pings += m.id == 0x90001u;
    EXPECT_EQ(pings, s.sent) << s.after;
  }
}

// ---- quick-skill slots ---------------------------------------------------------------------------

TEST_F(Hud, QuickSlots) {
  skill_tables_reset();
  skill_tables.player[0] = 27u | (5u << 16);
  skill_tables.player[1] = 28u | (5u << 16);
  skill_tables.player_changed = 1;
  // The spell list open with nothing chosen: F3 assigns nothing.
  spell_list_window_toggle();
  ASSERT_GE(window_slots[WindowKind::SpellList], 0);
  const int32_t list_rect[4] = {400, 60, 400 + 362, 60 + 440};
  clickWindow(WindowKind::SpellList, list_rect, 350, 150);
  EXPECT_FALSE(quickKey(2));
  EXPECT_EQ(QUICK_SKILL_SLOTS[2].skill, QUICK_SKILL_NONE);
  // The second row chosen in the list: F3 takes that spell; a copy in another slot empties.
  clickWindow(WindowKind::SpellList, list_rect, 100, 113 + 17 + 4);
  ASSERT_EQ(SPELL_LIST_SELECTED, 28);
  QUICK_SKILL_SLOTS[8] = {QUICK_SKILL_OWNER_PLAYER, 28};
  EXPECT_TRUE(quickKey(2));
  EXPECT_EQ(QUICK_SKILL_SLOTS[2].owner, 0);
  EXPECT_EQ(QUICK_SKILL_SLOTS[2].skill, 28);
  EXPECT_EQ(QUICK_SKILL_SLOTS[8].skill, QUICK_SKILL_NONE);
  spell_list_window_toggle();
  ASSERT_LT(window_slots[WindowKind::SpellList], 0);
  // The pet skill panel of the shown pet, its third row chosen: F10 takes it for that pet.
  pet_table[0].id = 900;
  pet_current_index = 0;
  for (int i = 0; i < 3; ++i) skill_tables.pet[i] = static_cast<uint16_t>(38 + i);
  pet_skill_panel_toggle();
  ASSERT_GE(window_slots[WindowKind::PetSkills], 0);
  const int32_t panel_rect[4] = {100, 100, 380, 390};
  clickWindow(WindowKind::PetSkills, panel_rect, 239, 121);
  ASSERT_EQ(pet_skill_selected_id(), 40);
  EXPECT_TRUE(quickKey(9));
  EXPECT_EQ(QUICK_SKILL_SLOTS[9].owner, 900);
  EXPECT_EQ(QUICK_SKILL_SLOTS[9].skill, 40);
  pet_skill_panel_toggle();
  ASSERT_LT(window_slots[WindowKind::PetSkills], 0);
  pet_table[0].id = 0;
  pet_current_index = -1;

  // In battle, with the skills forgotten since: the player's skill is asked for and its slot empties.
  skill_tables_reset();
  in_battle_flag = 1;
  unit(0, 5001);
  battle_turn.player_slot = 0;
  EXPECT_TRUE(hud_quick_slot_key(2));
  EXPECT_EQ(calls("battle_player_has_skill"), (std::vector<std::string>{"28,0,0"}));
  EXPECT_EQ(QUICK_SKILL_SLOTS[2].skill, QUICK_SKILL_NONE);
  // A pet owner that is not the battle pet: nothing asked, slot kept.
  pet_table[0].id = 901;
  pet_state.active_index = 0;
  unit(1, 6001);
  battle_turn.pet_slot = 1;
  EXPECT_FALSE(hud_quick_slot_key(9));
  EXPECT_EQ(call_log_count("battle_pet_has_skill"), 0);
  EXPECT_EQ(QUICK_SKILL_SLOTS[9].skill, 40);
  // The battle pet, but standing on the enemy side: no pet either.
  pet_table[0].id = 900;
  battle_turn.pet_slot = 11;
  unit(11, 6001);
  EXPECT_FALSE(hud_quick_slot_key(9));
  EXPECT_EQ(call_log_count("battle_pet_has_skill"), 0);
  // On the player's side: asked, and emptied when the pet lacks it.
  battle_turn.pet_slot = 1;
  EXPECT_TRUE(hud_quick_slot_key(9));
  EXPECT_EQ(calls("battle_pet_has_skill"), (std::vector<std::string>{"40,0,0"}));
  EXPECT_EQ(QUICK_SKILL_SLOTS[9].owner, QUICK_SKILL_OWNER_NONE);
  // An empty slot does nothing.
  EXPECT_FALSE(hud_quick_slot_key(5));
}

// Alt+S commands the player's default spell as code 1, and the player is commanded.
TEST_F(Hud, DefaultSpellKeys) {
  in_battle_flag = 1;
  unit(0, 5001);
  unit(1, 5002);
  battle_turn.player_slot = 0;
  battle_turn.pet_slot = 1;
  battle_commands.side[0].current.code = 3;
  battle_commands.side[0].current.target = 77;
  CHAR_DEFAULT_SPELL = 28;
  PET_DEFAULT_SPELL = 41;
  input({.scan = 's', .alt = 1});
  hud_hotkeys();
  EXPECT_EQ(battle_commands.side[0].current.code, 1);
  EXPECT_EQ(battle_commands.side[0].current.argument, 28);
  EXPECT_EQ(battle_commands.side[0].current.target, 0u);  // a new code forgets the target
  EXPECT_EQ(battle_turn.player_turn, 1);
  input({.scan = 's', .ctrl = 1});
  hud_hotkeys();
  EXPECT_EQ(battle_commands.side[1].current.code, 1);
  EXPECT_EQ(battle_commands.side[1].current.argument, 41);
  EXPECT_EQ(battle_turn.player_turn, 0);
  EXPECT_EQ(window_slots[WindowKind::Settings], -1);
}

// ---- a whole frame --------------------------------------------------------------------------------

// The HUD of a map frame with a hovered button and its tooltip, two timed bonuses, ten notice
// lines, a hint box, a confirm box, a pop-up and the HP bar at a third, under the fake
// rasteriser, in the game main task's order. The picture is kept with VELDRA_TEST_DUMP.
TEST_F(Hud, Frame) {
  emote_fake::install_fake_emote();  // the hint box's text as solid spans
  hp().fakeClock().set(300600);  // the bonus seconds show in the second half
  player_record_set_u32(20, 120);
  player_record_set_u32(24, 40);
  timed_state_set(2, now(), 61000);
  timed_state_set(5, now(), 45000);
  for (int i = 0; i < NOTICE_LINE_COUNT; ++i) std::snprintf(notice_lines().lines[i], NOTICE_LINE_SIZE, "notice %d", i);
  notice_lines().count = NOTICE_LINE_COUNT;
  std::snprintf(map_record.title, sizeof map_record.title, "Demo Town");
  const MDA_BUTTON& help = button(43);
  const auto frame = [&] {
    bitmap16_fill(screen_back, 0);
    hitFill();
    input({.x = help.left + 3, .y = help.top + 3, .event = HUD_EV_MOVE});
    hud_draw_notice_lines();
    hud_draw(screen_back);
    window_lists_run(0);
    if (MODAL_BOX_HANDLER) {
      MODAL_BOX_HANDLER();
    } else {
      hud_input();
    }
    HINT_RECT hint{-300, 0, 0, 0};  // fresh each frame, left of the pointer
    hint_box_draw("A hint beside the mouse", &hint, 1, -1, 0);
    window_lists_run(1);
  };
  frame();
  EXPECT_EQ(HUD_HOVER_ID, 43);
  advance(1000);
  show_system_message("A pop-up", 0);
  confirm_box_open("Leave the game?", [] {}, [] {});
  frame();
  EXPECT_EQ(HUD_HOVER_ID, 43);
  EXPECT_EQ(PICK_AREA, HIT_TOP_RIGHT);
  EXPECT_EQ(MODAL_BOX_HANDLER, &confirm_box_handler) << "the box stays open without an answer";
  veldra_test::dumpPpm("hud-frame.ppm", screen_back);
  EXPECT_EQ(veldra_test::frame_hash(screen_back), 13485149294776723168ull);
}

// The script the HUD runs every frame cannot hold the frame: a runaway system\main_map.mda ends
// within its run's deadline with one log line and no box, and with the script made harmless again
// the next frame is drawn as with an empty script. The bound on the frame's CPU time is far above
// the deadline, for slow (sanitizer) builds; the wall clock is a looser bound still. Each holds
// for the cheaper of two frames, so that a stall of the machine's does not fail it.
TEST_F(Hud, RunawayFrameScriptLeavesTheFrameDrawn) {
  sys_log_open();
  ASSERT_EQ(macro_system_load(), 1);
  const auto frame = [&] {
    bitmap16_fill(screen_back, 0);
    hitFill();
    input({});
    hud_draw(screen_back);
    return veldra_test::frame_hash(screen_back);
  };
  dir.write("system/main_map.mda", "");
  macro_state_init();
  const uint64_t drawn = frame();

  std::vector<veldra_test::RunawayScript> cases(std::begin(veldra_test::kRunawayScripts),
                                                std::end(veldra_test::kRunawayScripts));
  cases.insert(cases.end(), std::begin(veldra_test::kRunawayHostScripts), std::end(veldra_test::kRunawayHostScripts));
  for (const veldra_test::RunawayScript& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("system/main_map.mda", c.text);
    macro_state_init();  // a fresh script state reads the file again
    std::filesystem::remove(dir.hostPath("error.txt"));
    const veldra_test::RunCost cost = veldra_test::cheaperOfTwo(frame);
    EXPECT_LT(cost.cpuNs, 250'000'000u);
    EXPECT_LT(cost.wall.count(), 2000);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
    const std::string log = errorTxt();
    const size_t at = log.find("macro system\\main_map.mda: ");
    ASSERT_NE(at, std::string::npos) << log.substr(0, 2000);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(c.line), std::string::npos) << line;
    EXPECT_EQ(log.find("macro system", at + line.size()), std::string::npos) << "one line for both frames";
    dir.write("system/main_map.mda", "");
    macro_state_init();
    EXPECT_EQ(frame(), drawn);
  }
}

}  // namespace
