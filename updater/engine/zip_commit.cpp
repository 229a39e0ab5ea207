// The commit of staged files, and its undoing when a move fails.
#include "updater/engine/zip_commit.h"

#include "plat/platform.h"

namespace updater {

namespace {

void say(const std::string& text) { plat::get().debugOut("ExtractZipToFolder: " + text); }

bool place(STAGED_FILE& s) {
  plat::IFileSystem& fs = plat::get().files();
  if (!fs.linkStat(s.target)) {
    // A name someone made since is never overwritten.
    if (!fs.rename(s.tmp, s.target)) return false;
    s.placed = STAGED_FILE::Placed::New;
    return true;
  }
  if (fs.exchange(s.tmp, s.target)) {
    s.placed = STAGED_FILE::Placed::Swapped;
    s.old = s.tmp;
    return true;
  }
  // No exchange on this file system: the old file aside first (the target is missing for a
  // moment), back again when the new one cannot follow.
  const std::string aside = s.in->NextName();
  if (!fs.rename(s.target, aside)) return false;
  if (!fs.rename(s.tmp, s.target)) {
    if (!fs.rename(aside, s.target)) {
      s.placed = STAGED_FILE::Placed::Aside;
      s.old = aside;
      s.keep = true;
      say("cannot put " + s.target + " back: its old file is " + aside);
    }
    return false;
  }
  s.placed = STAGED_FILE::Placed::Aside;
  s.old = aside;
  return true;
}

// Newest first: each replaced file over the new one, each new file removed.
void undo(std::vector<STAGED_FILE>& staged, size_t moved) {
  plat::IFileSystem& fs = plat::get().files();
  for (size_t i = moved; i-- > 0;) {
    STAGED_FILE& s = staged[i];
    const bool back = s.placed == STAGED_FILE::Placed::New ? fs.remove(s.target) : fs.replaceFile(s.old, s.target);
    if (back) {
      s.placed = STAGED_FILE::Placed::No;
      continue;
    }
    s.keep = s.placed != STAGED_FILE::Placed::New;
    say("cannot put " + s.target + " back" + (s.keep ? ": its old file is " + s.old : ""));
  }
}

}  // namespace

bool CommitStaged(std::vector<STAGED_FILE>& staged) {
  const plat::EndHold hold;
  plat::IFileSystem& fs = plat::get().files();
  for (size_t i = 0; i < staged.size(); ++i) {
    if (place(staged[i])) continue;
    say("cannot put " + staged[i].target + " in place; the " + std::to_string(i) + " files already moved go back");
    undo(staged, i);
    return false;
  }
  for (STAGED_FILE& s : staged)
    if (s.placed == STAGED_FILE::Placed::Swapped || s.placed == STAGED_FILE::Placed::Aside) fs.remove(s.old);
  return true;
}

}  // namespace updater
