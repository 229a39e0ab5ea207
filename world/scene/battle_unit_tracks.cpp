// The animation groups of a battle unit, read from its battle look's commands.
#include "graphics/mda/mda.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_helpers.h"

namespace {

// Command bases of the poses 0, 2, 3, 4, 5, 6 and 8, by the large-look word.
constexpr uint32_t kBases[2][FIGHT_UNIT_POSE_GROUPS] = {
    {0, 8, 12, 16, 20, 24, 32},  // looks below 100
    {0, 8, 8, 8, 12, 12, 20},    // looks of 100 and more
};

// The step count of command n ("MainCommand<n>"); 0 for a command the look lacks.
uint32_t command_steps(const MDA_ENTRY& e, uint32_t n) {
  if (e.command_count <= 0 || n >= static_cast<uint32_t>(e.command_count) || !e.step_count) return 0;
  if (e.step_count[n] < 0) return 0;
  return static_cast<uint32_t>(e.step_count[n]);
}

}  // namespace

void battle_unit_build_tracks(int32_t unit) {
  if (unit < 0 || unit >= FIGHT_UNITS) return;
  FIGHT_UNIT& u = fight_units[unit];
  const int32_t entry = mda_find_by_id(u.look_handle);
  if (entry < 0 || u.large_look > 1) return;
  const MDA_ENTRY& e = mda_table.entries[entry];
  for (int32_t pose = 0; pose < FIGHT_UNIT_POSE_GROUPS; ++pose) {
    const uint32_t base = kBases[u.large_look][pose];
    for (int32_t d = 0; d < FIGHT_UNIT_FACINGS; ++d) {
      FIGHT_ANIM_GROUP& g = u.anim_groups[pose][d];
      g.frame_count = command_steps(e, base + static_cast<uint32_t>(d));
      g.frame = 0;
      g.base = base;
    }
  }
}
