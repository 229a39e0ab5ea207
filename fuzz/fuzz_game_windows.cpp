// The mission, nickname, text viewer, emote picker, friend list, message reader, system menu,
// channel menu, settings and server switch windows driven by random input over tables filled
// with fuzzer bytes: quest records (any range index, counts outside the tables, texts without a
// NUL), friend records, the last private message, server lines and their count, the settings
// words, the quest window's tab, scroll and selection. No input may fault, and at each frame's
// end every window slot is closed or names a live window.
//
// Input: 12 bytes a frame, at most kFrames frames:
//   op, op argument, raw x (u16), raw y (u16), event, scan byte, four bytes that seed the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/chat/friend_table.h"
#include "base/game/frame_input.h"
#include "base/handover/server_lines.h"
#include "base/state/quest_tables.h"
#include "base/windows/hit_map.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "fuzz/fuzz_sample_game.h"
#include "fuzz/fuzz_support.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/bytes.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "plat/tier0.h"
#include "social/chat_msg/chat_msg_state.h"
#include "tools/mkgame/mkgame.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/friend_list_window.h"
#include "ui/windows/nickname_window.h"
#include "ui/windows/server_switch_window.h"
#include "ui/windows/system_menu.h"

namespace {

constexpr int kFrames = 200;
constexpr size_t kFrameBytes = 12;
constexpr uint64_t kDrainsPerInput = 2000;

// A small generator for the tables, seeded from the frame's bytes.
struct Bytes {
  uint32_t state;
  uint8_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<uint8_t>(state >> 11);
  }
  void fill(void* p, size_t n) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = next();
  }
  int32_t word() {
    int32_t v = 0;
    fill(&v, sizeof v);
    return v;
  }
};

void (*const kToggles[])() = {mission_window_toggle,     nickname_window_toggle,   text_viewer_window_toggle,
                              emote_picker_toggle,       friend_list_toggle,       system_menu_window_open,
                              chat_channel_menu_toggle,  settings_window_toggle,   server_switch_window_toggle};
constexpr int kToggleCount = static_cast<int>(sizeof kToggles / sizeof kToggles[0]);

void fillQuests(Bytes& g, uint8_t arg) {
  QUEST_RECORD& r = quest_state.tables[arg & 1][(arg >> 1) % QUEST_RECORDS];
  g.fill(&r, sizeof r);
  // Small range indexes as often as wild ones: the table's rows and past them.
  if (arg & 0x80) r.range = static_cast<int32_t>(arg % 8) - 1;
  quest_state.counts[arg & 1] = static_cast<int32_t>(g.next() % 24) - 2;
  quest_state.tab = static_cast<int32_t>(g.next() % 4) - 1;
  quest_state.scroll = static_cast<int32_t>(g.next() % 30) - 4;
  quest_state.selected = static_cast<int32_t>(g.next() % 26) - 3;
  quest_state.list_loaded = g.next() & 1;
}

void fillFriends(Bytes& g, uint8_t arg) {
  uint8_t raw[FRIEND_RECORD_SIZE];
  g.fill(raw, sizeof raw);
  plat::ByteReader r(raw, sizeof raw);
  friend_table[arg % FRIEND_RECORDS] = friend_record_read(r);
  if (arg & 0x80) friend_display_rebuild();
  FRIEND_TAB = static_cast<int32_t>(g.next() % 5) - 1;
  friend_display[g.next() % FRIEND_KINDS].scroll = static_cast<int32_t>(g.next() % 120) - 10;
  chat_msg_state.message_pending = g.next() & 1;
  CALL_PENDING_COUNT = static_cast<int32_t>(g.next() % 4) - 1;
  g.fill(&chat_msg_state.last_message, sizeof chat_msg_state.last_message);
  g.fill(tip_state.text, sizeof tip_state.text);
}

void fillLines(Bytes& g, uint8_t arg) {
  uint8_t raw[plat::SERVER_LINE_RECORD_SIZE];
  g.fill(raw, sizeof raw);
  plat::ByteReader r(raw, sizeof raw);
  server_lines_store(arg % 16, plat::readServerLine(r), static_cast<int32_t>(g.next() % 20) - 2);
  if (g.next() & 1) server_switch.selected = static_cast<int32_t>(g.next() % 14) - 2;
}

void fillSettings(Bytes& g) {
  int32_t* words[] = {&settings.full_screen, &settings.music,   &settings.effects, &settings.volume,
                      &settings.bubbles,     &settings.record_play, &settings.last_server_id,
                      &settings.chat_channels[g.next() % SETTINGS_CHAT_CHANNELS]};
  *words[g.next() % (sizeof words / sizeof words[0])] = g.word() % 300;
}

void applyOp(uint8_t op, uint8_t arg, Bytes& g) {
  switch (op % 8) {
    case 1: kToggles[arg % kToggleCount](); break;
    case 2: fillQuests(g, arg); break;
    case 3: fillFriends(g, arg); break;
    case 4: fillLines(g, arg); break;
    case 5: fillSettings(g); break;
    case 6: arg & 1 ? window_close_all() : window_close_topmost(); break;
    default: break;
  }
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::sampleGameSetUp("game-windows");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::HeadlessPlatform& hp = fuzz_support::sampleGameInput(kDrainsPerInput);
  int f = 0;
  try {
    fuzz_support::loadSystemImages();
    hit_map_create();
    frame_input = FRAME_INPUT{};
    for (; f < kFrames && size >= kFrameBytes; ++f, data += kFrameBytes, size -= kFrameBytes) {
      const uint8_t* b = data;
      Bytes g{static_cast<uint32_t>(b[8] | b[9] << 8 | b[10] << 16 | b[11] << 24) | 1u};
      applyOp(b[0], b[1], g);
      frame_input.raw_mouse_x = frame_input.mouse_x = static_cast<int32_t>(u16(b + 2) % 1000) - 100;
      frame_input.raw_mouse_y = frame_input.mouse_y = static_cast<int32_t>(u16(b + 4) % 800) - 100;
      frame_input.event_code = b[6];
      frame_input.scan_code = b[7];
      hp.fakeClock().advance(16);
      frame_input.frame_time = plat::tier0::msTime();
      window_drag_update();
      window_lists_run(0);
      window_lists_run(1);
      fuzz_support::checkWindowSlots();
    }
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  fuzz_support::countFrames(f);
  module_resets_run_all();
  hp.debugLines().clear();
  return 0;
}
