// One patch archive applied, the self-replacement start, and the archive's clean-up.
#include "updater/engine/patch_apply.h"

#include "plat/platform.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"
#include "updater/engine/safe_path.h"
#include "updater/net/fetch_limits.h"

namespace updater {

namespace {

constexpr uint32_t ARCHIVE_DELETE_WAIT_MS = 10;

}  // namespace

int ApplyPatchArchive(const std::string& archive, const std::atomic<bool>* stop, const ZipRules* rules) {
  const std::string_view own = SplitFolder(archive).folder;
  const std::string folder = own.empty() ? ModulePath("") : std::string(own);
  plat::IFileSystem& fs = plat::get().files();
  const std::string ini = JoinPath(folder, PATCH_INI);
  // Only the "Patch.ini" this archive brings is carried out: one an earlier patch left goes
  // first, and while it cannot, none is.
  fs.remove(ini);
  const bool oldIniGone = !fs.linkStat(ini);
  if (!oldIniGone) plat::get().debugOut("patch: an earlier " + ini + " cannot be removed; none is carried out");
  const int extracted = ExtractZipToFolder(archive, folder, ZIP_ENTRY_MAX, ZIP_ARCHIVE_MAX, stop, rules);
  // A list of deletions is a small file; one over the ceiling is not read.
  const std::optional<plat::FileStat> brought = fs.stat(ini);
  const bool iniFits = !brought || int64_t(brought->size) <= SMALL_FILE_MAX;
  if (!iniFits) plat::get().debugOut("patch: " + ini + " refused: " + std::to_string(brought->size) + " bytes");
  // A half-applied archive must not count as applied; its deletions are left undone too.
  if (extracted && oldIniGone && iniFits) {
    ApplyDeleteFiles(folder);
    ApplyDeleteDirectories(folder);
  }
  // Carried out once: the next archive brings its own or has none.
  fs.remove(ini);
  fs.remove(archive);
  return extracted;
}

int StartSelfReplace(std::string_view programName, uint32_t pid) {
  plat::SpawnSpec spec;
  spec.program = std::string(programName);
  if (pid == 0) {
    plat::get().process().spawn(spec);
    return 1;
  }
  spec.args.push_back(std::to_string(pid));
  const bool started = plat::get().process().spawn(spec).has_value();
  plat::get().debugOut("update: self-replacement " + spec.program + " " + spec.args[0] +
                       (started ? " started" : " not started"));
  return started ? 1 : 0;
}

void DeleteDownloadedArchive() {
  plat::get().clock().sleepMs(ARCHIVE_DELETE_WAIT_MS);
  plat::get().files().remove(ModulePath("bin.zip"));
}

}  // namespace updater
