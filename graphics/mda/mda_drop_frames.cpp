// Dropping an entry's frames while it stays in the table: its pictures and frame records go, its
// commands count none, so it plays nothing until released (which frees the rest).
#include "graphics/mda/mda_drop_frames.h"

#include "graphics/mda/mda.h"
#include "graphics/mda/mda_index.h"
#include "graphics/primitives/gfx_block.h"

void mda_drop_frames(int32_t handle) {
  const int32_t index = mda_find_by_id(handle);
  if (index < 0) return;
  MDA_ENTRY& e = mda_table.entries[index];
  gfx_block_free(e.frames);
  gfx_block_free(e.images);
  e.frames = nullptr;
  e.images = nullptr;
  e.frame_count = 0;
  e.command_count = 0;
  e.last_frame = -1;
  // The name index points at the frame records: built again over none.
  mda_index_free(e.index);
  e.index = mda_index_build(e);
}
