/*
 * Counts scene characters owned by an id, and takes an absolute value by unsigned negation so
 * INT32_MIN gives no overflow.
 */
#include "world/scene/scene_routines.h"

#include "world/scene/scene_chars.h"

int32_t scene_count_pets_of_owner(uint32_t owner_id) {
  int32_t n = 0;
  for (int32_t i = 0; i < scene_chars.count; ++i)
    if (scene_chars[i].owner_id == owner_id) ++n;
  return n;
}

int32_t int_abs(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return static_cast<int32_t>(v < 0 ? 0u - u : u);
}
