// An archive's staged files put over their targets all or nothing: a commit that fails half way
// puts back what it moved, and one a killed run left half way is put back by the next run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/files.h"
#include "updater/engine/zip_staging.h"

namespace updater {

// A folder an archive's files go into.
struct TARGET_FOLDER {
  std::string path;  // its game path
  std::string rel;   // relative to the folder the archive unpacks into ("" for that folder)
  std::unique_ptr<plat::Folder> held;
  STAGING_FOLDER* staging = nullptr;  // the staging folder on its mount, once there is one
};

// The folders an archive's files go into, each held open while its files are staged and put in
// place, so that the names in it are resolved once; only so many at once (those held longest
// are let go, and held again by their game paths when their turn comes back).
class CTargetFolders {
 public:
  explicit CTargetFolders(std::string folder) : folder_(std::move(folder)) {}
  // The folder `relFolder` (relative to the folder the archive unpacks into), as spelt: another
  // spelling finds the folder the resolver finds for it.
  TARGET_FOLDER& Of(const std::string& relFolder);
  // The folder held open; null, with a line that says why, when it cannot be.
  plat::Folder* Held(TARGET_FOLDER& t);

 private:
  std::string folder_;
  std::unordered_map<std::string, TARGET_FOLDER> folders_;  // by their names
  std::vector<TARGET_FOLDER*> open_;                        // oldest first
  TARGET_FOLDER* last_ = nullptr;
};

struct STAGED_FILE {
  STAGING_FOLDER* in = nullptr;  // the staging folder on the target's mount
  uint64_t number = 0;           // the staged file's, in STAGING_FOLDER::FolderOf(number)
  TARGET_FOLDER* folder = nullptr;
  std::string name;    // the target's name in its folder, spelt as on disk where it is there
  bool there = false;  // the target was there as the file was staged
  uint64_t inode = 0;  // the staged file's (0: not known)
  // Set as the commit begins: whether the target is there or an earlier file of the commit goes
  // to it (so it is replaced, and `name` takes the name that file has), and where in the staged
  // file's numbered folder the file it replaces goes when the two cannot swap.
  bool replaces = false;
  uint64_t aside = 0;
  // The commit's part: how the file went in, and so where the file it replaced waits meanwhile
  // (swapped: under the staged file's number; moved aside: under `aside`).
  enum class Placed { No, New, Swapped, Aside } placed = Placed::No;
  // A file that could not be put back waits in the staging folder: it is never removed.
  bool keep = false;
  uint64_t Part() const { return STAGING_FOLDER::FolderOf(number); }
  std::string TargetPath() const { return folder->path.empty() ? name : folder->path + "/" + name; }
};

// Every staged file over its target, in order. A target that exists is swapped with its staged
// file in one step (or, where the file system cannot, moved aside into the staging folder first),
// so each replaced file waits in the staging folder until the end. When a move fails, the files
// moved so far are put back (each replaced file returns, each new one goes) and the result is
// false; the staged files not yet moved are the caller's to remove. On success the replaced
// files are removed. An end from outside waits for the commit and its undoing; once the process
// is being ended, no commit begins.
//
// Before the first move a record of the moves goes into `recordIn`, the staging folder in the
// folder the archive unpacks into, and a pointer to it into each other staging folder of the
// commit; the record goes after the last move, the point from which the archive counts as in.
// Where a move cannot be put back in this run, the record stays (and the staged files with it,
// each marked `keep`) for the next run's sweep.
bool CommitStaged(std::vector<STAGED_FILE>& staged, STAGING_FOLDER* recordIn, CTargetFolders& targets);

// A dead run's staging folder `stagingDir` (its lock held by the caller): when it holds a commit's
// record, every file that commit moved is put back (a replaced file over its target, a new file
// removed) and the record goes; the other staging folders it named are added to `others`, to be
// swept in turn. When it holds a pointer, whether that record still stands. The result is
// whether the folder's staged files may go: false while a record that cannot be read or carried
// out, or the record a pointer leads to, may need them.
bool SettleDeadCommit(const std::string& stagingDir, std::vector<std::string>& others);

}  // namespace updater
