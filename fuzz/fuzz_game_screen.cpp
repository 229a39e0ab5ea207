// Frames of the game screen through the real HUD, map picking, windows, boxes and auto fight:
// events, both key bytes and the modifiers at any position (off the screen too), hit values,
// characters that come and go, fight units, windows opened by a toggle and closed by their own
// input, confirm boxes whose answers open more boxes or close everything, the pick modes and
// auto fight. No input may fault, and at each frame's end every window slot is closed or names
// a live window.
//
// Input: 12 bytes a frame, at most kFrames frames:
//   op, op argument, raw x (u16), raw y (u16), event, key byte, scan byte, modifiers (bit 0 Alt,
//   bit 1 Ctrl), scaled offset (signed), clock step (x 16 ms).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/game/frame_input.h"
#include "base/windows/confirm_box.h"
#include "base/windows/hit_map.h"
#include "base/windows/modal_box.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "fuzz/fuzz_sample_game.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/scene_view_origin.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "plat/tier0.h"
#include "ui/game_leave/game_leave.h"
#include "ui/game_screen/game_screen_pick.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/hud/hud.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int kFrames = 300;
constexpr size_t kFrameBytes = 12;
constexpr uint32_t kPlayerId = 1001;
constexpr uint64_t kDrainsPerInput = 2000;

// The kinds the fuzzer opens, among them those the HUD and the close paths treat apart.
constexpr WindowKind kKinds[] = {WindowKind::Attributes, WindowKind::Bag,         WindowKind::Party,
                                 WindowKind::Trade,      WindowKind::OwnStall,    WindowKind::StallBrowse,
                                 WindowKind::Bank,       WindowKind::MessageEntry, WindowKind::AmountEntry,
                                 WindowKind::Gear,       WindowKind::Help,        WindowKind::SystemMenu};
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// The kind whose window's callback runs, or -1.
int kindOfCurrent() {
  for (int i = 0; i < kKindCount; ++i)
    if (window_current_id >= 0 && window_slots[kKinds[i]] == window_current_id) return i;
  return -1;
}

void fuzzWindowDraw() {}

// The contract's seven steps: a close control in the top-left 16 x 16, a drag from elsewhere.
void fuzzWindowInput() {
  WINDOW_RECT r;
  if (!window_input_begin(&r)) return;
  const int kind = kindOfCurrent();
  static constexpr WINDOW_HIT_RECT kClose[] = {{0, 0, 16, 16, 1}};
  const int32_t hit = window_hit({kClose}, frame_input.mouse_x - r.x0, frame_input.mouse_y - r.y0);
  const uint8_t ev = frame_input.event_code;
  if (kind >= 0 && ((ev == 245 && hit == 1) || (ev == 248 && hit < 0) || frame_input.scan_code == 155)) {
    window_close_self(kKinds[kind]);
  } else if (ev == 242 && hit < 0) {
    window_start_drag(r);
  }
  window_input_end();
}

void toggle(uint8_t arg) {
  const int32_t x = (arg & 0x0F) * 50 - 100, y = (arg >> 4) * 40 - 60;
  window_toggle(kKinds[arg % kKindCount], {x, y, x + 200, y + 150}, fuzzWindowDraw, fuzzWindowInput, 0,
                static_cast<uint8_t>(arg >> 7));
}

void openBox(uint8_t arg) {
  ConfirmCallback answer;
  switch (arg % 4) {
    case 1: answer = [] { confirm_box_open("Once more?", {}, {}); }; break;
    case 2: answer = [] { window_close_all(); }; break;
    case 3: answer = [] { scene_remove_char(kPlayerId + 1); }; break;
    default: break;
  }
  confirm_box_open("Are you sure?", arg & 4 ? answer : ConfirmCallback{}, arg & 8 ? answer : ConfirmCallback{});
}

void addChar(uint8_t arg) {
  SCENE_CHAR_RECORD r{};
  const uint32_t kind = arg % 3;
  r.id = (kind == 1 ? SCENE_ID_NPC_BIT : kind == 2 ? SCENE_ID_NPC_BIT | SCENE_ID_PET_BIT : 0u) + kPlayerId + 1 + (arg >> 5);
  r.x = r.target_x = static_cast<uint16_t>(200 + (arg & 0x1F) * 20);
  r.y = r.target_y = static_cast<uint16_t>(200 + (arg >> 2) * 3);
  r.status = arg & 0x29u;
  r.look = kind == 0 ? arg % 8 : kind == 1 ? 101 : 120;  // looks the sample folder has
  r.icon = -1;
  scene_add_char(r);
}

void setUnits(uint8_t arg) {
  in_battle_flag = arg & 1;
  for (int i = 0; i < FIGHT_UNITS; ++i) {
    fight_units[i] = FIGHT_UNIT{};
    fight_units[i].in_use = ((arg >> 1) + i) % 3 != 0;
    fight_units[i].id = kPlayerId + static_cast<uint32_t>(i);
    fight_units[i].hp = fight_units[i].hp_max = 100;
    fight_units[i].flags = i % 5 == 0 ? 0x80000u : 0u;
  }
  battle_turn.player_slot = (arg >> 2) % 21 - 1;
  battle_turn.pet_slot = (arg >> 3) % 21 - 1;
}

