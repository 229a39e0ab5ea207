// The speech bubbles of one frame: 50 bubbles, each bound to a speaker that moved since the last
// frame, dragged, pushed apart, framed and their texts queued for the emote renderer (target:
// under 100 us). The renderer draws the queue at its own flush, which is not measured here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/emote_renderer.h"
#include "engine/emote/emote_manager.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/img256/window_frame.h"
#include "plat/tier0.h"
#include "tools/mdawriter/img256_writer.h"
#include "world/battle/fight_units.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_frame.h"

namespace {

constexpr int32_t kSpeakers = CHAT_BUBBLES;
constexpr uint32_t kFirstId = 0x80000100u;

// The nine frame pieces, 8 x 8 each in its own colour.
void load_frame_pieces() {
  static std::vector<std::vector<uint8_t>> bytes;
  for (int i = 0; i < WINDOW_FRAME_PIECES; ++i) {
    bytes.push_back(mdaw::img256_encode(
        mdaw::picture_fill(8, 8, {static_cast<uint8_t>(20 * (i + 1)), 90, 60, 255}), {}));
    img256_open(bytes.back().data(), bytes.back().size(), &window_frame_images[i]);
  }
}

// Speakers on a row 40 pixels apart, each with a two-line bubble over it.
void fill_bubbles() {
  chat_bubbles_reset();
  scene_clear_chars();
  const uint32_t now = plat::tier0::msTime();
  for (int32_t i = 0; i < kSpeakers; ++i) {
    const int32_t at = scene_alloc_char();
    if (at < 0) return;
    SCENE_CHAR& c = scene_chars[at];
    c.id = kFirstId + static_cast<uint32_t>(i);
    c.kind = SCENE_KIND_NPC;
    c.x = static_cast<uint16_t>(100 + 40 * i);
    c.y = 300;
    const int32_t slot = speech_bubble_find_free_slot();
    CHAT_BUBBLE& b = chat_bubbles[slot];
    b.in_use = 1;
    b.x0 = c.x - 52;
    b.y0 = c.y - 110;
    b.x1 = b.x0 + 104;
    b.y1 = b.y0 + 52;
    b.expiry = now + 100000000u;
    std::snprintf(b.text, sizeof b.text, "#YSpeaker %d#N: the castle gates #47 open tonight", i);
    b.speaker_id = c.id;
    b.speaker_x = c.x;
    b.speaker_y = c.y;
  }
}

void BM_ChatBubbles50(benchmark::State& state) {
  emote_text = &bench_emote::renderer();
  load_frame_pieces();
  fill_bubbles();
  in_battle_flag = 0;
  scene_view_origin.x = 0;
  scene_view_origin.y = 0;
  int32_t shift = 1;
  for (auto _ : state) {
    for (int32_t i = 0; i < scene_chars.count; ++i) scene_chars[i].x = static_cast<uint16_t>(scene_chars[i].x + shift);
    shift = -shift;
    scene_draw_chat_bubbles(screen_back);
    state.PauseTiming();
    emote_text_manager()->frame_soft.clear();  // the flush's work, left to the renderer
    state.ResumeTiming();
  }
  int32_t shown = 0;
  while (shown < CHAT_BUBBLES && chat_bubble_order[shown] >= 0) ++shown;
  state.counters["bubbles"] = shown;
  scene_draw_chat_bubbles(screen_back);
  state.counters["texts"] = static_cast<double>(emote_text_manager()->frame_soft.requests.size());
  emote_text_manager()->frame_soft.clear();
}
BENCHMARK(BM_ChatBubbles50)->Unit(benchmark::kMicrosecond);

}  // namespace
