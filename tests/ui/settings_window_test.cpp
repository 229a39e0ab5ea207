// The settings window: every way out but OK restores the record, the music and the effects and
// writes nothing; OK keeps, applies and saves (with the macro reset first); the display switch only
// when the word and the engine differ; the volume's bounds; the unused spot and the tick's box.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/game/game_leave_mode.h"
#include "base/sound/music_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/settings/settings.h"
#include "engine/draw/draw.h"
#include "engine/engine_main/engine_state.h"
#include "social/macro/macro_state.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/settings_window.h"

namespace settings_window_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftHeld = 242, kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 215, kY = 110;  // the window's corner as the media places it

int g_display_switches = 0;

class SettingsWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    settings = settings_defaults();
    std::filesystem::remove(dir.hostPath(SETTINGS_FILE_NAME));
    g_display_switches = 0;
    draw_stub_hooks().apply_display_mode = [] { ++g_display_switches; };
    engine_state().display_mode = 1;  // windowed, as the defaults start
  }
  void TearDown() override {
    draw_stub_hooks().apply_display_mode = nullptr;
    GameScreenTest::TearDown();
  }
  static void open() {
    settings_window_toggle();
    ASSERT_GE(window_slots[WindowKind::Settings], 0);
    const int32_t r[4] = {kX, kY, kX + 370, kY + 380};
    window_set_rect(window_slots[WindowKind::Settings], r, 0, 0);
    at(1, 1, 0);  // a first frame makes it the front window
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event, .scan = scan});
    window_lists_run(0);
  }
  static void spot(int32_t i) {
    constexpr std::array<int32_t, 8> rows = {81, 111, 171, 201, 231, 261, 291, 321};
    at((i % 2 ? 187 : 17) + 5, rows[static_cast<size_t>(i / 2)] + 5, kLeftRelease);
  }
  bool saved() const { return dir.exists(SETTINGS_FILE_NAME); }
  int sent(uint32_t id) const {
    int n = 0;
    for (const auto& s : world->sends) n += s.id == id;
    return n;
  }
};

TEST_F(SettingsWindow, EveryWayOutButOkRestores) {
  struct Path {
    const char* name;
    std::function<void()> close;
  };
  const Path paths[] = {
      {"close button", [] { at(340, 40, kLeftRelease); }},
      {"escape", [] { at(300, 10, 0, 155); }},
      {"right click off the spots", [] { at(300, 10, kRightRelease); }},
      {"menu button", [] { at(290, 350, kLeftRelease); }},
      {"toggle", [] { settings_window_toggle(); }},
      {"window_close_all", [] { window_close_all(); }},
      {"window_close_topmost", [] { window_close_topmost(); }},
  };
  const SETTINGS_RECORD before = settings;
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    game_leave_mode = {0, GAME_LEAVE_NONE};
    open();
    spot(1);  // full screen
    spot(2);  // music off
    spot(3);  // effects off
    spot(5);
    spot(15);
    for (int i = 0; i < 3; ++i) at(150, 150, kLeftHeld);  // volume down, a step a frame
    EXPECT_EQ(settings.full_screen, 1);
    EXPECT_EQ(settings.music, 0);
    EXPECT_EQ(music_playing, 0u);
    EXPECT_EQ(settings.volume, 97);
    p.close();
    EXPECT_EQ(window_slots[WindowKind::Settings], -1);
    EXPECT_EQ(settings_encode(settings), settings_encode(before));
    EXPECT_EQ(music_playing, 1u) << "the music plays again";
    EXPECT_FALSE(saved());
    EXPECT_EQ(g_display_switches, 0);
  }
  // The menu button also asks the game for the system menu.
  open();
  at(290, 350, kLeftRelease);
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_SYSTEM_MENU);
}

