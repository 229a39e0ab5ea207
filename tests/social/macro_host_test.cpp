// The host functions through the fake library: arguments, pushes, state effects and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "base/game/frame_input.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/log/log.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_services.h"
#include "social/macro/macro_host_args.h"
#include "social/macro/macro_state.h"
#include "tests/social/macro_fixture.h"
#include "tools/mdawriter/mdapack.h"
#include "world/battle/battle_command_state.h"
#include "world/battle/fight_units.h"

namespace {

using namespace macro_test;

// NaN and infinity check that non-finite script numbers convert to no integer at all.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using MacroHost = MacroTest;

// Conversion truncates toward zero, -1.9 to -1, saturates at the int32 limits and gives nullopt
// for NaN or either infinity.
TEST(MacroNumber, OneConversionForEveryNumber) {
  EXPECT_EQ(macro_number_to_int(-1.9), -1);
  EXPECT_EQ(macro_number_to_int(1.9), 1);
  EXPECT_EQ(macro_number_to_int(1e12), INT32_MAX);
  EXPECT_EQ(macro_number_to_int(-1e12), INT32_MIN);
  EXPECT_EQ(macro_number_to_int(kNaN), std::nullopt);
  EXPECT_EQ(macro_number_to_int(kInf), std::nullopt);
  EXPECT_EQ(macro_number_to_int(-kInf), std::nullopt);
}

// Each case runs its before step, calls the host by name, compares every number it pushed, then
// runs its after checks; an empty push list means the host pushed nothing.
TEST_F(MacroHost, Table) {
  struct Case {
    const char* what;
    const char* host;
    std::vector<MacroArg> args;
    std::function<void()> before;
    std::vector<double> pushes;
    std::function<void()> after;
  };
  // Slots are reset first so the window cases see only the slot a case opens.
  window_slots_reset();
  // For the state flags a wrong argument type pushes -1 but an index outside 0..62 pushes nothing;
  // int 100 instead pushes -1 and result 32 pushes nothing. A set-state value other than 1 clears
  // the flag, as 2 does for flag 5.
  const std::vector<Case> cases = {
      // Event flags 0..62.
      {"state: no argument", "marco_get_state_var", {}, nullptr, {-1}, nullptr},
      {"state: a string", "marco_get_state_var", {mstr("1")}, nullptr, {-1}, nullptr},
      {"state: NaN", "marco_get_state_var", {mnum(kNaN)}, nullptr, {-1}, nullptr},
      {"state: inf", "marco_get_state_var", {mnum(kInf)}, nullptr, {-1}, nullptr},
      {"state: -1", "marco_get_state_var", {mnum(-1)}, nullptr, {}, nullptr},
      {"state: -1.9 is -1", "marco_get_state_var", {mnum(-1.9)}, nullptr, {}, nullptr},
      {"state: 0 set", "marco_get_state_var", {mnum(0)}, [] { macro_state.flags[0] = 1; }, {1}, nullptr},
      {"state: 62.7 is 62", "marco_get_state_var", {mnum(62.7)}, nullptr, {0}, nullptr},
      {"state: 63", "marco_get_state_var", {mnum(63)}, nullptr, {}, nullptr},
      {"state: 1e12", "marco_get_state_var", {mnum(1e12)}, nullptr, {}, nullptr},
      {"set state: 62 to 1", "marco_set_state_var", {mnum(62), mnum(1)}, nullptr, {0},
       [] { EXPECT_EQ(macro_state.flags[62], 1); }},
      {"set state: 2 is not 1", "marco_set_state_var", {mnum(5), mnum(2)}, [] { macro_state.flags[5] = 1; }, {0},
       [] { EXPECT_EQ(macro_state.flags[5], 0); }},
      {"set state: 63", "marco_set_state_var", {mnum(63), mnum(1)}, nullptr, {-1}, nullptr},
      {"set state: -1", "marco_set_state_var", {mnum(-1), mnum(1)}, nullptr, {-1}, nullptr},
      {"set state: one argument", "marco_set_state_var", {mnum(1)}, nullptr, {-1}, nullptr},
      {"set state: value a string", "marco_set_state_var", {mnum(1), mstr("1")}, nullptr, {-1}, nullptr},
      // Integer variables 0..99.
      {"int: 0", "marco_get_int_var", {mnum(0)}, [] { macro_state.ints[0] = 17; }, {17}, nullptr},
      {"int: 99", "marco_get_int_var", {mnum(99)}, [] { macro_state.ints[99] = -5; }, {-5}, nullptr},
      {"int: 100", "marco_get_int_var", {mnum(100)}, nullptr, {-1}, nullptr},
      {"int: nil", "marco_get_int_var", {mnil()}, nullptr, {-1}, nullptr},
      {"set int: 99", "marco_set_int_var", {mnum(99), mnum(7)}, nullptr, {}, [] { EXPECT_EQ(macro_state.ints[99], 7); }},
      {"set int: saturating", "marco_set_int_var", {mnum(0), mnum(1e12)}, nullptr, {},
       [] { EXPECT_EQ(macro_state.ints[0], INT32_MAX); }},
      {"set int: NaN value", "marco_set_int_var", {mnum(1), mnum(kNaN)}, [] { macro_state.ints[1] = 3; }, {},
       [] { EXPECT_EQ(macro_state.ints[1], 3); }},
      {"set int: 100", "marco_set_int_var", {mnum(100), mnum(7)}, nullptr, {}, nullptr},
      // Result slots 0..31.
      {"set result: 31", "marco_set_exec_result", {mnum(31), mnum(4)}, nullptr, {},
       [] { EXPECT_EQ(macro_state.results[31], 4); }},
      {"set result: 32", "marco_set_exec_result", {mnum(32), mnum(4)}, nullptr, {}, nullptr},
      {"result: 0", "marco_get_exec_result", {mnum(0)}, [] { macro_state.results[0] = -8; }, {-8}, nullptr},
      {"result: 32", "marco_get_exec_result", {mnum(32)}, nullptr, {}, nullptr},
      {"result: a string", "marco_get_exec_result", {mstr("0")}, nullptr, {}, nullptr},
      // Keys.
      {"key: typed", "marco_get_key", {}, [] { frame_input.key_code = 'a'; }, {97}, nullptr},
      {"key: spell list open", "marco_get_key", {},
       [] {
         // With the spell list open a typed key is not reported, so the host pushes nothing.
         frame_input.key_code = 'a';
         window_slots[WindowKind::SpellList] = 12;
       },
       {}, [] { window_slots[WindowKind::SpellList] = -1; }},
      {"key: none", "marco_get_key", {}, nullptr, {}, nullptr},
      {"fast key: 0", "marco_get_fast_key", {}, [] { frame_input.scan_code = 0x30; }, {0}, nullptr},
      {"fast key: 9", "marco_get_fast_key", {}, [] { frame_input.scan_code = 0x39; }, {9}, nullptr},
      {"fast key: ':'", "marco_get_fast_key", {}, [] { frame_input.scan_code = 0x3A; }, {-1}, nullptr},
      {"fast key: none", "marco_get_fast_key", {}, nullptr, {-1}, nullptr},
      // Battle commands.
      {"fight: skill for the player", "marco_set_fight_command", {mstr("skill"), mnum(70000), mnum(0)},
       [] { in_battle_flag = 1; }, {},
       [] {
         // Id 70000 keeps its low 16 bits, 70000 & 0xFFFF = 4464, and side 0 fills the player's
         // command.
         EXPECT_EQ(battle_command_state.player_kind, BATTLE_KIND_SKILL);
         EXPECT_EQ(battle_command_state.player_id, 70000 & 0xFFFF);
         EXPECT_EQ(battle_command_state.last_side, 0);
       }},
      {"fight: item for the pet", "marco_set_fight_command", {mstr("item"), mnum(5), mnum(2)},
       [] { in_battle_flag = 1; }, {},
       [] {
         // Side 2 fills the pet's command and records last side 1.
         EXPECT_EQ(battle_command_state.pet_kind, BATTLE_KIND_ITEM);
         EXPECT_EQ(battle_command_state.pet_id, 5);
         EXPECT_EQ(battle_command_state.last_side, 1);
       }},
      {"fight: defence takes no id", "marco_set_fight_command", {mstr("defence"), mnum(9), mnum(0)},
       [] { in_battle_flag = 1; }, {},
       [] {
         // Defence stores id 0 whatever id was given.
         EXPECT_EQ(battle_command_state.player_kind, BATTLE_KIND_DEFENCE);
         EXPECT_EQ(battle_command_state.player_id, 0);
       }},
      {"fight: the pet cannot run", "marco_set_fight_command", {mstr("run"), mnum(0), mnum(1)},
       [] {
         // A run command for the pet is refused, so the pet's skill command stays.
         in_battle_flag = 1;
         battle_command_state.pet_kind = BATTLE_KIND_SKILL;
       },
       {}, [] { EXPECT_EQ(battle_command_state.pet_kind, BATTLE_KIND_SKILL); }},
      {"fight: words are case-sensitive", "marco_set_fight_command", {mstr("Attack"), mnum(0), mnum(0)},
       [] {
         // Only lowercase words match, so "Attack" leaves the earlier run command in place.
         in_battle_flag = 1;
         battle_command_state.player_kind = BATTLE_KIND_RUN;
       },
       {}, [] { EXPECT_EQ(battle_command_state.player_kind, BATTLE_KIND_RUN); }},
      {"fight: not in battle", "marco_set_fight_command", {mstr("attack"), mnum(0), mnum(0)},
       [] { battle_command_state.player_kind = BATTLE_KIND_RUN; }, {},
       [] { EXPECT_EQ(battle_command_state.player_kind, BATTLE_KIND_RUN); }},
      // Other files.
      {"exec", "marco_exec_file", {mstr("system\\other.mda")}, nullptr, {},
       [this] { EXPECT_EQ(macro->runs.back(), std::make_pair(std::string("system\\other.mda"), 0)); }},
      {"exec: a number", "marco_exec_file", {mnum(1)}, nullptr, {}, [this] { EXPECT_TRUE(macro->runs.empty()); }},
      // Item icons 0..1023.
      {"item button: 1024", "marco_get_button_item_result", {mnum(1024), mstr("x"), mnum(0), mnum(0), mnum(0)},
       nullptr, {-1}, nullptr},
      {"item button: -1", "marco_get_button_item_result", {mnum(-1), mstr("x"), mnum(0), mnum(0), mnum(0)}, nullptr,
       {-1}, nullptr},
      {"item button: four arguments", "marco_get_button_item_result", {mnum(0), mstr("x"), mnum(0), mnum(0)},
       nullptr, {-1}, nullptr},
      {"item button: 1023 outside", "marco_get_button_item_result",
       {mnum(1023), mstr("x"), mnum(100), mnum(100), mnum(1)}, [] { frame_input.event_code = 245; }, {0},
       [] { EXPECT_EQ(frame_input.event_code, 0); }},
      {"item button: clicked inside", "marco_get_button_item_result",
       {mnum(0), mstr("x"), mnum(100), mnum(100), mnum(0)},
       [] {
         // A 32-pixel icon at 100,100 spans 100..131, so 131 is inside; the click pushes 1 and the
         // event byte is cleared.
         frame_input.mouse_x = frame_input.mouse_y = 131;
         frame_input.event_code = 245;
       },
       {1}, [] { EXPECT_EQ(frame_input.event_code, 0); }},
      {"item button: on the edge is outside", "marco_get_button_item_result",
       {mnum(0), mstr("x"), mnum(100), mnum(100), mnum(0)},
       [] {
         // 132 lies one past the icon, so the click answers 0.
         frame_input.mouse_x = frame_input.mouse_y = 132;
         frame_input.event_code = 245;
       },
       {0}, nullptr},
      {"item button: hovered", "marco_get_button_item_result", {mnum(0), mstr("x"), mnum(100), mnum(100), mnum(0)},
       [] { frame_input.mouse_x = frame_input.mouse_y = 101; }, {}, nullptr},
      // The help box.
      {"help box: number is a string", "marco_show_message_text",
       {mstr("T"), mstr("x"), mstr("0"), mnum(10), mnum(10)}, nullptr, {-1}, nullptr},
      {"help box: shown", "marco_show_message_text", {mstr("T"), mstr("x"), mnum(0), mnum(10), mnum(10)}, nullptr,
       {0}, nullptr},
      {"help box: close clicked at the far corner", "marco_show_message_text",
       {mstr("T"), mstr("x"), mnum(0), mnum(10), mnum(10)},
       [] {
         // The close test at the box's far corner, 328 right and 28 down from its origin, answers
         // -1.
         frame_input.mouse_x = 10 + 328;
         frame_input.mouse_y = 10 + 28;
         frame_input.event_code = 245;
       },
       {-1}, nullptr},
      {"help box: a click beside the close test", "marco_show_message_text",
       {mstr("T"), mstr("x"), mnum(0), mnum(10), mnum(10)},
       [] {
         // One pixel further right on the top row is outside the close test, so the box answers 0.
         frame_input.mouse_x = 10 + 329;
         frame_input.mouse_y = 10;
         frame_input.event_code = 245;
       },
       {0}, nullptr},
      {"help box: coordinates near the limit", "marco_show_message_text",
       {mstr("T"), mstr("x"), mnum(0), mnum(1e12), mnum(-1e12)}, nullptr, {0}, nullptr},
      // The help panel.
      {"help panel: bad arguments", "marco_show_message_text_ext", {mstr("help.txt"), mnum(0), mnum(0), mnum(0)},
       nullptr, {-1}, nullptr},
      {"help panel: unreadable file", "marco_show_message_text_ext",
       {mstr("none.txt"), mnum(0), mnum(0), mnum(0), mnum(0)}, nullptr, {-1}, nullptr},
      {"help panel: missing section", "marco_show_message_text_ext",
       {mstr("help.txt"), mnum(-1), mnum(0), mnum(0), mnum(9)}, nullptr, {}, nullptr},
      {"help panel: unloadable panel file", "marco_show_message_text_ext",
       {mstr("help.txt"), mnum(-1), mnum(0), mnum(0), mnum(0)}, nullptr, {-1}, nullptr},
      // The icon button.
      {"icon button: text is a number", "marco_get_button_result", {mnum(1), mnum(0), mnum(0), mnum(0)}, nullptr,
       {-1}, nullptr},
      {"icon button: unloadable icon file", "marco_get_button_result", {mstr("x"), mnum(0), mnum(0), mnum(0)},
       nullptr, {}, nullptr},
      // Drawing pushes nothing, whatever the arguments.
      {"box", "marco_draw_box", {mnum(1), mnum(2), mnum(3), mnum(4), mnum(5), mnum(6)}, nullptr, {}, nullptr},
      {"box: huge", "marco_draw_box", {mnum(-1e12), mnum(0), mnum(1e12), mnum(1e12), mnum(5), mnum(6)}, nullptr, {},
       nullptr},
      {"text", "marco_draw_text", {mnum(1), mnum(2), mstr("t"), mnum(12), mnum(6)}, nullptr, {}, nullptr},
      {"icon", "marco_draw_icon", {mnum(1), mnum(2), mstr("none.mda"), mstr("MainCommand0")}, nullptr, {}, nullptr},
      {"hint", "marco_draw_hint_message",
       {mnum(0), mnum(0), mnum(10), mnum(10), mnum(0), mnum(0), mnum(200), mnum(80), mnum(0), mstr("hint")}, nullptr,
       {}, nullptr},
      // Window rectangles.
      {"window x: nothing running", "marco_get_window_x", {mnum(0)}, [] { window_slots[WindowKind::Attributes] = 10; },
       {9999}, [] { window_slots[WindowKind::Attributes] = -1; }},
      {"window y: which 2", "marco_get_window_y", {mnum(2)}, nullptr, {9999}, nullptr},
      {"window x len: no argument", "marco_get_window_x_len", {}, nullptr, {9999}, nullptr},
  };
  // help.txt has three sections split by lines starting with '*'; this fixture writes no panel
  // image, so section 0 answers -1, while the absent section 9 pushes nothing, being refused
  // before that load.
  dir.write("help.txt", "A\r\n*B\r\n*C\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    macro->runs.clear();
    // Frame input is zeroed and battle left before each case, so no case sees another's mouse, key
    // or battle state.
    frame_input = FRAME_INPUT{};
    in_battle_flag = 0;
    if (c.before) c.before();
    EXPECT_EQ(call(c.host, c.args), c.pushes);
    if (c.after) c.after();
  }
  in_battle_flag = 0;
}

// Argument 0 reads the Attributes slot and 1 the Pet slot; a closed slot answers 9999, an open one
// the running window's x, y, width and height as given to window_add.
TEST_F(MacroHost, WindowRectanglesComeFromTheRunningWindow) {
  window_slots_reset();
  const int32_t id = window_add(100, 120, 300, 340, nullptr, nullptr, 0, 0);
  window_current_id = id;
  const std::vector<std::pair<const char*, double>> rows = {{"marco_get_window_x", 100},
                                                            {"marco_get_window_y", 120},
                                                            {"marco_get_window_x_len", 300},
                                                            {"marco_get_window_y_len", 340}};
  for (int which : {0, 1}) {
    for (const auto& [host, value] : rows) {
      SCOPED_TRACE(host);
      window_slots[which == 0 ? WindowKind::Attributes : WindowKind::Pet] = -1;
      EXPECT_EQ(call(host, {mnum(which)}), std::vector<double>{9999});  // that window is closed
      window_slots[which == 0 ? WindowKind::Attributes : WindowKind::Pet] = id;
      EXPECT_EQ(call(host, {mnum(which)}), std::vector<double>{value});
    }
  }
  // The running window id goes back to -1 for later tests.
  window_current_id = -1;
}

// Drawing: pixels, the hit map and the texts queued for the renderer.
class MacroHostDraw : public MacroTest {
 protected:
  // Screen buffers and the hit map are made for each drawing test; TearDown frees the buffers.
  void SetUp() override {
    MacroTest::SetUp();
    ASSERT_EQ(screen_buffers_create(), 0);
    hit_map_create();
  }
  void TearDown() override {
    screen_buffers_free();
    MacroTest::TearDown();
  }
  // Reads the 16-bit back-buffer pixel at column x, row y.
  static uint16_t pixel(int x, int y) { return screen_back->rows[y][x]; }
  // Writes a one-step 342x390 image under the file name the help panel loads.
  void writePanelFile() {
    const std::string manifest =
        "image p fill=342x390:#406080 alpha=255 box=0,0 hot=0,0\ncommand MainCommand0\nstep p\n";
    const std::vector<uint8_t> b = mdaw::mda_build(mdaw::parse_manifest(manifest, "."));
    dir.write("system/c1meu005c.MDA", std::string(b.begin(), b.end()));
  }
};

// The screen is filled with 0x1234 and the hit map with ground so any drawn pixel or hit mark
// stands out.
TEST_F(MacroHostDraw, HelpBoxDrawsBoxHitMapAndAShortTextStillGetsARectangle) {
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) screen_back->rows[y][x] = 0x1234;
  hit_map_fill(HIT_GROUND);
  const std::string text(10, 'h');  // under 65 bytes: the plain height would be below 20
  EXPECT_EQ(call("marco_show_message_text", {mstr("Chat"), mstr(text), mnum(0), mnum(50), mnum(40)}),
            std::vector<double>{0});
  // lines = max(1, 160 / 260) = 1, height 90.
  EXPECT_NE(pixel(60, 60), 0x1234);
  // The 300-wide, 90-high box from 50,40 covers x 50..349 and y 40..129, so pixels at x 351 or y
  // 131 keep the fill.
  EXPECT_NE(pixel(349, 129), 0x1234);
  EXPECT_EQ(pixel(351, 60), 0x1234);
  EXPECT_EQ(pixel(60, 131), 0x1234);
  // The box's area is marked 0xFFFE on the hit map, and ground beyond it stays.
  EXPECT_EQ(hit_map_read(60, 60), 0xFFFE);
  EXPECT_EQ(hit_map_read(349, 129), 0xFFFE);
  EXPECT_EQ(hit_map_read(351, 60), HIT_GROUND);
  // The title is queued at x 50 + (300 - 64) / 2 = 168, y 60, 300 wide; the body at 70,100, 260
  // wide and 20 high.
  EXPECT_EQ(texts.lines, (std::vector<QueuedText>{{50 + (300 - 64) / 2, 60, 300, 20, "Chat"},
                                                   {70, 100, 260, 20, text}}));
  // A long text: lines = 16 x 130 / 260 = 8, height 160, text rectangle 60 high.
  texts.lines.clear();
  const std::string long_text(130, 'l');
  call("marco_show_message_text", {mstr(std::string(30, 't')), mstr(long_text), mnum(0), mnum(50), mnum(40)});
  ASSERT_EQ(texts.lines.size(), 2u);
  EXPECT_EQ(texts.lines[0].x, 50);  // a title wider than the box starts at its left edge
  EXPECT_EQ(texts.lines[1].h, 60);
  // Height 160 from y 40 ends at 199, so the hit mark covers row 199 but not 201.
  EXPECT_EQ(hit_map_read(60, 199), 0xFFFE);
  EXPECT_EQ(hit_map_read(60, 201), HIT_GROUND);
}

