/*
 * Copies a game file over another through a temporary name beside the target, then swaps it in
 * with replaceFile, so the target holds its old bytes or the whole copy.
 */
#include "updater/engine/file_copy.h"

#include <memory>
#include <string_view>
#include <vector>

#include "plat/files.h"
#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/working_files.h"

namespace updater {

bool CopyFileOver(const std::string& from, const std::string& to) {
  plat::IFileSystem& fs = plat::get().files();
  std::unique_ptr<plat::File> in = fs.open(from, "rb");
  if (!in) return false;
  if (const std::string dir(FolderAbove(to)); !dir.empty()) {
    if (!fs.isDir(dir)) fs.mkdir(dir);
  }
  const std::string tmp = to + std::string(WORK_SUFFIX);
  bool ok = false;
  {
    std::unique_ptr<plat::File> out = fs.open(tmp, "wb");
    if (out) {
      std::vector<uint8_t> block(64 * 1024);
      ok = true;
      for (size_t n; ok && (n = in->read(block.data(), block.size())) > 0;) ok = out->write(block.data(), n) == n;
      ok = ok && out->flush();
    }
  }
  ok = ok && fs.replaceFile(tmp, to);
  // Any failed step, the swap included, removes the temporary.
  if (!ok) fs.remove(tmp);
  return ok;
}

}  // namespace updater
