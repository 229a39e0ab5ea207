// An archive's staged files put over their targets all or nothing: a commit that fails half way
// puts back what it moved, and one a killed run left half way is put back by the next run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "updater/engine/zip_staging.h"

namespace updater {

struct STAGED_FILE {
  STAGING_FOLDER* in = nullptr;  // the staging folder on the target's mount
  std::string tmp, target;
  // Set as the commit begins: whether the target is there or an earlier file of the commit goes
  // to it (so it is replaced, and `target` takes the name that file has on disk), where the file
  // it replaces goes when the two cannot swap, and the staged file's inode, when the staging has
  // not set it already (0: not known).
  bool replaces = false;
  std::string aside;
  uint64_t inode = 0;
  // The commit's part: how the file went in, and where the file it replaced waits meanwhile.
  enum class Placed { No, New, Swapped, Aside } placed = Placed::No;
  std::string old;
  // A file that could not be put back waits here: it is never removed.
  bool keep = false;
};

// Every staged file over its target, in order. A target that exists is swapped with its staged
// file in one step (or, where the file system cannot, moved aside into the staging folder first),
// so each replaced file waits in the staging folder until the end. When a move fails, the files
// moved so far are put back (each replaced file returns, each new one goes) and the result is
// false; the staged files not yet moved are the caller's to remove. On success the replaced
// files are removed. An end from outside waits for the commit and its undoing; once the process
// is being ended, no commit begins.
//
// Before the first move a record of the moves goes into `recordIn`, the staging folder of the
// archive's own folder, and a pointer to it into each other staging folder of the commit; the
// record goes after the last move, the point from which the archive counts as in. Where a move
// cannot be put back in this run, the record stays (and the staged files with it, each marked
// `keep`) for the next run's sweep.
bool CommitStaged(std::vector<STAGED_FILE>& staged, STAGING_FOLDER* recordIn);

// A dead run's staging folder `stagingDir` (its lock held by the caller): when it holds a commit's
// record, every file that commit moved is put back (a replaced file over its target, a new file
// removed) and the record goes; the other staging folders it named are added to `others`, to be
// swept in turn. When it holds a pointer, whether that record still stands. The result is
// whether the folder's staged files may go: false while a record that cannot be read or carried
// out, or the record a pointer leads to, may need them.
bool SettleDeadCommit(const std::string& stagingDir, std::vector<std::string>& others);

}  // namespace updater