// Each section is queued at (130, 90, 280, 290) for a panel at 100,50, that is 30 right and 40
// down; the \r before a line break stays in the text, an absent section pushes nothing and a
// 3,000-byte line keeps 1,023 bytes.
TEST_F(MacroHostDraw, HelpPanelSections) {
  writePanelFile();
  struct Case {
    std::string file;
    int32_t section;
    std::vector<double> pushes;
    std::vector<std::string> drawn;
  } cases[] = {
      {"A\r\n*B\r\n*C\r\n", 0, {0}, {"A\r"}},
      {"A\r\n*B\r\n*C\r\n", 1, {0}, {"B\r"}},
      {"A\r\n*B\r\n*C\r\n", 2, {0}, {"C"}},
      {"A\r\n*B\r\n*C\r\n", 3, {}, {}},
      {"*", 0, {0}, {""}},
      {"*", 1, {0}, {""}},
      {"", 0, {0}, {""}},
      {"x", 0, {0}, {""}},
      {"x", 1, {}, {}},
      {std::string(3000, 'w') + "\r\n", 0, {0}, {std::string(1023, 'w')}},
  };
  // Each case writes its own numbered file, so no case reads another case's text.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "section " << c.section << " of " << c.file.substr(0, 20));
    const std::string name = "help" + std::to_string(n++) + ".txt";
    dir.write(name, c.file);
    texts.lines.clear();
    EXPECT_EQ(call("marco_show_message_text_ext", {mstr(name), mnum(-1), mnum(100), mnum(50), mnum(c.section)}),
              c.pushes);
    std::vector<std::string> drawn;
    for (const QueuedText& t : texts.lines) drawn.push_back(t.text);
    EXPECT_EQ(drawn, c.drawn);
    if (!drawn.empty()) {
      EXPECT_EQ(texts.lines[0], (QueuedText{130, 90, 280, 290, drawn[0]}));
    }
  }
  // The panel's hit mark reaches 341,389 from its origin, the last pixel of the 342x390 image.
  EXPECT_EQ(hit_map_read(100 + 341, 50 + 389), 0xFFFE);
}

