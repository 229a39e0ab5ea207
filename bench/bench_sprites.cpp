// Sprite drawing and the frame-command lookups. img256_draw is measured in ns per drawn pixel
// beside the scalar per-pixel statement of its rule (the tests' reference) as the anchor; the
// game-screen mix and the interpreter's lookups in time per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/cpu/mmx.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/img256/sprite_state.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_services.h"
#include "graphics/primitives/gfx16.h"
#include "plat/headless.h"
#include "tests/graphics/img256_reference.h"
#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"
#include "graphics/img256/scene_masks.h"

namespace {

// A 64 x 96 figure: a soft-edged body, clear corners, 200 colours.
std::vector<uint8_t> figure(int seed, int w = 64, int h = 96) {
  // Seeding from the index makes each figure repeatable from run to run, while the 300 figures
  // still differ from one another.
  std::mt19937 rng(static_cast<uint32_t>(seed));
  mdaw::Picture p = mdaw::picture_fill(w, h, {0, 0, 0, 0});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // dx and dy map the pixel onto -1..1 about the centre, so d < 1 is the ellipse inscribed in
      // the w x h box; x = 0 on a 64-wide figure gives dx = -1 and d >= 1, so that corner stays
      // clear.
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0), d = dx * dx + dy * dy;
      if (d >= 1) continue;
      const auto c = static_cast<uint8_t>(rng() % 200);
      // The alpha is 255 inside, and 60..159 in the soft band where d lies between 0.8 and 1.
      p.at(x, y) = {c, static_cast<uint8_t>(c * 3), static_cast<uint8_t>(255 - c),
                    static_cast<uint8_t>(d > 0.8 ? 60 + rng() % 100 : 255)};
    }
  }
  mdaw::FrameGeometry g;
  // The hot spot sits at the bottom centre, four rows up; for 64 x 96 that is (32, 92).
  g.hot_x = static_cast<int16_t>(w / 2);
  g.hot_y = static_cast<int16_t>(h - 4);
  return mdaw::img256_encode(p, g);
}

// Holds the encoded bytes beside the views opened from them; the reference draw reads the bytes
// and img256_draw reads the views.
struct Frames {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<Img256Frame> views;
  // This is the sum of every walked run's length, and it is the divisor behind ns_per_pixel.
  uint64_t pixels = 0;  // run pixels of one pass over every frame
  explicit Frames(int n, int w = 64, int h = 96) {
    for (int i = 0; i < n; ++i) bytes.push_back(figure(i, w, h));
    // Sized once before opening, so the vector is not reallocated while the views are filled in.
    views.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      img256_open(bytes[i].data(), bytes[i].size(), &views[i]);
      img256_walk(views[i], [&](uint32_t, uint32_t, const uint8_t*, uint32_t n) { pixels += n; });
    }
  }
};

Frames& figures() {
  // Built on first use only, then shared by every benchmark that draws figures.
  static Frames f(300);
  return f;
}

BITMAP16* screen() {
  static BITMAP16* b = [] {
    // Filled once and never cleared, so each later draw lands on whatever earlier runs left.
    BITMAP16* s = bitmap16_create(800, 600);
    bitmap16_fill(s, 0x4208);
    return s;
  }();
  return b;
}

// 20 masks of 64 x 96 spread over the screen, bits alternating by column.
void masks_on() {
  // 8 bytes a row covers 64 columns at one bit each, for 96 rows; 0xCC is 11001100, so the bits
  // alternate in pairs of columns.
  static std::vector<uint8_t> bits(8 * 96, 0xCC);
  static std::vector<SCENE_MASK> records;
  static std::vector<int32_t> order;
  // The statics are filled on the first call only, so later calls hand scene_mask_list the same
  // storage again.
  if (records.empty()) {
    for (int i = 0; i < 20; ++i) {
      // The third and fourth fields step by 40 and 25 a mask, from 0,0 up to 760,475 for the
      // twentieth.
      records.push_back({64, 96, 40 * i, 25 * i, bits.data()});
      // Lists the records in reverse, from 19 down to 0.
      order.push_back(19 - i);
    }
  }
  // The list points into the statics above, which live for the whole program.
  scene_mask_list = {20, order.data(), records.data(), 20};
  sprite_draw_state.mask_test = 1;
  sprite_draw_state.mask_see_through = 1;
}

template <class Draw>
void draw_all(benchmark::State& state, Draw draw) {
  Frames& f = figures();
  BITMAP16* s = screen();
  // Each pass draws all 300 figures at fixed spots; x = 40 + (i*37)%720 stays in 40..759 and y in
  // 100..579, so i = 1 lands at (77, 153).
  for (auto _ : state) {
    // A scene clears the map each frame; left full, it would hide nearly every pixel.
    if (sprite_draw_state.occlusion_test) sprite_occlusion_clear();
    for (size_t i = 0; i < f.views.size(); ++i) {
      draw(static_cast<int32_t>(40 + (i * 37) % 720), static_cast<int32_t>(100 + (i * 53) % 480), i, s);
    }
    benchmark::ClobberMemory();
  }
  // kIsRate with kInvert turns pixels per second into time per pixel, over iterations times the
  // pixels of one pass.
  state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations() * f.pixels),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Mode 0 is plain, 1 tests and writes occlusion, and 2 turns on the 20 masks; both resets come
// first so that no mode carries into the next.
void setup_state(int mode) {
  sprite_draw_state_reset();
  scene_mask_list_reset();
  if (mode == 1) sprite_draw_state.occlusion_test = sprite_draw_state.occlusion_write = 1;
  if (mode == 2) masks_on();
}

