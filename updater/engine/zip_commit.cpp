// The commit of staged files, its record for the next run, and its undoing when a move fails.
#include "updater/engine/zip_commit.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "plat/cp936.h"
#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/zip_commit_record.h"
#include "updater/engine/zip_say.h"

namespace updater {

namespace {

// `path` relative to `base` (a folder that ends with '/', or "" for the game folder itself).
std::optional<std::string> relativeTo(const std::string& base, const std::string& path) {
  if (path.size() <= base.size() || path.compare(0, base.size(), base) != 0) return std::nullopt;
  return path.substr(base.size());
}

// A file's game path with its last part spelt as on disk (the resolver takes any letter case).
std::string nameOnDisk(const std::string& target) {
  const std::optional<std::string> host = plat::get().files().resolve(target, plat::Access::Write);
  if (!host) return target;
  const size_t cut = host->rfind('/');
  return std::string(SplitFolder(target, false).folder) +
         plat::cp936::fromUtf8Name(cut == std::string::npos ? *host : host->substr(cut + 1));
}

// The record and the pointers of one commit, from before its first move to after its last.
class CCommitRecord {
 public:
  CCommitRecord(std::vector<STAGED_FILE>& staged, STAGING_FOLDER& in)
      : staged_(staged), in_(in), base_(SplitFolder(in.path, false).folder) {}

  // Notes each staged file's road and names, then writes the pointers and the record. False,
  // with none of them left, when any cannot be written.
  bool Write() {
    plat::IFileSystem& fs = plat::get().files();
    std::vector<COMMIT_ENTRY> entries;
    entries.reserve(staged_.size());
    // Targets an earlier file of this commit goes to, by their names folded as the resolver finds
    // names: a second entry for one name replaces the first one's file, as one written after the
    // other would, and under the same name.
    std::unordered_map<std::string, std::string> earlier;
    for (STAGED_FILE& s : staged_) {
      // Every move goes by the name the file has on disk: while a replaced file is moved aside,
      // its name in another letter case would make a new name.
      const bool there = fs.linkStat(s.target).has_value();
      if (there) s.target = nameOnDisk(s.target);
      const auto [first, isFirst] = earlier.try_emplace(plat::cp936::asciiLower(s.target), s.target);
      // A name not on disk (or on disk as that file) is the file an earlier one put there; a
      // look-alike of it on disk is a file of its own.
      s.replaces = there || !isFirst;
      if (!isFirst && (!there || first->second == s.target)) s.target = first->second;
      if (s.replaces) s.aside = s.in->NextName();
      // An inode that cannot be read is 0: the next run then goes by the names alone, where they tell.
      // The staging mostly read it from the open file.
      if (s.inode == 0) {
        const std::optional<plat::FileStat> st = fs.linkStat(s.tmp);
        s.inode = st ? st->inode : 0;
      }
      COMMIT_ENTRY e;
      const std::optional<std::string> staged = relativeTo(base_, s.tmp), target = relativeTo(base_, s.target);
      const std::optional<std::string> aside = s.replaces ? relativeTo(base_, s.aside) : std::string();
      if (!staged || !target || !aside) return zip_say("cannot record " + s.target + " for the commit"), false;
      e.staged = *staged;
      e.aside = *aside;
      e.target = *target;
      e.inode = s.inode;
      entries.push_back(std::move(e));
      if (s.in != &in_ && std::find(pointed_.begin(), pointed_.end(), s.in) == pointed_.end()) pointed_.push_back(s.in);
    }
    const std::string recordFolder(SplitFolder(in_.path, false).name);
    for (STAGING_FOLDER* f : pointed_) {
      const std::optional<std::string> rel = relativeTo(base_, f->path);
      COMMIT_POINTER p;
      p.levels = rel ? static_cast<uint32_t>(std::count(rel->begin(), rel->end(), '/')) : 0;
      p.recordFolder = recordFolder;
      f->holdsRecord = rel && WriteOwnFile(JoinPath(f->path, COMMIT_POINTER_NAME), EncodeCommitPointer(p));
      if (!f->holdsRecord) {
        zip_say("cannot write the commit's pointer in " + f->path);
        Drop();
        return false;
      }
    }
    const std::string temp = JoinPath(in_.path, COMMIT_RECORD_TEMP);
    const bool written = WriteOwnFile(temp, EncodeCommitRecord(entries));
    in_.holdsRecord = written && fs.rename(temp, path());
    if (!in_.holdsRecord) {
      zip_say("cannot write the commit's record in " + in_.path);
      if (written) fs.remove(temp);
      Drop();
      return false;
    }
    return true;
  }