// A right click inside answers -1, a click on the check box at offset 44,364 answers -1 and sends
// a mask, and hovering it or clicking one pixel right of it answers 0.
TEST_F(MacroHostDraw, HelpPanelMouse) {
  writePanelFile();
  dir.write("help.txt", "First\r\n*Second\r\n");
  struct Case {
    const char* what;
    int32_t x, y;
    uint8_t event;
    double push;
    bool reset;
  } cases[] = {
      {"outside", 500, 500, 245, 0, false},
      {"right click inside", 150, 100, 248, -1, false},
      {"click inside", 150, 100, 245, 0, false},
      {"check box hovered", 100 + 23, 50 + 343, 0, 0, false},
      {"check box clicked", 100 + 44, 50 + 364, 245, -1, true},
      {"beside the check box", 100 + 45, 50 + 364, 245, 0, false},
  };
  // Macros are turned on first; the check box case expects its reset to send exactly one mask.
  enable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->sends.clear();
    frame_input.mouse_x = c.x;
    frame_input.mouse_y = c.y;
    frame_input.event_code = c.event;
    EXPECT_EQ(call("marco_show_message_text_ext", {mstr("help.txt"), mnum(-1), mnum(100), mnum(50), mnum(0)}),
              std::vector<double>{c.push});
    EXPECT_EQ(maskSends(), c.reset ? 1u : 0u);
    // The test counts x <= 442 and y <= 440 as inside, where the panel eats the event byte;
    // outside the byte stays.
    const bool inside = c.x <= 442 && c.y <= 440;
    EXPECT_EQ(frame_input.event_code, inside ? 0 : c.event);
  }
  // After the check box click the mask is all ones, matching the eight 0xFF bytes a reset sends.
  EXPECT_EQ(macro_state.mask, ~0ull);
}

