// An archive's staged files put over their targets all or nothing: a commit that fails half way
// puts back what it moved.
#pragma once
#include <string>
#include <vector>

#include "updater/engine/zip_staging.h"

namespace updater {

struct STAGED_FILE {
  STAGING_FOLDER* in = nullptr;  // the staging folder on the target's mount
  std::string tmp, target;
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
// files are removed. An end from outside waits for the commit and its undoing.
bool CommitStaged(std::vector<STAGED_FILE>& staged);

}  // namespace updater
