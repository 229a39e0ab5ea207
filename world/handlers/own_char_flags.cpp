/*
 * ORs flag bits into the own character's scene entry, and does nothing when that character is not
 * in the scene.
 */
#include "world/handlers/own_char_flags.h"

#include "base/game/frame_input.h"
#include "world/scene/scene_chars.h"

void own_char_flags_set(uint32_t flags) {
  const int32_t i = scene_find_char(frame_input.own_char_id);
  if (i >= 0) scene_chars[static_cast<size_t>(i)].flags |= flags;
}