// Collects the texts handed to the media message-box hook; the test expects none.
std::vector<std::string> g_media_boxes;
void countMediaBox(const char* text) { g_media_boxes.push_back(text); }

// A script may name a new missing file every frame, or every call: no media load of a macro opens
// a modal box; each missing, foreign or broken file is logged once until the next game entry.
TEST_F(MacroHostDraw, MissingMediaIsLoggedOnceAndOpensNoBox) {
  dir.write("help.txt", "x\r\n");
  dir.write("system/plain.mda", std::string(64, 't'));  // a text, no media file
  // A media file's head with its frame table cut off: the head passes, the body fails.
  const std::vector<uint8_t> media = mdaw::mda_build(
      mdaw::parse_manifest("image p fill=8x8:#FF0000 alpha=255 box=0,0 hot=0,0\ncommand MainCommand0\nstep p\n", "."));
  dir.write("system/broken.mda", std::string(media.begin(), media.begin() + 44));
  g_media_boxes.clear();
  mda_set_message_box(countMediaBox);
  sys_log_open();
  // Each of 100 frames asks for the icon button and the help panel, whose image files are not
  // written, and draws four icons, one under a new name every frame.
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_EQ(call("marco_get_button_result", {mstr("b"), mnum(10), mnum(10), mnum(0)}), std::vector<double>{});
    EXPECT_EQ(call("marco_show_message_text_ext", {mstr("help.txt"), mnum(-1), mnum(0), mnum(0), mnum(0)}),
              std::vector<double>{-1});
    for (const std::string& name : {std::string("system\\none.mda"), "system\\none" + std::to_string(frame) + ".mda",
                                    std::string("system\\plain.mda"), std::string("system\\broken.mda")}) {
      call("marco_draw_icon", {mnum(0), mnum(0), mstr(name), mstr("MainCommand0")});
    }
  }
  EXPECT_EQ(g_media_boxes, std::vector<std::string>{});
  // Counts how many times a whole line, ended by CRLF, appears in the error log.
  const auto lines = [this](const std::string& line) {
    size_t n = 0;
    const std::string log = errorTxt(), whole = line + "\r\n";
    for (size_t at = log.find(whole); at != std::string::npos; at = log.find(whole, at + 1)) ++n;
    return n;
  };
  // After 100 attempts each, every missing name, none0 and none99 among them, is logged exactly
  // once.
  for (const char* name : {"MacroIcon.MDA", "c1meu005c.MDA", "none.mda", "none0.mda", "none99.mda", "plain.mda"}) {
    EXPECT_EQ(lines(std::string("macro: no system\\") + name), 1u) << name;
  }
  EXPECT_EQ(lines("macro: system\\broken.mda is not MDA file"), 1u);
  // A new game entry tries again, once.
  macro_state_init();
  ASSERT_EQ(macro->hosts.size(), 23u);
  for (int i = 0; i < 3; ++i) call("marco_get_button_result", {mstr("b"), mnum(10), mnum(10), mnum(0)});
  // Three more button calls after the new entry add one line, two in all.
  EXPECT_EQ(lines("macro: no system\\MacroIcon.MDA"), 2u);
  EXPECT_EQ(g_media_boxes, std::vector<std::string>{});
  mda_set_message_box(nullptr);
}

