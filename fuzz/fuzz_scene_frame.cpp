// Map file bytes and a tail of scene state -> ten frames of the scene and the weather: the map
// through the real loader, characters, a map effect slot, the display and debug switches and the
// view from the tail's 72 bytes; looks from a fixed set of media files. No input may fault, hang
// or write outside the screen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/state/debug_flags.h"
#include "base/windows/hit_map.h"
#include "fuzz/fuzz_support.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "jpeg/jcodec.h"
#include "plat/headless.h"
#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"
#include "world/map/map_data.h"
#include "world/map/map_load.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_effects.h"
#include "world/weather/weather.h"

namespace {

constexpr uint64_t kDrainsPerInput = 10000;
constexpr size_t kTail = 72;
constexpr int kLooks = 4;
constexpr int kChars = 8;
constexpr int kFrames = 10;

BITMAP16* screen = nullptr;

// Looks 0..3: 40 commands of 1 to 4 steps over frames of different sizes.
void writeLooks() {
  std::filesystem::create_directories(fuzz_support::gameDir() / "NPC");
  for (int look = 0; look < kLooks; ++look) {
    mdaw::MdaFile f;
    mdaw::FrameGeometry g;
    g.hot_x = static_cast<int16_t>(4 + 4 * look);
    g.hot_y = static_cast<int16_t>(20 + 10 * look);
    f.frame("f", mdaw::img256_encode(mdaw::picture_fill(8 + 8 * look, 24 + 12 * look, {90, 60, 200, 255}), g));
    for (int n = 0; n < 40; ++n) {
      f.command("MainCommand" + std::to_string(n));
      for (int s = 0; s <= (n + look) % 4; ++s) f.step("f");
    }
    const std::vector<uint8_t> bytes = mdaw::mda_build(f);
    char name[32];
    std::snprintf(name, sizeof name, "NPC/NPC%03da.MDA", look);
    fuzz_support::writeGameFile(name, bytes.data(), bytes.size());
  }
}

void setUp() {
  fuzz_support::installHeadlessGameDir("scene", fuzz_support::runLongOptions(kDrainsPerInput));
  jpeg_register_module();
  jpeg_set_frame_pixel_limit(int64_t(1) << 22);  // inputs stay fast: no frame over 4 Mpixels
  std::filesystem::create_directories(fuzz_support::gameDir() / "MAP");
  writeLooks();
  screen = bitmap16_create(800, 600);
  hit_map_create();
  std::atexit([] {
    scene_clear_chars();
    bitmap16_free(&screen);
    map_control_free();
    for (MAP_PAGE_SLOT& s : map_record.pages) bitmap16_free(&s.bitmap);
  });
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The tail: view x, y (u16 each), 7 debug bytes, display mode, NPC hiding, hovered index,
// character count, the effect slot's look, layer and position (u16 x, u16 y), then 8 characters
// of 6 bytes (u16 x, u16 y, kind and look, posture and direction).
void placeScene(const uint8_t* t) {
  scene_clear_chars();
  scene_view_origin = {u16(t), u16(t + 2)};
  for (int i = 0; i < DEBUG_FLAGS; ++i) debug_flags[i] = t[4 + i] & 1;
  scene_display = {1, t[12] & 1, t[11] % 4};
  const int count = t[14] % (kChars + 1);
  const uint8_t* c = t + 22;
  for (int i = 0; i < count; ++i, c += 6) {
    SCENE_CHAR_RECORD r{};
    const int kind = c[4] >> 6;
    r.id = (kind == 1 ? SCENE_ID_NPC_BIT : kind == 2 ? SCENE_ID_NPC_BIT | SCENE_ID_PET_BIT : 0u) + static_cast<uint32_t>(i + 1);
    std::snprintf(r.name, sizeof r.name, "C%d", i);
    std::snprintf(r.title, sizeof r.title, "%s", c[5] & 0x80 ? "T" : "");
    r.look = c[4] & 3;
    r.x = r.target_x = u16(c);
    r.y = r.target_y = u16(c + 2);
    r.posture = c[5] & 3;
    r.direction = (c[5] >> 2) & 7;
    r.status = c[5] & 0x60;
    r.class_byte = static_cast<uint8_t>(i % 4);
    r.icon = c[5] & 0x10 ? i : -1;
    if (i == 0) scene_player_id = r.id;
    scene_add_char(r);
  }
  scene_hover_index = t[13] < kChars ? t[13] : -1;
  SCENE_EFFECT& fx = scene_effects[0];
  char path[32];
  std::snprintf(path, sizeof path, "NPC\\NPC%03da.MDA", t[15] % kLooks);
  if (mda_load_file(path, &fx.handle) != 0) std::abort();  // the looks were written at the start
  fx.shown = 1;
  fx.layer = t[16] % 4;
  fx.loop = t[16] & 4;
  fx.free_when_done = t[16] & 8;
  fx.x = u16(t + 17);
  fx.y = u16(t + 19);
  fx.width = fx.height = t[21];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kTail || size > (4u << 20)) return 0;
  fuzz_support::grantDrains(kDrainsPerInput);
  plat::HeadlessPlatform& hp = *plat::headless();
  const uint8_t* tail = data + size - kTail;
  fuzz_support::writeGameFile("MAP/FUZZ.MAP", data, size - kTail);
  if (map_load_file("MAP\\FUZZ.MAP", u16(tail) + 400, u16(tail + 2) + 300) == 0) {
    placeScene(tail);
    weather_set(static_cast<int32_t>(tail[5] | (tail[6] << 8) | (tail[7] << 24)));
    for (int f = 0; f < kFrames; ++f) {
      scene_draw_frame(screen);
      weather_update();
      weather_draw(screen);
      hp.fakeClock().advance(40);
    }
  }
  mda_object_release(&scene_effects[0].handle);
  scene_effects_reset();
  scene_clear_chars();
  return 0;
}
