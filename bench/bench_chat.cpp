// The chat figures: the in-game panel against drawing the same texts once, the chat window's
// update with ten new lines against laying every line out again, the chat link's dispatch against
// adding the same lines to the ring, and the ring's adds (no allocation once running).
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/windows/window_manager.h"
#include "bench/bench_ratio.h"
#include "bench/emote_renderer.h"
#include "core/settings/settings.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/bytes.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "social/windows/chat/chat_window.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/chat_panel.h"

// Every allocation of the program is counted, so that the ring's adds can show they make none.
// The replaced pair is malloc and free underneath, which GCC cannot see through at inlined calls.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
// Incremented by every call to the replaced operator new; atomic so any thread's allocations
// count, and read just before and after the timed million adds.
std::atomic<uint64_t> g_allocations{0};
}  // namespace
// Maps a zero-byte request to one byte so malloc still returns a usable pointer, and throws
// std::bad_alloc when malloc fails, as a replaced operator new must.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms release with free, matching the malloc in operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The panel's visible lines: the ring fill and the anchor's text list both use it, so the two
// figures draw the same number of lines.
constexpr int32_t kPanelLines = 23;

// A line of 162 bytes with colour codes, a picture and Chinese text.
std::string chat_text(int i) {
  // The colour-coded index makes each line differ; the result is then cut to the length fitLength
  // gives for the line buffer less its terminator.
  std::string s = "#Y" + std::to_string(i) + "#N " + bench_emote::announcement(200);
  s.resize(plat::cp936::fitLength(s, CHAT_LINE_TEXT_SIZE - 1));
  return s;
}

void setup() {
  // Runs once per process: installs the bench renderer and sets every chat channel setting to 1.
  static const bool ready = [] {
    emote_text = &bench_emote::renderer();
    for (int32_t& f : settings.chat_channels) f = 1;
    return true;
  }();
  (void)ready;
}

void fill_ring(int n) {
  // Starts from an empty ring, then adds n lines on channel 5 from sender 1002, "Bob".
  chat_log_reset();
  for (int i = 0; i < n; ++i) chat_log_add(5, 1002, "Bob", chat_text(i).c_str(), 0);
}

// ---- the in-game panel ----------------------------------------------------------------------------