// Ten draws of one file add one table entry; a new name replaces that entry instead of adding one,
// and macro_state_init frees it.
TEST_F(MacroHostDraw, DrawIconKeepsOneFileAndReloadsOnlyOnANewName) {
  const std::string manifest =
      "image p fill=8x8:#FF0000 alpha=255 box=0,0 hot=0,0\ncommand MainCommand0\nstep p\n";
  const std::vector<uint8_t> b = mdaw::mda_build(mdaw::parse_manifest(manifest, "."));
  dir.write("system/a.mda", std::string(b.begin(), b.end()));
  dir.write("system/b.mda", std::string(b.begin(), b.end()));
  const int32_t before = mda_table.count;
  for (int i = 0; i < 10; ++i) call("marco_draw_icon", {mnum(5), mnum(5), mstr("system\\a.mda"), mstr("MainCommand0")});
  EXPECT_EQ(mda_table.count, before + 1);
  // The 8x8 image drawn at 5,5 covers pixel 6,6.
  EXPECT_NE(pixel(6, 6), 0);
  call("marco_draw_icon", {mnum(5), mnum(5), mstr("system\\b.mda"), mstr("MainCommand0")});
  EXPECT_EQ(mda_table.count, before + 1);  // a replaced, not added to
  macro_state_init();
  EXPECT_EQ(mda_table.count, before);
}