void BM_Img256Draw(benchmark::State& state) {
  setup_state(static_cast<int>(state.range(0)));
  draw_all(state, [](int32_t x, int32_t y, size_t i, BITMAP16* s) { img256_draw(x, y, &figures().views[i], s); });
  // Restores the plain state for whichever benchmark runs next.
  setup_state(0);
}
BENCHMARK(BM_Img256Draw)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"flags"});

void BM_Img256DrawReference(benchmark::State& state) {
  setup_state(static_cast<int>(state.range(0)));
  // The reference works on the raw encoded bytes rather than on the opened view.
  draw_all(state, [](int32_t x, int32_t y, size_t i, BITMAP16* s) { gfxt::ref::draw(x, y, figures().bytes[i].data(), s); });
  setup_state(0);
}
BENCHMARK(BM_Img256DrawReference)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"flags"});

void BM_MaskHitTest20(benchmark::State& state) {
  masks_on();
  int32_t x = 0;
  for (auto _ : state) {
    // x % 800 and (x*7) % 600 walk the test point across the whole screen.
    benchmark::DoNotOptimize(mask_hit_test(x % 800, (x * 7) % 600));
    ++x;
  }
  // Drops the list that masks_on installed.
  scene_mask_list_reset();
}
BENCHMARK(BM_MaskHitTest20);

// One game-screen frame: 100 figures, 40 buttons and icons, four 800 x 40 panels, a full-screen blend.
void BM_GameScreenMix(benchmark::State& state) {
  setup_state(0);
  // Sets the 565 masks before mmx_fill_blend uses them.
  gfx16_set_mmx_masks(PIXEL_FORMAT_565);
  // Built once: 40 icons of 32 x 32 and four panels of 800 x 40.
  static Frames icons(40, 32, 32), panels(4, 800, 40);
  BITMAP16* s = screen();
  Frames& f = figures();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) img256_draw(40 + (i * 37) % 720, 100 + (i * 53) % 480, &f.views[static_cast<size_t>(i)], s);
    // Two rows of 20 icons: x = 20 + col*38 and y = 520 or 556.
    for (int i = 0; i < 40; ++i) img256_draw(20 + (i % 20) * 38, 520 + (i / 20) * 36, &icons.views[static_cast<size_t>(i)], s);
    // The panels are drawn at y = 36, 186, 336 and 486.
    for (int i = 0; i < 4; ++i) img256_draw(400, 36 + 150 * i, &panels.views[static_cast<size_t>(i)], s);
    mmx_fill_blend(0, 0, 800, 600, 0x0000, s, 64);  // what DRAW installs on x86-64
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameScreenMix)->Unit(benchmark::kMicrosecond);

// 100 entries of 20 commands and 60 frames; 500 calls a frame drawing off screen.
std::vector<int32_t>& loaded_table() {
  // Runs once: it writes npc.mda into a temporary game folder and then loads it 100 times.
  static std::vector<int32_t> ids = [] {
    const auto dir = std::filesystem::temp_directory_path() / "veldra-bench-sprites";
    std::filesystem::create_directories(dir);
    plat::HeadlessOptions o;
    o.gameDir = dir.string();
    o.watchdog = false;
    plat::installHeadless(o);
    mda_set_message_box([](const char*) {});
    // The message box and the sound player are stubbed, so loading and running show and play
    // nothing.
    mda_set_sound_player([](const uint8_t*, int32_t, int32_t) { return 0; });
    mdaw::MdaFile file;
    // One 8 x 8 grey frame is stored under 60 names.
    const std::vector<uint8_t> small = mdaw::img256_encode(mdaw::picture_fill(8, 8, {90, 90, 90, 255}), {});
    for (int i = 0; i < 60; ++i) file.frame("Frame" + std::to_string(i), small);
    for (int c = 0; c < 20; ++c) {
      file.command("MainCommand" + std::to_string(c));
      // Command c steps through frames 3c, 3c+1 and 3c+2 mod 60; command 19 takes 57..59.
      for (int s = 0; s < 3; ++s) file.step("frame" + std::to_string((c * 3 + s) % 60));
    }
    const std::vector<uint8_t> bytes = mdaw::mda_build(file);
    FILE* out = std::fopen((dir / "npc.mda").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::vector<int32_t> v;
    for (int i = 0; i < 100; ++i) {
      int32_t id = -1;
      // Each of the 100 loads pushes whatever id the call leaves, starting from -1.
      mda_load_file("NPC.mda", &id);
      v.push_back(id);
    }
    return v;
  }();
  return ids;
}

void BM_RunCommandLookups500(benchmark::State& state) {
  setup_state(0);
  std::vector<int32_t>& ids = loaded_table();
  BITMAP16* s = screen();
  // Built once, so the timed loop measures the lookups and not the string building.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int c = 0; c < 20; ++c) n.push_back("MainCommand" + std::to_string(c));
    return n;
  }();
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) {
      // i % 100 picks a table and i % 20 a command; the -9999 position puts the drawing off
      // screen.
      benchmark::DoNotOptimize(mda_run_command(ids[static_cast<size_t>(i % 100)], names[static_cast<size_t>(i % 20)].c_str(),
                                               -9999, -9999, s, 0x12, 0, 0, 0));
    }
  }
}
BENCHMARK(BM_RunCommandLookups500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Pairs each draw mode with the reference run under the same flags.
  return bench_ratio::run(
      argc, argv,
      {{"BM_Img256Draw/flags:0", "BM_Img256DrawReference/flags:0",
        "speed-up of the SSE2 draw over the scalar rule, flags off (want >= 2)", true},
       {"BM_Img256Draw/flags:1", "BM_Img256DrawReference/flags:1", "speed-up, occlusion test and write", true},
       {"BM_Img256Draw/flags:2", "BM_Img256DrawReference/flags:2", "speed-up, 20 masks", true}});
}
