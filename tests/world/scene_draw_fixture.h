// Fixture of the scene drawing tests: the scene fixture with a recording media drawer, distinct
// system colours, the interface media the signs use, and an 800 x 600 target.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/game/system_media.h"
#include "base/windows/system_colours.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "tests/world/scene_fixture.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw.h"

namespace scene_test {

struct MediaCall {
  int32_t handle;
  std::string command;
  int32_t x, y;
  uint32_t flags;
  int32_t step;
  const uint8_t* palette;
};

class SceneDrawTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    calls().clear();
    results().clear();
    scene_media_run = recordCall;
    for (int i = 0; i < SYSTEM_COLOURS; ++i) system_colours[i] = static_cast<uint16_t>(0x1000 + i);
    for (const char* name : {"system/estate.mda", "system/glow.mda", "ani/skl001.mda"})
      dir.write(name, veldra_test::sceneLookBytes(12));
    ASSERT_EQ(system_media_load("system\\estate.mda"), 0);
    ASSERT_EQ(system_media_load("system\\glow.mda"), 0);
    ASSERT_EQ(system_media_load("ani\\skl001.mda"), 0);
    target = bitmap16_create(800, 600);
    ASSERT_NE(target, nullptr);
  }
  void TearDown() override {
    bitmap16_free(&target);
    system_media_free();
    scene_media_run = scene_media_run_default;
    SceneTest::TearDown();
  }

  static std::vector<MediaCall>& calls() {
    static std::vector<MediaCall> c;
    return c;
  }
  // What the recorder returns for a command name (1 when not set).
  static std::vector<std::pair<std::string, int32_t>>& results() {
    static std::vector<std::pair<std::string, int32_t>> r;
    return r;
  }
  static int32_t recordCall(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16*, uint32_t flags,
                        int32_t step, const uint8_t* palette) {
    calls().push_back({handle, command, x, y, flags, step, palette});
    for (const auto& [name, result] : results())
      if (name == command) return result;
    return 1;
  }
  // The calls made with that media handle.
  static std::vector<MediaCall> callsOf(int32_t handle) {
    std::vector<MediaCall> out;
    for (const MediaCall& c : calls())
      if (c.handle == handle) out.push_back(c);
    return out;
  }
  void writeSceneLookFile(int look, int commands, const std::vector<int>& steps = {}) {
    veldra_test::writeSceneLook(dir, look, commands, steps);
  }
  static int32_t media(const char* name) { return system_media_handle(name); }

  // A character of that kind placed at (x, y) near the player (who stands at 1000, 1000).
  static int32_t addChar(uint32_t id, const std::string& name, int32_t look, uint16_t x, uint16_t y) {
    EXPECT_GE(scene_add_char(SceneTest::record(id, name, look, x, y)), 0);
    return scene_find_char(id);
  }

  uint16_t pixel(int32_t x, int32_t y) const { return target->rows[y][x]; }
  // A solid text glyph's top-left corner at (x, y): its colour there, nothing left of it or above.
  ::testing::AssertionResult textAt(int32_t x, int32_t y, int32_t colour) const {
    const uint16_t want = system_colours[colour];
    if (pixel(x, y) != want || pixel(x - 1, y) == want || pixel(x, y - 1) == want)
      return ::testing::AssertionFailure() << "no text of colour " << colour << " starts at " << x << "," << y
                                           << " (pixel " << pixel(x, y) << ")";
    return ::testing::AssertionSuccess();
  }

  BITMAP16* target = nullptr;
};

}  // namespace scene_test