// Seven 32x32 steps with only step 6 white; a button at 99,99 spans 99..130, so 131 is outside.
// Hovering inside shows step 6 without a push; a click inside pushes 1.
TEST_F(MacroHostDraw, IconButtonShowsItsHighlightedStepAndAnswersAClick) {
  std::string manifest;
  for (int i = 0; i < 7; ++i) {
    manifest += "image s" + std::to_string(i) + " fill=32x32:#" + (i == 6 ? "FFFFFF" : "200000") +
                " alpha=255 box=0,0 hot=0,0\n";
  }
  manifest += "command MainCommand0\n";
  for (int i = 0; i < 7; ++i) manifest += "step s" + std::to_string(i) + "\n";
  const std::vector<uint8_t> b = mdaw::mda_build(mdaw::parse_manifest(manifest, "."));
  dir.write("system/MacroIcon.MDA", std::string(b.begin(), b.end()));
  struct Case {
    const char* what;
    int32_t mx, my;
    uint8_t event;
    double mode;
    std::vector<double> pushes;
    bool highlighted;
  } cases[] = {
      {"clicked inside", 100, 100, 245, 0, {1}, true},
      {"hovered inside", 130, 130, 0, 0, {}, true},
      {"on the edge", 131, 100, 245, 0, {0}, false},
      {"outside, mode 1", 10, 10, 245, 1, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pixel 110,110 is zeroed so each case's check sees only that case's draw.
    screen_back->rows[110][110] = 0;
    frame_input.mouse_x = c.mx;
    frame_input.mouse_y = c.my;
    frame_input.event_code = c.event;
    EXPECT_EQ(call("marco_get_button_result", {mstr(""), mnum(99), mnum(99), mnum(c.mode)}), c.pushes);
    const uint16_t p = pixel(110, 110);
    EXPECT_NE(p, 0);
    const bool white = (p & 0x1F) > 0x18;  // only step 6 has blue
    EXPECT_EQ(white, c.highlighted) << std::hex << p;
  }
}

TEST_F(MacroHostDraw, BoxBlendsOutlinesAndMarksTheHitMapClippedToTheScreen) {
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) screen_back->rows[y][x] = 0;
  hit_map_fill(HIT_GROUND);
  // Sizes of 1e12 from 790,590 are clipped to the screen's last pixel 799,599, and column 789
  // stays ground.
  call("marco_draw_box", {mnum(790), mnum(590), mnum(1e12), mnum(1e12), mnum(255), mnum(0x07E0)});
  EXPECT_EQ(hit_map_read(799, 599), 0xFFFE);
  EXPECT_EQ(hit_map_read(789, 599), HIT_GROUND);
  EXPECT_NE(pixel(799, 599), 0);
  // A zero width marks nothing on the hit map.
  call("marco_draw_box", {mnum(10), mnum(10), mnum(0), mnum(5), mnum(255), mnum(0x07E0)});
  EXPECT_EQ(hit_map_read(10, 10), HIT_GROUND);
  // A 20x5 box from 10,10 marks x 10..29 and y 10..14, so x 30 stays ground.
  call("marco_draw_box", {mnum(10), mnum(10), mnum(20), mnum(5), mnum(255), mnum(0x07E0)});
  EXPECT_EQ(hit_map_read(29, 14), 0xFFFE);
  EXPECT_EQ(hit_map_read(30, 14), HIT_GROUND);
}

}  // namespace
