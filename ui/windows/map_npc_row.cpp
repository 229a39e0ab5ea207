/*
 * Reads the current map's NPCs from map_npcs through the NPC resource table. Each row gets the
 * NPC's name, cut to whole characters and NUL-terminated, along with its position and level.
 */
#include "ui/windows/map_npc_row.h"

#include <cstring>
#include <string_view>

#include "base/res/res_tables.h"
#include "base/state/map_record.h"
#include "plat/cp936.h"

int32_t map_npc_count() { return static_cast<int32_t>(map_npcs.size()); }

bool map_npc_row(int32_t i, MAP_NPC_ROW* out) {
  if (i < 0 || i >= map_npc_count()) return false;
  const RES_NPC_ENTRY* e = res_npc_entry(map_npcs[static_cast<size_t>(i)]);
  if (!e) return false;
  const std::string_view name(e->name, strnlen(e->name, sizeof e->name));
  const size_t n = plat::cp936::wholeLength(name, sizeof e->name);
  // n is at most the 32-byte field size, so the NUL at out->name[n] still fits in the 33-byte
  // array.
  std::memcpy(out->name, e->name, n);
  out->name[n] = 0;
  out->x = e->x;
  out->y = e->y;
  out->level = static_cast<int32_t>(e->field11);
  return true;
}
