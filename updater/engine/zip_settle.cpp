// A commit that a killed run left half way, put back from its record by the next run's sweep.
#include <algorithm>
#include <optional>

#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/zip_commit.h"
#include "updater/engine/zip_commit_record.h"
#include "updater/engine/zip_say.h"
#include "updater/engine/zip_staging.h"

namespace updater {

namespace {

// Far above the record of any archive the updater takes; a larger file is not read.
constexpr uint64_t kRecordMax = uint64_t{256} << 20;
constexpr uint64_t kPointerMax = 4096;

// Whether the name itself (a link is not followed) is that file.
bool isFile(const std::string& path, uint64_t inode) {
  if (inode == 0) return false;
  const std::optional<plat::FileStat> st = plat::get().files().linkStat(path);
  return st && st->inode == inode;
}

bool there(const std::string& path) { return plat::get().files().linkStat(path).has_value(); }

// One entry back to where it was before the commit, from wherever the kill left it: the road a
// replaced file took is told by the names (moved aside: the aside name holds it) and by the staged
// file's inode (swapped: the target is the staged file). False when it cannot be done or told.
bool putBack(const std::string& base, const COMMIT_ENTRY& e) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string target = JoinPath(base, e.target), staged = JoinPath(base, e.staged);
  if (e.aside.empty()) {
    // A new target: only the staged file itself goes, not a file someone put there since.
    if (!isFile(target, e.inode) || fs.remove(target)) return true;
    zip_say("cannot remove " + target + ", which a commit that did not finish put there");
    return false;
  }
  const std::string aside = JoinPath(base, e.aside);
  std::string old;
  if (there(aside)) old = aside;
  else if (isFile(target, e.inode)) old = staged;
  // Not moved, or put back already: the staged file is still itself. A staged file that cannot be
  // told from the target's old one (its inode lost) is left with the whole folder.
  else if (!there(staged) || isFile(staged, e.inode)) return true;
  else return zip_say("cannot tell the new " + target + " from its old file " + staged), false;
  if (!there(old)) {
    zip_say("the old file of " + target + " is gone: the new one stays");
    return true;
  }
  // A link (the exchange took it) goes back by an exchange: no replacement moves one.
  const std::optional<plat::FileStat> st = fs.linkStat(old);
  if (st && st->isLink ? fs.exchange(old, target) : fs.replaceFile(old, target)) return true;
  zip_say("cannot put " + target + " back from " + old);
  return false;
}

// The record's entries, newest first (a target an archive names twice goes back one step at a
// time), then the record.
bool rollBack(const std::string& base, const std::string& stagingDir, std::vector<std::string>& others) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string recordPath = JoinPath(stagingDir, COMMIT_RECORD_NAME);
  const std::optional<std::vector<uint8_t>> bytes = ReadOwnFile(recordPath, kRecordMax);
  std::string why = "it cannot be read";
  const std::optional<std::vector<COMMIT_ENTRY>> entries = bytes ? ParseCommitRecord(*bytes, why) : std::nullopt;
  if (!entries) {
    zip_say("the commit record " + recordPath + " is refused (" + why + "): its folder stays as it is");
    return false;
  }
  size_t left = 0;
  for (auto it = entries->rbegin(); it != entries->rend(); ++it)
    if (!putBack(base, *it)) ++left;
  if (left > 0 || !fs.remove(recordPath)) {
    zip_say("a commit that did not finish is not all put back (" + std::to_string(left) + " files): " + stagingDir +
            " stays for the next run");
    return false;
  }
  zip_say("a commit that did not finish is put back: " + std::to_string(entries->size()) + " files as they were");
  for (const COMMIT_ENTRY& e : *entries)
    for (const std::string* name : {&e.staged, &e.aside}) {
      if (name->empty()) continue;
      // The staging folder: the staged file's folder, or the one above its numbered folder.
      std::string_view folder = SplitFolder(*name, false).folder;
      folder.remove_suffix(1);
      if (!IsStagingFolderName(SplitFolder(folder, false).name)) {
        folder = SplitFolder(folder, false).folder;
        folder.remove_suffix(1);
      }
      const std::string dir = JoinPath(base, folder);
      if (dir != stagingDir && std::find(others.begin(), others.end(), dir) == others.end()) others.push_back(dir);
    }
  return true;
}

// `levels` folders up from `folder` (which may end with '/'); nullopt past the top.
std::optional<std::string> up(std::string folder, uint32_t levels) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  for (uint32_t i = 0; i < levels; ++i) {
    if (folder.empty()) return std::nullopt;
    const size_t cut = folder.rfind('/');
    folder.resize(cut == std::string::npos ? 0 : cut);
  }
  return folder;
}

// Whether the record a pointer leads to is there (or it cannot be told). A pointer without bytes
// was cut as it was made, before any record was.
bool recordStands(const std::string& base, const std::string& pointerPath) {
  const std::optional<std::vector<uint8_t>> bytes = ReadOwnFile(pointerPath, kPointerMax);
  if (bytes && bytes->empty()) return false;
  std::string why = "it cannot be read";
  const std::optional<COMMIT_POINTER> p = bytes ? ParseCommitPointer(*bytes, why) : std::nullopt;
  const std::optional<std::string> top = p ? up(base, p->levels) : std::nullopt;
  if (!top) {
    zip_say("the commit pointer " + pointerPath + " is refused (" + why + "): its folder stays as it is");
    return true;
  }
  return there(JoinPath(JoinPath(*top, p->recordFolder), COMMIT_RECORD_NAME));
}

}  // namespace

bool SettleDeadCommit(const std::string& stagingDir, std::vector<std::string>& others) {
  const std::string base(SplitFolder(stagingDir, false).folder);
  if (there(JoinPath(stagingDir, COMMIT_RECORD_NAME))) return rollBack(base, stagingDir, others);
  const std::string pointer = JoinPath(stagingDir, COMMIT_POINTER_NAME);
  if (!there(pointer) || !recordStands(base, pointer)) return true;
  zip_say(stagingDir + " holds files of a commit whose record stands: left for that record's sweep");
  return false;
}

}  // namespace updater
