// The 56-byte state block kept per character in "download/%d".
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/game/frame_input.h"
#include "base/record/record.h"
#include "plat/platform.h"

// Starts as zeros, the same as what a missing file loads.
uint8_t download_state[DOWNLOAD_STATE_SIZE] = {};

namespace {

std::string block_path() {
  char path[32];
  // At most "download/" plus an 11-character int and the NUL, so 32 bytes are enough.
  std::snprintf(path, sizeof path, "download/%d", static_cast<int32_t>(frame_input.own_char_id));
  return path;
}

}  // namespace

void download_state_save() {
  plat::IFileSystem& files = plat::get().files();
  if (!files.isDir("download")) files.mkdir("download");
  // When the file cannot be opened, nothing is written and no error is reported.
  if (std::unique_ptr<plat::File> f = files.open(block_path(), "wb")) f->write(download_state, sizeof download_state);
}

// A missing or short file loads as zeros.
void download_state_load() {
  std::memset(download_state, 0, sizeof download_state);
  std::unique_ptr<plat::File> f = plat::get().files().open(block_path(), "rb");
  if (!f) return;
  uint8_t block[DOWNLOAD_STATE_SIZE] = {};
  // Only a full block is copied, so a short file leaves the zeros rather than a partial block.
  if (f->read(block, sizeof block) == sizeof block) std::memcpy(download_state, block, sizeof block);
}
