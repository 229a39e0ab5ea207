// The sample game's player looks, as the sample maker merges the create screen's commands with the
// scene's: every posture the scene shows draws the figure at every step of its frame track.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/scene_draw_fixture.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/mkgame.h"

namespace scene_test {
namespace {

std::string sampleLook(const std::string& path) {
  mdaw::MdaFile merged;
  bool found = false;
  for (const auto& media : {mkgame::frontEndMedia(), mkgame::sceneLookMedia()}) {
    for (const mkgame::MediaFile& m : media) {
      if (m.path != path) continue;
      merged = found ? mkgame::mergeMedia(merged, m.file) : m.file;
      found = true;
    }
  }
  const std::vector<uint8_t> bytes = mdaw::mda_build(merged);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(SceneDrawTest, SampleFiguresDrawAtEveryStep) {
  scene_media_run = scene_media_run_default;  // the real drawing
  dir.write("NPC/NPC000a.MDA", sampleLook("npc/NPC000a.MDA"));
  const int32_t p = addPlayer(1000, 1000, 0);
  ASSERT_GE(p, 0);
  scene_view_origin = {600, 700};
  // Standing, walking and running, without and with a class (which moves some commands up).
  for (uint8_t class_byte : {0, 1}) {
    scene_chars[p].class_byte = class_byte;
    for (int8_t posture : {0, 2, 3}) {
      for (int8_t d = 0; d < 8; ++d) {
        scene_chars[p].direction = d;
        scene_set_char_posture(p, posture == 0 ? 2 : 0);  // rebuilds the tracks on the change back
        scene_set_char_posture(p, posture);
        const uint32_t steps = scene_chars[p].tracks[d].step_count;
        ASSERT_GT(steps, 0u);
        for (uint32_t s = 0; s < steps; ++s) {
          SCOPED_TRACE("class " + std::to_string(class_byte) + " posture " + std::to_string(posture) + " direction " +
                       std::to_string(d) + " step " + std::to_string(s));
          scene_chars[p].tracks[d].step = s;
          bitmap16_fill(target, 0);
          scene_draw_char(p, target);
          int drawn = 0;
          for (int y = 200; y < 320; ++y)
            for (int x = 340; x < 460; ++x) drawn += target->rows[y][x] != 0;
          EXPECT_GT(drawn, 400);  // a figure, not nothing
        }
      }
    }
  }
}

}  // namespace
}  // namespace scene_test
