// Where an archive's files wait before they are put in place: staging folders of the run's own,
// one on each mount the archive writes to, so that putting a file in place is a rename that never
// crosses a file system; and the sweep of the staging folders that runs which never finished left.
#pragma once
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/files.h"

namespace updater {

// Where the names of the staging folders come from: random numbers; tests set their own.
extern uint64_t (*StagingToken)();

// What a staging folder's name holds (letters folded): a run avoids entry names that hold it.
constexpr std::string_view STAGING_PREFIX = ".unzip-";

// Whether an archive's entry (a safe relative name) would write a staging folder's own file: its
// marker, its record of the folders its run made, or a commit's record; or a name of a staging
// folder being made or removed, or anything in such a folder. A run's marker is what tells its staging folders
// from anything else, a folder of such a temporary name goes when it holds the marker at most, and
// a record says which files or folders the next run moves or removes, so no entry may write one.
bool IsStagingOwnFile(std::string_view rel);
// A staging folder's name: ".unzip-" and 16 hex digits.
bool IsStagingFolderName(std::string_view name);
// A staging folder's name while it is made or removed: its own name and ".tmp".
bool IsStagingTempName(std::string_view name);
// A staged file's name, and a numbered folder's in a staging folder: digits.
bool IsStagedFileName(std::string_view name);

// A number as the name of a staged file or a numbered folder, made without an allocation.
class NumberName {
 public:
  explicit NumberName(uint64_t n)
      : size_(static_cast<size_t>(std::to_chars(digits_, digits_ + sizeof digits_, n).ptr - digits_)) {}
  operator std::string_view() const { return {digits_, size_}; }

 private:
  char digits_[20];
  size_t size_;
};

// Staged files in one numbered folder of a staging folder: a folder of few names takes a file in
// and gives it up again at a fraction of what one of many thousand names costs.
constexpr uint64_t STAGED_PER_FOLDER = 64;

// A staging folder: ".unzip-" and 16 hex digits, holding the marker, the numbered folders "0",
// "1", ... of the staged files ("0/0" to "0/63", "1/64", ...) and, once the run makes a folder for
// the archive's files, the record of the folders it made, each written there before it is made.
// While the run stands it holds the folder's lock, so no sweep takes it for dead. It is made and
// given its marker under its temporary name, and takes that name again to be removed once only the
// marker is left, so a folder of a staging name without its marker is never a run's.
struct STAGING_FOLDER {
  std::string path;  // game path
  std::string in;    // the folder holding it, relative to the folder the archive unpacks into
  std::unique_ptr<plat::HeldLock> lock;
  // The folder held open: its numbered folders are made and opened in it by name. And the folder
  // holding it, where it goes at the end.
  std::unique_ptr<plat::Folder> held, holder;
  // A commit's record (or the pointer to it) stays in the folder for the next run's sweep: so
  // does the marker, and the folder.
  bool holdsRecord = false;
  std::unique_ptr<plat::File> made;  // the record of made folders, once there is one
  uint64_t nextStaged = 0;           // the number of the next file staged here
  uint64_t folders = 0;              // numbered folders made
  // The number for a file to come: 0, 1, ... in turn.
  uint64_t NextNumber() { return nextStaged++; }
  // The numbered folder a staged file's number falls in.
  static uint64_t FolderOf(uint64_t number) { return number / STAGED_PER_FOLDER; }
  // The numbered folder `k` held open, made when it is the next one; the one held before is let
  // go (one at a time: the files are staged and moved in their numbers' order). Null when it
  // cannot be made or opened.
  plat::Folder* Part(uint64_t k);
  // Lets the numbered folder held go.
  void LetGo() { part_.reset(); }
  // The game path of a file numbered `number` in numbered folder `k`.
  std::string PathOf(uint64_t k, uint64_t number) const {
    return path + "/" + std::to_string(k) + "/" + std::to_string(number);
  }

 private:
  std::unique_ptr<plat::Folder> part_;
  uint64_t partAt_ = 0;
};

// The run's staging folders below one folder, each made when the first file that needs it comes.
class CStagingArea {
 public:
  // `folder` is the folder the archive unpacks into; no staging folder's name is part of a name
  // in `avoid` (the archive's entry names, folded).
  CStagingArea(std::string folder, const std::vector<std::string>& avoid);
  ~CStagingArea() { DropAll(); }
  CStagingArea(const CStagingArea&) = delete;
  CStagingArea& operator=(const CStagingArea&) = delete;

  // The staging folder for a target in `relFolder` (relative to the folder, "" for the folder
  // itself): the one in the highest folder above the target that lies on the target's mount. A
  // staging folder other runs left there is swept first. Null when none can be made.
  STAGING_FOLDER* For(const std::string& relFolder);
  // Records the folder `relFolder` (relative to the folder), about to be made for the archive's
  // files, in the staging folder for its parent, so that a sweep removes it again, when empty,
  // after a run that did not finish. False when it cannot be recorded.
  bool NoteFolder(const std::string& relFolder);
  // Removes every staging folder's marker and record of made folders and the folder (a folder that
  // holds more, or a commit's record, stays), and gives their locks back. Staged files are the
  // caller's to remove first.
  void DropAll();

 private:
  std::string mountRoot(const std::string& relFolder);
  std::optional<uint64_t> mountOf(const std::string& relFolder);
  std::unique_ptr<STAGING_FOLDER> make(const std::string& inFolder);

  std::string folder_;
  const std::vector<std::string>& avoid_;
  std::map<std::string, std::unique_ptr<STAGING_FOLDER>> folders_;  // by the folder holding it
  std::map<std::string, std::optional<uint64_t>> mounts_;
  std::map<std::string, std::string> roots_;
};

// Staging folders that runs which never finished (killed, or the machine stopped) left in
// `folder`: a folder with a staging name, its marker and a free lock loses the staged files, the
// folders its run made that are empty again (deepest first), its record of them and the marker,
// and goes when nothing else is in it. A commit such a run left half way is put back first, every
// file where it was (see SettleDeadCommit); a folder whose files that may still need stays whole.
// A folder whose lock is held (its run goes on, in this process or another) or cannot be taken, a
// folder without the marker, and anything else in it stay. A folder of a staging folder's
// temporary name (a run killed while it made or removed one) goes when its lock is free and it
// holds nothing but the marker, whole or cut short; else it stays as it is.
void SweepDeadStaging(const std::string& folder);

}  // namespace updater
