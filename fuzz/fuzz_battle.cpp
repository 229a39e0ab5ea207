// Sequences of the battle messages through the real dispatcher into the real battle state, mixed
// with command choices of any code and the battle's per-frame work (validation and hint lines,
// the countdown, the pending action and the frame into a memory bitmap): no sanitizer report and
// a state the next message can run on.
//
// Input: one byte per step: its low bit chooses a message (then as fuzz/fuzz_dispatch.h gives a
// message: form, row or id, argument, length, payload) or the frame work (then who, code and an
// open byte for battle_select_command).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/game/frame_input.h"
#include "fuzz/fuzz_battle_rows.h"
#include "fuzz/fuzz_dispatch.h"
#include "graphics/bitmap/bitmap16.h"
#include "tests/support/battle_frames.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

void step(plat::ByteReader& in, std::span<const uint32_t> rows, BITMAP16* screen) {
  const uint8_t kind = in.u8();
  if (kind & 1) {
    const fuzz_dispatch::Message m = fuzz_dispatch::readMessage(in, rows);
    net_dispatch_message(m.id, m.arg, m.payload.block.get(), static_cast<uint32_t>(m.payload.length), false);
    return;
  }
  // The player's unit as the entry finds it, so that the command phase has a side.
  battle_turn.player_slot = battle_find_unit(frame_input.own_char_id);
  battle_turn.pet_slot = battle_turn.player_slot >= 0 ? battle_turn.player_slot + 1 : -1;
  const uint8_t who = in.u8(), code = in.u8(), open = in.u8();
  battle_select_command(who & 1, code, open & 1);
  battle_draw_command_text();
  battle_update_command_countdown();
  battle_play_action(screen);
  veldra_test::battle_resume_to_end();
  battle_draw_frame(screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("battle");
    return fuzz_battle_rows::ids();
  }();
  static BITMAP16* screen = bitmap16_create(800, 600);
  frame_input.own_char_id = 1001;
  // Each action is cut at its first frame: this target is about the messages, and
  // fuzz_battle_play plays the actions whole.
  battle_play_frame = [](uint32_t) { return true; };
  return fuzz_dispatch::runGuarded(data, size, [&](plat::ByteReader& in) {
    for (int i = 0; i < fuzz_dispatch::kMaxMessages && !in.empty(); ++i) step(in, rows, screen);
  });
}
