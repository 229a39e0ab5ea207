// Dropping a media entry's frames while it stays in the table.
#pragma once
#include <cstdint>

// Frees the entry's frame records and pictures and leaves it with no frames and no commands, so
// that it plays nothing; its release frees the rest. Unknown handles are left alone.
void mda_drop_frames(int32_t handle);
