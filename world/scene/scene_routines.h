// Small lookups over the scene's character table, and the absolute value the battle uses.
#pragma once
#include <cstdint>

// The scene characters whose owner id is owner_id.
int32_t scene_count_pets_of_owner(uint32_t owner_id);
// |v| in 32-bit arithmetic: INT32_MIN stays INT32_MIN.
int32_t int_abs(int32_t v);