void startAutoFight(uint8_t arg) {
  AUTO_FIGHT_STATE = AUTO_FIGHT_ASKED;
  auto_fight_data.object_id = 0x80000123u;
  auto_fight_data.bout = arg % 4;
  auto_fight_data.pre = static_cast<uint16_t>((arg * 7) | ((arg * 13) << 8));
  CHAR_DEFAULT_SPELL = arg & 1 ? 28 : -1;
}

void leave(uint8_t arg) {
  switch (arg % 3) {
    case 0: window_close_all(); break;
    case 1: window_close_topmost(); break;
    default: game_on_close_request(); break;
  }
}

constexpr int32_t kPickModes[] = {-1, 1, 2, 3, 4, 90};

void applyOp(uint8_t op, uint8_t arg) {
  switch (op % 10) {
    case 1: toggle(arg); break;
    case 2: addChar(arg); break;
    case 3: scene_remove_char(kPlayerId + 1 + (arg % 8)); break;
    case 4: openBox(arg); break;
    case 5: setUnits(arg); break;
    case 6: startAutoFight(arg); break;
    case 7: PICK_MODE = kPickModes[arg % 6]; break;
    case 8: leave(arg); break;
    case 9: hit_map_write_on(static_cast<uint16_t>(arg < 0xF0 ? arg % 24 : 0xFF00 | arg)); hit_map_write_off(); break;
    default: break;
  }
}

// The scene's (or battle's) share of the hit map: ground, then each character or unit's box.
void fillHitMap(uint8_t arg) {
  hit_map_fill(HIT_GROUND);
  if (!screen_hit_map) return;
  const auto box = [](int32_t x, int32_t y, uint16_t value) {
    for (int32_t yy = y - 40; yy < y; ++yy)
      for (int32_t xx = x - 10; xx < x + 10; ++xx)
        if (xx >= 0 && yy >= 0 && xx < HIT_MAP_WIDTH && yy < HIT_MAP_HEIGHT) screen_hit_map->rows[yy][xx] = value;
  };
  if (in_battle_flag) {
    for (int i = 0; i < FIGHT_UNITS; ++i) box(100 + (i % 10) * 60, i < 10 ? 450 : 200, static_cast<uint16_t>(i));
  } else {
    for (int32_t i = 0; i < scene_chars.count; ++i)
      box(scene_chars[i].x - scene_view_origin.x, scene_chars[i].y - scene_view_origin.y, static_cast<uint16_t>(i));
  }
  // A stale value past the table's end.
  if (arg & 0x80) box(arg * 3, 300, static_cast<uint16_t>(arg));
}

void runFrame() {
  window_drag_update();
  if (in_battle_flag) {
    hud_draw(screen_back);
    hud_update_notices();
    window_lists_run(0);
    hud_input();
    window_lists_run(1);
  } else if (PICK_MODE >= 0) {
    game_screen_pick_update();
  } else {
    hud_draw_notice_lines();
    hud_draw(screen_back);
    hud_update_notices();
    window_lists_run(0);
    if (MODAL_BOX_HANDLER) {
      MODAL_BOX_HANDLER();
    } else {
      hud_input();
    }
    window_drag_update();
    window_lists_run(1);
  }
  if (AUTO_FIGHT_STATE > 0) auto_fight_step();
}

void startInput() {
  fuzz_support::loadSystemImages();
  hit_map_create();
  map_record.display.cell_width = 100;
  map_record.display.cell_height = 150;
  map_record.display.map_width = 1600;
  map_record.map_height = 1200;
  map_record.cells_across = 16;
  map_record.cells_down = 8;
  map_record.cells.assign(16 * 8, 0);
  scene_player_id = kPlayerId;
  SCENE_CHAR_RECORD p{};
  p.id = kPlayerId;
  p.x = p.target_x = 400;
  p.y = p.target_y = 300;
  p.icon = -1;
  scene_add_char(p);
  frame_input = FRAME_INPUT{};
  frame_input.own_char_id = kPlayerId;
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// The sample folder: the windows' art and the looks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::sampleGameSetUp("game-screen");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::HeadlessPlatform& hp = fuzz_support::sampleGameInput(kDrainsPerInput);
  int f = 0;
  try {
    startInput();
    for (; f < kFrames && size >= kFrameBytes; ++f, data += kFrameBytes, size -= kFrameBytes) {
      const uint8_t* b = data;
      applyOp(b[0], b[1]);
      const int32_t x = static_cast<int32_t>(u16(b + 2) % 1200) - 200, y = static_cast<int32_t>(u16(b + 4) % 900) - 150;
      frame_input.raw_mouse_x = x;
      frame_input.raw_mouse_y = y;
      frame_input.mouse_x = x + static_cast<int8_t>(b[10]);
      frame_input.mouse_y = y + static_cast<int8_t>(b[10]) / 2;
      frame_input.event_code = b[6];
      frame_input.key_code = b[7];
      frame_input.scan_code = b[8];
      frame_input.alt_down = b[9] & 1;
      frame_input.ctrl_down = (b[9] >> 1) & 1;
      hp.fakeClock().advance(16u * b[11]);
      frame_input.frame_time = plat::tier0::msTime();
      fillHitMap(b[1]);
      runFrame();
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