void BM_ChatPanelDraw(benchmark::State& state) {
  setup();
  fill_ring(kPanelLines);
  // Removes any panel window already registered under this id before adding it again.
  window_remove(CHAT_PANEL_WINDOW_ID, 0);
  // Where the game opens it for 23 visible lines: 360 wide, from y 60 to 545.
  window_add_plain(0, 60, 360, 545, chat_panel_draw, chat_panel_hint, 0, CHAT_PANEL_WINDOW_ID);
  // One untimed draw first, so the timed loop does not include the cache's first fill.
  chat_panel_draw();  // the glyph cache warm
  for (auto _ : state) chat_panel_draw();
  window_remove(CHAT_PANEL_WINDOW_ID, 0);
}
BENCHMARK(BM_ChatPanelDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnchorDrawLines(benchmark::State& state) {
  setup();
  std::vector<std::string> texts;
  // The anchor's texts carry a name prefix in a colour code, drawn 20 pixels apart from y 60.
  for (int i = 0; i < kPanelLines; ++i) texts.push_back("#C00FFFFBob: #N" + chat_text(i));
  for (auto _ : state) {
    int32_t y = 60;
    for (const std::string& t : texts) {
      emote_text->emote_text_draw_line(40, y, 360, 60, t.c_str());
      y += 20;
    }
    // The flush is inside the loop, so each iteration pays for drawing what it queued.
    emote_text->emote_text_flush(0, 0, 1.0f, screen_back, 0);
  }
}
BENCHMARK(BM_AnchorDrawLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the chat window ----------------------------------------------------------------------------

bool chat_window_ready() {
  // Made once; if the chat window cannot be created, false is cached and every later call skips.
  static const bool made = [] {
    plat::WindowDesc main;
    main.titleCp936 = "main";
    // Creates a main window only when none exists yet.
    if (plat::get().windows().mainWindow() == plat::kNoWindow) plat::get().windows().create(main);
    // A small 24-bit background, written where the game folder keeps it.
    plat::ByteWriter w;
    const int32_t side = 32;
    const uint32_t stride = side * 3;
    w.u8('B');
    w.u8('M');
    w.u32(54 + stride * side);
    w.u32(0);
    w.u32(54);
    w.u32(40);
    w.i32(side);
    w.i32(side);
    w.u16(1);
    w.u16(24);
    // The info header's remaining 24 bytes (compression, image size, resolution and colour counts)
    // are all zero.
    w.zeros(24);
    for (uint32_t i = 0; i < stride * side; ++i) w.u8(static_cast<uint8_t>(i * 7));
    const auto dir = std::filesystem::temp_directory_path() / "veldra-bench-emote";
    bench_emote::write_file(dir / "system/chat/chat_back0.bmp", w.take());
    if (chat_window_create(0, 0) != 0) return false;
    chat_window_hidden = 0;
    chat_window_show(1);
    return true;
  }();
  return made;
}

void window_update(benchmark::State& state, bool lay_out_all) {
  setup();
  if (!chat_window_ready()) {
    state.SkipWithError("no chat window");
    return;
  }
  // The ring starts full, so every timed add arrives on a full ring.
  fill_ring(CHAT_LOG_LINES);
  int next = 0;
  for (auto _ : state) {
    // next keeps counting across iterations, so each iteration's ten lines are new texts.
    for (int k = 0; k < 10; ++k) chat_log_add(5, 1002, "Bob", chat_text(next++).c_str(), 0);
    if (lay_out_all)
      for (CHAT_PANE& p : chat_window_get().panes) p.count = 0;
    // Moves the frame clock 200 ms forward each iteration before the update runs.
    frame_input.frame_time += 200;
    chat_window_update();
  }
}
void BM_ChatWindowUpdate(benchmark::State& state) { window_update(state, false); }
void BM_AnchorChatWindowRelayout(benchmark::State& state) { window_update(state, true); }
BENCHMARK(BM_ChatWindowUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorChatWindowRelayout)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the chat link's dispatch -------------------------------------------------------------------

struct Message {
  uint32_t id;
  std::vector<uint8_t> payload;
  int32_t channel;
  std::string name, text;
};

// Layout: sender, an optional recipient 1001, one byte each for the name and text lengths, two
// zero bytes, the name, the text and a zero. For "Bob" and a 120-byte text without recipient:
// 4+1+1+2+3+120+1 = 132 bytes.
std::vector<uint8_t> form_a(uint32_t sender, const std::string& name, const std::string& text, bool recipient) {
  plat::ByteWriter w;
  w.u32(sender);
  if (recipient) w.u32(1001);
  w.u8(static_cast<uint8_t>(name.size()));
  w.u8(static_cast<uint8_t>(text.size()));
  w.zeros(2);
  w.bytes(name.data(), name.size());
  w.bytes(text.data(), text.size());
  w.u8(0);
  return w.take();
}

const std::vector<Message>& messages() {
  static const std::vector<Message> all = [] {
    std::vector<Message> m;
    // i % 4 rotates four message ids; the last sends the bare text. Each entry also keeps the
    // channel, name and text the anchor adds directly.
    for (int i = 0; i < 10000; ++i) {
      // Cut to 120 bytes so the text length fits its one-byte field.
      const std::string text = chat_text(i).substr(0, 120);
      switch (i % 4) {
        case 0: m.push_back({0x40082, form_a(1002, "Bob", text, false), 5, "Bob", text}); break;
        case 1: m.push_back({0x40084, form_a(1002, "Bob", text, true), 2, "Bob", text}); break;
        case 2: m.push_back({0x40092, form_a(7, "GM", text, false), 9, "GM", text}); break;
        default: m.push_back({0x40086, std::vector<uint8_t>(text.begin(), text.end()), 6, "", text}); break;
      }
    }
    return m;
  }();
  return all;
}

void BM_ChatMsgDispatch(benchmark::State& state) {
  setup();
  const auto& all = messages();
  for (auto _ : state) {
    // Each pass starts from an empty ring, as the anchor's does.
    chat_log_reset();
    for (const Message& m : all)
      chat_msg_dispatch(m.id, 0, m.payload.data(), static_cast<uint32_t>(m.payload.size()), true);
  }
}
BENCHMARK(BM_ChatMsgDispatch)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnchorChatLogAdd(benchmark::State& state) {
  setup();
  const auto& all = messages();
  for (auto _ : state) {
    chat_log_reset();
    // The same lines added straight to the ring, without any payload to read.
    for (const Message& m : all) chat_log_add(m.channel, 1002, m.name.c_str(), m.text.c_str(), 0);
  }
}
BENCHMARK(BM_AnchorChatLogAdd)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the ring's adds ----------------------------------------------------------------------------

void BM_ChatLogAddMillion(benchmark::State& state) {
  setup();
  const std::string text = chat_text(1);
  chat_log_reset();
  // One untimed add first, so any allocation on the ring's first use falls outside the count.
  chat_log_add(5, 1002, "Bob", text.c_str(), 0);
  uint64_t made = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations.load();
    for (int i = 0; i < 1000000; ++i) chat_log_add(i % 10, 1002, "Bob", text.c_str(), static_cast<uint32_t>(i));
    // Only the allocations made during the million adds are counted, summed over all iterations.
    made += g_allocations.load() - before;
  }
  state.counters["allocations"] = static_cast<double>(made);
  // The counter holds the lines added; kIsRate divides by the elapsed time and kInvert turns that
  // rate into time per line.
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Three fixed passes of a million lines each.
BENCHMARK(BM_ChatLogAddMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Each row names a measured benchmark and its anchor, with the label reported beside their
  // ratio.
  return bench_ratio::run(
      argc, argv,
      {{"BM_ChatPanelDraw/real_time", "BM_AnchorDrawLines/real_time", "panel over one draw of its texts, target <= 2.5", false},
       {"BM_ChatWindowUpdate/real_time", "BM_AnchorChatWindowRelayout/real_time",
        "window update over laying every line out, target <= 0.5", false},
       {"BM_ChatMsgDispatch/real_time", "BM_AnchorChatLogAdd/real_time", "dispatch over ring adds, target <= 2", false}});
}