// A close from outside sends the options only when the copy it puts back takes back some the
// servers may hold (a chat filter the channel menu sent while the window was open); the window's
// own ends always send them.
TEST_F(SettingsWindow, ACloseFromOutsideSendsOnlyOptionsItTakesBack) {
  const struct {
    const char* name;
    void (*close)();
    bool filter_sent;
    int sends;
  } cases[] = {
      {"every window, nothing sent meanwhile", [] { window_close_all(); }, false, 0},
      {"the front window, nothing sent meanwhile", [] { window_close_topmost(); }, false, 0},
      {"every window, a filter sent meanwhile", [] { window_close_all(); }, true, 1},
      {"the front window, a filter sent meanwhile", [] { window_close_topmost(); }, true, 1},
      {"its close button", [] { at(340, 40, kLeftRelease); }, false, 1},
      {"its toggle", [] { settings_window_toggle(); }, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    spot(3);  // effects off: not one of the options the servers get
    if (c.filter_sent) {
      settings.chat_channels[0] ^= 1;
      settings_apply();
    }
    world->sends.clear();
    c.close();
    EXPECT_EQ(window_slots[WindowKind::Settings], -1);
    EXPECT_EQ(sent(MSG_SETTINGS_OPTIONS), c.sends);
  }
}

TEST_F(SettingsWindow, OkKeepsAppliesAndSaves) {
  open();
  spot(6);
  world->sends.clear();
  at(50, 350, kLeftRelease);
  EXPECT_EQ(window_slots[WindowKind::Settings], -1);
  EXPECT_EQ(settings.player_option_1, 1);
  ASSERT_TRUE(saved());
  const std::string bytes = dir.read(SETTINGS_FILE_NAME);
  ASSERT_EQ(bytes.size(), SETTINGS_RECORD_SIZE);
  EXPECT_EQ(settings_decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).player_option_1, 1);
  EXPECT_EQ(sent(MSG_SETTINGS_OPTIONS), 1);
  EXPECT_EQ(sent(MACRO_MSG_MASK), 0);

  // With the macro reset tick (its box one pixel above spot 7): the mask goes out cleared.
  std::filesystem::remove(dir.hostPath(SETTINGS_FILE_NAME));
  macro_state.mask = ~0ull;
  open();
  at(190, 200, kLeftRelease);
  EXPECT_EQ(settings_window.macro_reset, 1);
  at(190, 221, kLeftRelease);  // spot 7 (y 201..221) only: inert, the tick stays
  EXPECT_EQ(settings_window.macro_reset, 1);
  world->sends.clear();
  at(50, 350, kLeftRelease);
  ASSERT_EQ(sent(MACRO_MSG_MASK), 1);
  for (const auto& s : world->sends) {
    if (s.id != MACRO_MSG_MASK) continue;
    EXPECT_EQ(s.arg, 0);
    EXPECT_EQ(s.payload, std::vector<uint8_t>(8, 0));
  }
  EXPECT_EQ(macro_state.mask, 0u);
  EXPECT_TRUE(saved());
  // A new opening clears the tick.
  open();
  EXPECT_EQ(settings_window.macro_reset, 0);
}

TEST_F(SettingsWindow, DisplaySwitchOnlyWhenTheWordAndTheEngineDiffer) {
  struct Case {
    int32_t spot, engine_mode, switches;
  };
  // The engine's word: 0 full screen, 1 a window.
  const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot * 10 + c.engine_mode);
    g_display_switches = 0;
    engine_state().display_mode = c.engine_mode;
    open();
    spot(c.spot);
    at(50, 350, kLeftRelease);
    EXPECT_EQ(g_display_switches, c.switches);
  }
}

TEST_F(SettingsWindow, VolumeBoundsAndOptionWords) {
  open();
  for (int i = 0; i < 3; ++i) at(290, 150, kLeftHeld);
  EXPECT_EQ(settings.volume, 100);
  settings.volume = 1;
  for (int i = 0; i < 3; ++i) at(150, 150, 244);
  EXPECT_EQ(settings.volume, 0);
  // A flip makes 0 into 1 and anything else into 0.
  settings.bubbles = 5;
  spot(9);
  EXPECT_EQ(settings.bubbles, 0);
  spot(9);
  EXPECT_EQ(settings.bubbles, 1);
  const SETTINGS_RECORD before = settings;
  spot(7);
  EXPECT_EQ(settings_encode(settings), settings_encode(before));
  EXPECT_EQ(settings_spot_at(17 + 20, 81), SPOT_WINDOWED);
  EXPECT_EQ(settings_spot_at(17 + 21, 81), -1);
}

}  // namespace settings_window_test
