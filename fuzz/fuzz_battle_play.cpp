// Battle actions of every kind played to their end on the fake clock: the area kinds' scripts
// come from the input, the actions' heads and tails too, and any battle message may arrive while
// an action plays. No sanitizer report, every action answered, a state the next one can run on.
//
// Input: u16 length (below 4096) and that many bytes, written as skill 44's scripts for both sides; then steps,
// each a u8 selector: 0 a battle message as fuzz/fuzz_dispatch.h gives one; 1 an action
// (u8 kind pick, u8 actor slot, u8 target slot, u8 extra, u8 unit count, u8 hit count, u16 tail
// length and the tail) through the real 0xc0006 handler; 2 the pending action played; 3 an
// action queued for the next frame step of a playing one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/game/frame_input.h"
#include "fuzz/fuzz_battle_rows.h"
#include "fuzz/fuzz_dispatch.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/mda/mda.h"
#include "tests/support/battle_frames.h"
#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int8_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 103, 55};
constexpr uint8_t kSkills[] = {28, 44, 43, 1, 200};
constexpr uint64_t kDrainsPerInput = 4000000;  // 64 actions of a few hundred paced frames
constexpr uint16_t kMaxScript = 4096;  // about a hundred steps: each input stays quick


void writeMedia(const char* name, int commands) {
  mdaw::MdaFile f;
  f.frame("a", mdaw::img256_encode(mdaw::picture_fill(2, 2, {10, 20, 30, 255}), {}));
  f.frame("hit", {'x'});
  for (int c = 0; c < commands; ++c) f.command("MainCommand" + std::to_string(c)).step("a").step("attack 50").step("a");
  const std::vector<uint8_t> bytes = mdaw::mda_build(f);
  fuzz_support::writeGameFile(name, bytes.data(), bytes.size());
}

// The action's head from the input, its tail raw.
std::vector<uint8_t> action(plat::ByteReader& in) {
  const int8_t kind = kKinds[in.u8() % std::size(kKinds)];
  const uint8_t actor = in.u8() % FIGHT_UNITS, target = in.u8() % (FIGHT_UNITS + 1);
  const uint8_t extra = kSkills[in.u8() % std::size(kSkills)];
  const uint8_t units = in.u8(), hits = in.u8();
  const uint16_t tail = in.u16();
  plat::ByteWriter w;
  w.u32(static_cast<uint8_t>(kind));
  w.u32(fight_units[actor].id);
  w.u32(target < FIGHT_UNITS ? fight_units[target].id : 0);
  w.u32(extra);
  w.u32(static_cast<uint32_t>(units) | static_cast<uint32_t>(hits) << 8);
  w.u32(0);
  const auto bytes = in.bytes(std::min<size_t>(tail, in.remaining()));
  std::vector<uint8_t> out = w.take();
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

void send_action(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
  std::memcpy(block.get(), bytes.data(), bytes.size());
  net_dispatch_message(0xc0006, 0, block.get(), static_cast<uint32_t>(bytes.size()), false);
}

// Four units as a battle start makes them: Hero and its pet, two monsters.
void units() {
  const struct {
    int32_t slot;
    uint32_t id, type;
  } list[] = {{0, 1001, 1}, {1, 0x40000010, 6}, {10, 0x40000001, 2}, {12, 0x40000002, 2}};
  for (const auto& u : list) {
    BATTLE_UNIT_RECORD r{};
    r.in_use = 1;
    r.id = u.id;
    std::strcpy(r.name, "U");
    r.hp_max = r.hp = 100;
    r.look = 1;
    r.type = u.type;
    battle_create_unit(r, u.slot);
  }
  battle_turn.player_slot = 0;
  battle_turn.pet_slot = 1;
}

std::vector<uint8_t> queued;  // an action the next frame step delivers
bool frame(uint32_t wait_ms) {
  if (!queued.empty()) {
    const std::vector<uint8_t> a = std::move(queued);
    queued.clear();
    send_action(a);
  }
  return battle_play_frame_default(wait_ms);
}

// The ids the input's row indexes pick from, and the screen.
std::vector<uint32_t> rows;
BITMAP16* screen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The players pace their frames on the fake clock: a budget per input, no limit of fake time.
  fuzz_support::installHeadlessGameDir("battle_play", fuzz_support::runLongOptions(kDrainsPerInput));
  plat::test::setExitHandler(true);
  std::filesystem::create_directories(fuzz_support::gameDir() / "ani");
  std::filesystem::create_directories(fuzz_support::gameDir() / "NPC");
  writeMedia("ani/skl044a.mda", 2);
  writeMedia("ani/skl028.mda", 1);
  writeMedia("ani/skl001.mda", 1);
  writeMedia("ani/effect0.mda", 1);
  writeMedia("NPC/NPC001b.MDA", 36);
  rows = fuzz_battle_rows::ids();
  screen = bitmap16_create(800, 600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::grantDrains(kDrainsPerInput);
  frame_input.own_char_id = 1001;
  queued.clear();
  return fuzz_dispatch::runGuarded(data, size, [&](plat::ByteReader& in) {
    const uint16_t script = in.u16() % kMaxScript;
    const auto bytes = in.bytes(std::min<size_t>(script, in.remaining()));
    fuzz_support::writeGameFile("ani/skl044l.ani", bytes.data(), bytes.size());
    fuzz_support::writeGameFile("ani/skl044r.ani", bytes.data(), bytes.size());
    units();
    battle_play_frame = frame;
    for (int i = 0; i < fuzz_dispatch::kMaxMessages && !in.empty(); ++i) {
      switch (in.u8() % 4) {
        case 0: {
          const fuzz_dispatch::Message m = fuzz_dispatch::readMessage(in, rows);
          net_dispatch_message(m.id, m.arg, m.payload.block.get(), static_cast<uint32_t>(m.payload.length), false);
          break;
        }
        case 1: send_action(action(in)); break;
        case 2:
          battle_play_action(screen);
          veldra_test::battle_run_to_end();
          break;
        default: queued = action(in); break;
      }
    }
    battle_play_action(screen);
    veldra_test::battle_run_to_end();
    if (battle_turn.action_playing) std::abort();  // the playback always ends
  });
}
