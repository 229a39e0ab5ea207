// Fixture of the game-screen tests (HUD, picking, windows, boxes, auto fight, notices): the scene
// fixture's headless platform on its fake clock, the fake network with the world link, the
// start-up media packed from the manifests as mkgame writes them and loaded as the start-up's
// system-images step loads them, the screen bitmaps and the hit map in 565, and the frame's input
// scripted per frame. The game's probes and the sound record their calls (tests/support/call_log.h).
#pragma once
#include "tests/client/macro_event_watch.h"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/hit_map.h"
#include "client/game/task_system_init.h"
#include "core/settings/settings.h"
#include "graphics/bitmap/screen_buffers.h"
#include "tests/client/startup_media.h"
#include "tests/support/call_log.h"
#include "tests/support/recording_sound_module.h"
#include "tests/world/scene_fixture.h"
#include "tools/mkgame/mkgame.h"
#include "world/battle/fight_units.h"

namespace ui_test {

// One frame's input as the frame step leaves it in FRAME_INPUT.
struct FrameIn {
  int32_t x = 400, y = 300;               // raw mouse
  int32_t sx = -1, sy = -1;               // scaled mouse; -1: the raw position
  uint8_t event = 0;                      // input event code (241 left release, 244 left press, ...)
  uint8_t key = 0;                        // key-code byte
  uint8_t scan = 0;                       // scan-code byte
  uint8_t alt = 0, ctrl = 0;
};

// The key-code byte the keyboard gives beside a key's scan-code byte (the extended code): Escape
// 155 comes with 27, Enter 141 with 13, Tab 137 with 9. A window that read the wrong byte would
// pass a test that put the same code in both.
constexpr uint8_t keyCodeOf(uint8_t scan) {
  switch (scan) {
    case 155: return 27;
    case 141: return 13;
    case 137: return 9;
    default: return 0;
  }
}

class GameScreenTest : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    macro_events_watch();
    client_test::write_startup_media(dir);
    // One looks folder: the start-up's npc file joins the scene looks under "NPC".
    std::filesystem::rename(dir.hostPath("npc/npc136a.mda"), dir.hostPath("NPC/npc136a.mda"));
    std::filesystem::remove(dir.hostPath("npc"));
    for (const mkgame::GameFile& f : mkgame::cursorFiles()) dir.write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
    mouse_cursors_load();
    ASSERT_EQ(colour_control_init(), 0);
    ASSERT_NE(screen_back, nullptr);
    hit_map_create();
    ASSERT_EQ(system_images_load(), 0);
    hp().fakeClock().set(100000);
    frame_input = FRAME_INPUT{};
    frame_input.frame_time = now();
    frame_input.own_char_id = scene_test::kPlayerId;
    frame_input.own_scene_index = -1;
    settings.effects = 1;
    settings.volume = 100;
    call_log_clear();
  }

  // How many recorded sound calls name the file (its name as given, case ignored).
  static int sounds(const std::string& file) {
    int n = 0;
    const auto lower = [](std::string t) {
      for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t;
    };
    for (const LOGGED_CALL& c : call_log()) n += c.name == std::string("sound_play_voice_file") &&
                                                  lower(c.text).find(lower(file)) != std::string::npos;
    return n;
  }

  // The cursor shape shown (-1 none yet).
  static int32_t cursor() { return mouse_cursor_state.current; }

  static uint32_t now() { return plat::tier0::msTime(); }
  // The fake clock moves on and the frame time follows it.
  void advance(uint32_t ms) {
    hp().fakeClock().advance(ms);
    frame_input.frame_time = now();
  }
  // Writes one frame's input; the frame time is the clock's.
  static void input(const FrameIn& in) {
    frame_input.frame_time = now();
    frame_input.raw_mouse_x = in.x;
    frame_input.raw_mouse_y = in.y;
    frame_input.mouse_x = in.sx < 0 ? in.x : in.sx;
    frame_input.mouse_y = in.sy < 0 ? in.y : in.sy;
    frame_input.event_code = in.event;
    frame_input.key_code = in.key;
    frame_input.scan_code = in.scan;
    frame_input.alt_down = in.alt;
    frame_input.ctrl_down = in.ctrl;
  }

  // The hit map filled as the scene draw leaves it, then a rectangle of a value.
  static void hitFill(uint16_t value = HIT_GROUND) { hit_map_fill(value); }
  static void hitRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t value) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) screen_hit_map->rows[y][x] = value;
  }

  // A fight unit in use in the slot.
  static void unit(int32_t slot, uint32_t id) {
    fight_units[slot] = FIGHT_UNIT{};
    fight_units[slot].in_use = 1;
    fight_units[slot].id = id;
  }

  veldra_test::RecordingSoundModule sound_recorder;

  // The recorded calls of one operation, as "name a,b,c text" for readable failures.
  static std::vector<std::string> calls(const char* name) {
    std::vector<std::string> out;
    for (const LOGGED_CALL& c : call_log_named(name)) {
      out.push_back(std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c) +
                    (c.text.empty() ? "" : " " + c.text));
    }
    return out;
  }
};

}  // namespace ui_test
