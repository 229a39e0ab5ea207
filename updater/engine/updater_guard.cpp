#include "updater/engine/updater_guard.h"

#include <memory>
#include <optional>

#include "plat/cp936.h"
#include "plat/files.h"
#include "plat/platform.h"
#include "updater/engine/file_copy.h"
#include "updater/engine/module_path.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/working_files.h"
#include "updater/engine/zip_commit.h"

namespace updater {

namespace {

void guardSay(const std::string& text) { plat::get().debugOut("engine: " + text); }

enum class Copy { Kept, NoneThere, OutsideLink, Failed };

// The updater as it is, with its mode, as UPDATER_COPY. A link that leads out of the game folder
// cannot be copied: nothing out there is read.
Copy keepCopy() {
  plat::IFileSystem& fs = plat::get().files();
  const std::string updater = ModulePath(UPDATER_FILE), copy = ModulePath(UPDATER_COPY);
  const std::optional<plat::FileStat> st = fs.stat(updater);
  if (!st) return fs.linkStat(updater) ? Copy::OutsideLink : Copy::NoneThere;
  if (st->isDir) return Copy::NoneThere;
  std::unique_ptr<plat::File> made;
  if (CopyFileOver(updater, copy)) made = fs.open(copy, "rb");
  if (made && made->setMode(st->mode & 0755)) return Copy::Kept;
  made.reset();
  fs.remove(copy);
  return Copy::Failed;
}

}  // namespace

void CUpdaterGuard::Begin() {
  copyMade_ = bringsUpdater_ = replaced_ = false;
  refusal_.clear();
}

bool CUpdaterGuard::Admit(const std::vector<STAGED_FILE>& staged) {
  bringsUpdater_ = false;
  const std::string updater = plat::cp936::asciiLower(ModulePath(UPDATER_FILE));
  // The last of an archive's entries for one file is the one that goes in.
  const STAGED_FILE* brought = nullptr;
  for (const STAGED_FILE& s : staged)
    if (s.folder && plat::cp936::asciiLower(JoinPath(s.folder->path, s.name)) == updater) brought = &s;
  if (!brought || !brought->in) return true;
  const plat::StartCheck check = plat::get().process().checkStart(
      brought->in->PathOf(STAGING_FOLDER::FolderOf(brought->number), brought->number));
  if (check.verdict == plat::StartCheck::Verdict::CannotStart) {
    guardSay("the " + updater + " this archive brings cannot be started (" + check.reason +
             "): the archive is refused");
    refusal_ = "The updater that this patch brings cannot be started on this system (" + check.reason +
               "); the updater you have is kept. Please tell the game's publisher.";
    return false;
  }
  if (check.verdict == plat::StartCheck::Verdict::Unknown)
    guardSay("the " + updater + " this archive brings is not tried (" + check.reason + "): the copy stands for it");
  const Copy copy = copyMade_ ? Copy::Kept : keepCopy();
  if (copy == Copy::Failed) {
    guardSay("no copy of " + updater + " kept for the restart: the archive is refused");
    refusal_ = "No copy of the updater you have can be kept beside the new one (is the disk full?).";
    return false;
  }
  // The copy stands for the check where the new one is not tried: without either, a new one that
  // cannot start would leave nothing to start.
  if (copy == Copy::OutsideLink && check.verdict != plat::StartCheck::Verdict::Starts) {
    guardSay(updater +
             " is a link out of the game folder, which is not copied, and the one this archive brings "
             "is not tried: the archive is refused");
    refusal_ =
        "The updater you have is a link to a file outside the game folder, so no copy of it can be kept "
        "while the new one cannot be tried on this system. Put that file itself in place of the link.";
    return false;
  }
  copyMade_ = true;
  bringsUpdater_ = true;
  return true;
}

void CUpdaterGuard::ArchiveDone(bool applied) {
  replaced_ = replaced_ || (bringsUpdater_ && applied);
  bringsUpdater_ = false;
}

void CUpdaterGuard::End() {
  if (copyMade_ && !replaced_) plat::get().files().remove(ModulePath(UPDATER_COPY));
  copyMade_ = bringsUpdater_ = replaced_ = false;
}

void RemoveUpdaterCopy() {
  // Files only: a folder of that name is no copy of ours.
  plat::IFileSystem& fs = plat::get().files();
  for (const std::string& name : {std::string(UPDATER_COPY), UPDATER_COPY + std::string(WORK_SUFFIX)})
    fs.remove(ModulePath(name));
}

}  // namespace updater