  // The record first, so a run that dies after it leaves what the moves made; then the pointers.
  bool Drop() {
    plat::IFileSystem& fs = plat::get().files();
    if (in_.holdsRecord && !fs.remove(path())) return zip_say("cannot remove the commit's record " + path()), false;
    in_.holdsRecord = false;
    for (STAGING_FOLDER* f : pointed_)
      f->holdsRecord = f->holdsRecord && !fs.remove(JoinPath(f->path, COMMIT_POINTER_NAME));
    return true;
  }

 private:
  std::string path() const { return JoinPath(in_.path, COMMIT_RECORD_NAME); }

  std::vector<STAGED_FILE>& staged_;
  STAGING_FOLDER& in_;
  const std::string base_;
  std::vector<STAGING_FOLDER*> pointed_;
};

bool place(STAGED_FILE& s) {
  plat::IFileSystem& fs = plat::get().files();
  if (!s.replaces) {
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
  if (!fs.rename(s.target, s.aside)) return false;
  if (!fs.rename(s.tmp, s.target)) {
    if (!fs.rename(s.aside, s.target)) {
      s.placed = STAGED_FILE::Placed::Aside;
      s.old = s.aside;
      s.keep = true;
      zip_say("cannot put " + s.target + " back: its old file is " + s.aside);
    }
    return false;
  }
  s.placed = STAGED_FILE::Placed::Aside;
  s.old = s.aside;
  return true;
}

// Newest first: each replaced file over the new one, each new file removed.
void undo(std::vector<STAGED_FILE>& staged, size_t moved) {
  plat::IFileSystem& fs = plat::get().files();
  for (size_t i = moved; i-- > 0;) {
    STAGED_FILE& s = staged[i];
    // A swapped file goes back by the same exchange: a link, which no replacement moves, too.
    const bool back = s.placed == STAGED_FILE::Placed::New       ? fs.remove(s.target)
                      : s.placed == STAGED_FILE::Placed::Swapped ? fs.exchange(s.old, s.target)
                                                                 : fs.replaceFile(s.old, s.target);
    if (back) {
      s.placed = STAGED_FILE::Placed::No;
      continue;
    }
    s.keep = s.placed != STAGED_FILE::Placed::New;
    zip_say("cannot put " + s.target + " back" + (s.keep ? ": its old file is " + s.old : ""));
  }
}

// After a failed commit: the record goes when every move was put back; otherwise it stays for the
// next run, and every staged file with it.
void settle(std::vector<STAGED_FILE>& staged, CCommitRecord& record) {
  const bool allBack = std::none_of(staged.begin(), staged.end(), [](const STAGED_FILE& s) {
    return s.keep || s.placed == STAGED_FILE::Placed::New;
  });
  if (allBack && record.Drop()) return;
  zip_say("what could not be put back is left, with the commit's record, for the next run");
  for (STAGED_FILE& s : staged) s.keep = true;
}

}  // namespace

bool CommitStaged(std::vector<STAGED_FILE>& staged, STAGING_FOLDER* recordIn) {
  const plat::EndHold hold;
  if (!hold.held()) return zip_say("the program is being ended: nothing is put in place"), false;
  if (staged.empty()) return true;
  if (!recordIn) return zip_say("no staging folder for the commit's record"), false;
  CCommitRecord record(staged, *recordIn);
  if (!record.Write()) return false;
  plat::IFileSystem& fs = plat::get().files();
  for (size_t i = 0; i < staged.size(); ++i) {
    if (place(staged[i])) continue;
    zip_say("cannot put " + staged[i].target + " in place; the " + std::to_string(i) + " files already moved go back");
    undo(staged, i);
    settle(staged, record);
    return false;
  }
  if (!record.Drop()) {
    undo(staged, staged.size());
    settle(staged, record);
    return false;
  }
  // A replaced link goes itself, never what it leads to.
  for (STAGED_FILE& s : staged)
    if (s.placed == STAGED_FILE::Placed::Swapped || s.placed == STAGED_FILE::Placed::Aside)
      if (!fs.remove(s.old)) fs.removeLink(s.old);
  return true;
}

}  // namespace updater
