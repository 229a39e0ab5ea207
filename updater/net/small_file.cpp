/*
 * Reads a network-delivered file whole and refuses it when either its reported size or the bytes
 * actually read pass SMALL_FILE_MAX, logging each refusal with the count it saw.
 */
#include "updater/net/small_file.h"

#include <memory>

#include "plat/platform.h"
#include "updater/net/fetch_limits.h"

namespace updater {

std::optional<std::string> ReadSmallFile(std::string_view path) {
  std::unique_ptr<plat::File> file = plat::get().files().open(path, "rb");
  if (!file) return std::nullopt;
  const int64_t size = file->size();
  const auto refuse = [&](int64_t seen) {
    plat::get().debugOut("update: " + std::string(path) + " refused: " + std::to_string(seen) +
                         " bytes, more than the " + std::to_string(SMALL_FILE_MAX) + " it may hold");
    return std::nullopt;
  };
  if (size > SMALL_FILE_MAX) return refuse(size);
  // The size is asked again of the bytes: a file still growing stops at the ceiling too.
  std::string text(static_cast<size_t>(SMALL_FILE_MAX) + 1, '\0');
  size_t have = 0;
  // Reads until the buffer of SMALL_FILE_MAX + 1 bytes is full or read gives 0; one byte past the
  // ceiling is enough to prove the file too large.
  for (size_t n; have < text.size() && (n = file->read(text.data() + have, text.size() - have)) > 0;) have += n;
  if (have > static_cast<size_t>(SMALL_FILE_MAX)) return refuse(static_cast<int64_t>(have));
  // An empty file gives an empty string, not nullopt.
  text.resize(have);
  return text;
}

}  // namespace updater
