// The twelve character and pet windows through their toggles and callbacks over server-shaped
// records: a player record, fourteen pet records (names without their NUL, any growth), the
// pets' details, the skill lists, the titles, the shown pet and the selected rows out of range.
// No input may fault.
//
// Input: the tables' block (kTableBytes), then 9 bytes a frame, at most kFrames frames: op, op
//   argument, raw x (u16), raw y (u16), event, scan byte, then Alt in bit 0 and the clock step
//   (x 8 ms) in bits 1-7.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/game/frame_input.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/state/title_table.h"
#include "base/windows/hit_map.h"
#include "base/windows/modal_box.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "fuzz/fuzz_sample_game.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/bytes.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "plat/tier0.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/spell_list.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int kFrames = 200;
constexpr size_t kFrameBytes = 9;
constexpr uint64_t kDrainsPerInput = 2000;
constexpr size_t kTableBytes = PLAYER_RECORD_SIZE + 3 * PET_RECORD_SIZE + 4 * PLAYER_SKILLS + 2 * PET_SKILLS +
                               2 * TITLE_RECORD_SIZE + 4 * PET_DETAIL_WORDS + 8;

using Toggle = void (*)();
constexpr Toggle kToggles[] = {attribute_window_toggle, title_window_toggle,     char_stat_grid_toggle,
                               pet_stat_grid_toggle,    pet_window_toggle,       pet_skill_panel_toggle,
                               pet_stars_window_toggle, skill_window_toggle,     pet_skill_window_toggle,
                               creature_window_toggle,  pet_command_menu_toggle, spell_list_window_toggle};
constexpr int kToggleCount = static_cast<int>(sizeof kToggles / sizeof kToggles[0]);

// The tables as a server could have filled them, from the block's bytes.
void fillTables(plat::ByteReader& r) {
  for (int i = 0; i < PLAYER_RECORD_WORDS; ++i) player_state.record[i] = r.u32("player");
  player_state.stat_refresh = 1;
  for (int slot = 0; slot < 3; ++slot) {
    // A whole record, its name unterminated when the bytes say so.
    plat::readFields(r, PET_RECORD_FIELDS, pet_table[slot], PET_RECORD_WALK);
  }
  for (int slot = 3; slot < PET_COUNT; ++slot) pet_table[slot] = pet_table[slot % 3];
  for (uint32_t& w : skill_tables.player) w = r.u32("skills");
  for (uint16_t& id : skill_tables.pet) id = r.u16("pet skills");
  for (int i = 0; i < 2; ++i) {
    TITLE_RECORD& t = title_table.records[i];
    r.copy(t.name, TITLE_NAME_SIZE, "title");
    r.copy(t.description, TITLE_DESCRIPTION_SIZE, "title");
    t.id = r.u16("title id");
  }
  for (int i = 0; i < PET_COUNT; ++i) {
    pet_state.details[i].valid = 1;
    for (uint32_t& w : pet_state.details[i].details) w = static_cast<uint32_t>(i) * 0x10001u;
  }
  for (uint32_t& w : pet_state.details[0].details) w = r.u32("details");
  const uint8_t flags = r.u8("flags");
  pet_state.loaded = flags & 1;
  skill_tables.player_changed = (flags >> 1) & 1;
  skill_tables.pet_changed = (flags >> 2) & 1;
  title_table.list_loaded = (flags >> 3) & 1;
  player_state.details_valid = (flags >> 4) & 1;
  pet_state.following[0] = (flags >> 5) & 1;
  pet_state.some_follows = (flags >> 6) & 1;
  pet_state.active_id = pet_table[r.u8("active") % 3].id;
  pet_current_index = static_cast<int8_t>(r.u8("shown"));
  PET_SKILL_SELECTED = static_cast<int8_t>(r.u8("skill row"));
  SPELL_LIST_SELECTED = static_cast<int16_t>(r.u16("spell"));
  player_state.stats_points = r.u8("points") * 0x01010101u;
  pet_slots_rebuild();
}

void setUnits(uint8_t arg) {
  in_battle_flag = arg & 1;
  for (int i = 0; i < FIGHT_UNITS; ++i) {
    fight_units[i] = FIGHT_UNIT{};
    fight_units[i].in_use = ((arg >> 1) + i) % 3 != 0;
    fight_units[i].id = 1001u + static_cast<uint32_t>(i);
    fight_units[i].mp = arg * 3;
    fight_units[i].type = static_cast<uint32_t>(i % 6);
    std::strcpy(fight_units[i].name, "Unit");
  }
  battle_turn.player_slot = (arg >> 2) % 22 - 1;
  battle_turn.pet_slot = (arg >> 3) % 22 - 1;
}

void applyOp(uint8_t op, uint8_t arg) {
  switch (op % 8) {
    case 1:
    case 2: kToggles[arg % kToggleCount](); break;
    case 3: pet_current_index = static_cast<int8_t>(arg); break;
    case 4: setUnits(arg); break;
    case 5: window_close_all(); break;
    case 6: pet_record_remove(pet_table[arg % PET_COUNT].id); break;
    case 7: PET_SKILL_SELECTED = static_cast<int8_t>(arg); break;
    default: break;
  }
}

void runFrame() {
  window_drag_update();
  window_lists_run(0);
  if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  window_lists_run(1);
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// The sample folder: the windows' art and the looks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::sampleGameSetUp("char-windows");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::HeadlessPlatform& hp = fuzz_support::sampleGameInput(kDrainsPerInput);
  int f = 0;
  if (size < kTableBytes) {
    fuzz_support::countFrames(f);
    return 0;
  }
  try {
    fuzz_support::loadSystemImages();
    hit_map_create();
    frame_input = FRAME_INPUT{};
    plat::ByteReader r(data, kTableBytes);
    fillTables(r);
    data += kTableBytes;
    size -= kTableBytes;
    for (; f < kFrames && size >= kFrameBytes; ++f, data += kFrameBytes, size -= kFrameBytes) {
      const uint8_t* b = data;
      applyOp(b[0], b[1]);
      frame_input.raw_mouse_x = frame_input.mouse_x = static_cast<int32_t>(u16(b + 2) % 1000) - 100;
      frame_input.raw_mouse_y = frame_input.mouse_y = static_cast<int32_t>(u16(b + 4) % 800) - 100;
      frame_input.event_code = b[6];
      frame_input.scan_code = b[7];
      frame_input.alt_down = b[8] & 1;
      hp.fakeClock().advance(8u * (b[8] >> 1));
      frame_input.frame_time = plat::tier0::msTime();
      runFrame();
    }
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  fuzz_support::countFrames(f);
  module_resets_run_all();
  hp.debugLines().clear();
  return 0;
}
