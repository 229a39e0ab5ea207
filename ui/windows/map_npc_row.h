// One NPC of the current map as the map windows show it, read from its res/npc.res row.
#pragma once
#include <cstdint>

struct MAP_NPC_ROW {
  char name[33];  // the 32-byte field cut on a character boundary, NUL-terminated
  int32_t x, y;   // map pixels
  int32_t level;  // 0 none
};

// The current map's NPC count.
int32_t map_npc_count();
// The i-th NPC of the current map; false when i is out of range or names no row of the table.
bool map_npc_row(int32_t i, MAP_NPC_ROW* out);
