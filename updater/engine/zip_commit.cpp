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

// Target folders held open at once, at most.
constexpr size_t kTargetsHeld = 64;

using Move = plat::Folder::Move;

// Names relative to the folder the archive unpacks into, where the record's staging folder is.
std::string stagingRel(const STAGING_FOLDER& f) { return JoinPath(f.in, SplitFolder(f.path, false).name); }

// The record and the pointers of one commit, from before its first move to after its last.
class CCommitRecord {
 public:
  CCommitRecord(std::vector<STAGED_FILE>& staged, STAGING_FOLDER& in) : staged_(staged), in_(in) {}

  // Notes each staged file's road and names, then writes the pointers and the record. False,
  // with none of them left, when any cannot be written.
  bool Write() {
    plat::IFileSystem& fs = plat::get().files();
    CCommitRecordWriter record(staged_.size());
    // Targets an earlier file of this commit goes to, by their names folded as the resolver finds
    // names: a second entry for one name replaces the first one's file, as one written after the
    // other would, and under the same name.
    std::unordered_map<std::string, std::string> earlier;
    earlier.reserve(staged_.size());
    const STAGING_FOLDER* relOf = nullptr;
    std::string rel, staged, aside, target;
    for (STAGED_FILE& s : staged_) {
      const auto [first, isFirst] = earlier.try_emplace(plat::cp936::asciiLower(JoinPath(s.folder->rel, s.name)),
                                                        s.name);
      // A name not on disk (or on disk as that file) is the file an earlier one put there; a
      // look-alike of it on disk is a file of its own.
      s.replaces = s.there || !isFirst;
      if (!isFirst && (!s.there || first->second == s.name)) s.name = first->second;
      if (s.replaces) s.aside = s.in->NextNumber();
      // An inode that cannot be read is 0: the next run then goes by the names alone, where they tell.
      if (s.inode == 0) {
        const std::optional<plat::FileStat> st = fs.linkStat(s.in->PathOf(s.Part(), s.number));
        s.inode = st ? st->inode : 0;
      }
      if (relOf != s.in) {
        relOf = s.in;
        rel = stagingRel(*s.in) + "/";
      }
      staged.assign(rel).append(NumberName(s.Part())).append("/");
      const size_t folderEnd = staged.size();
      staged.append(NumberName(s.number));
      aside.clear();
      if (s.replaces) aside.assign(staged, 0, folderEnd).append(NumberName(s.aside));
      target = JoinPath(s.folder->rel, s.name);
      record.Add(staged, aside, target, s.inode);
      if (s.in != &in_ && std::find(pointed_.begin(), pointed_.end(), s.in) == pointed_.end()) pointed_.push_back(s.in);
    }
    const std::string recordFolder(SplitFolder(in_.path, false).name);
    for (STAGING_FOLDER* f : pointed_) {
      const std::string where = stagingRel(*f);
      COMMIT_POINTER p;
      p.levels = static_cast<uint32_t>(std::count(where.begin(), where.end(), '/'));
      p.recordFolder = recordFolder;
      f->holdsRecord = WriteOwnFile(*f->held, COMMIT_POINTER_NAME, EncodeCommitPointer(p));
      if (!f->holdsRecord) {
        zip_say("cannot write the commit's pointer in " + f->path);
        Drop();
        return false;
      }
    }
    const bool written = WriteOwnFile(*in_.held, COMMIT_RECORD_TEMP, record.Finish());
    in_.holdsRecord = written && in_.held->move(COMMIT_RECORD_TEMP, *in_.held, COMMIT_RECORD_NAME, Move::New);
    if (!in_.holdsRecord) {
      zip_say("cannot write the commit's record in " + in_.path);
      if (written) in_.held->remove(COMMIT_RECORD_TEMP);
      Drop();
      return false;
    }
    return true;
  }

  // The record first, so a run that dies after it leaves what the moves made; then the pointers.
  // By the staging folders held open: the moves left their folders' names to be read again.
  bool Drop() {
    if (in_.holdsRecord && !in_.held->remove(COMMIT_RECORD_NAME))
      return zip_say("cannot remove the commit's record " + path()), false;
    in_.holdsRecord = false;
    for (STAGING_FOLDER* f : pointed_) f->holdsRecord = f->holdsRecord && !f->held->remove(COMMIT_POINTER_NAME);
    return true;
  }

 private:
  std::string path() const { return JoinPath(in_.path, COMMIT_RECORD_NAME); }

  std::vector<STAGED_FILE>& staged_;
  STAGING_FOLDER& in_;
  std::vector<STAGING_FOLDER*> pointed_;
};

// The two folders a staged file moves between: its numbered folder and its target's.
struct Ends {
  plat::Folder* from = nullptr;
  plat::Folder* to = nullptr;
  explicit operator bool() const { return from && to; }
};

Ends endsOf(STAGED_FILE& s, CTargetFolders& targets) { return {s.in->Part(s.Part()), targets.Held(*s.folder)}; }

bool place(STAGED_FILE& s, const Ends& at) {
  const NumberName staged(s.number);
  if (!s.replaces) {
    // A name someone made since is never overwritten.
    if (!at.from->move(staged, *at.to, s.name, Move::New)) return false;
    s.placed = STAGED_FILE::Placed::New;
    return true;
  }
  if (at.from->move(staged, *at.to, s.name, Move::Exchange)) {
    s.placed = STAGED_FILE::Placed::Swapped;
    return true;
  }
  // No exchange on this file system: the old file aside first (the target is missing for a
  // moment), back again when the new one cannot follow. Never a link: no later run could put it
  // back by its name.
  const std::optional<plat::FileStat> old = at.to->stat(s.name);
  const NumberName aside(s.aside);
  if (!old || old->isLink || !at.to->move(s.name, *at.from, aside, Move::New)) return false;
  if (!at.from->move(staged, *at.to, s.name, Move::New)) {
    if (!at.from->move(aside, *at.to, s.name, Move::New)) {
      s.placed = STAGED_FILE::Placed::Aside;
      s.keep = true;
      zip_say("cannot put " + s.TargetPath() + " back: its old file is " + s.in->PathOf(s.Part(), s.aside));
    }
    return false;
  }
  s.placed = STAGED_FILE::Placed::Aside;
  return true;
}

// Newest first: each replaced file over the new one (a swapped one, a link too, by the same
// exchange), each new file removed.
void undo(std::vector<STAGED_FILE>& staged, size_t moved, CTargetFolders& targets) {
  for (size_t i = moved; i-- > 0;) {
    STAGED_FILE& s = staged[i];
    const Ends at = endsOf(s, targets);
    bool back = false;
    if (at && s.placed == STAGED_FILE::Placed::New) back = at.to->remove(s.name);
    else if (at && s.placed == STAGED_FILE::Placed::Swapped)
      back = at.from->move(NumberName(s.number), *at.to, s.name, Move::Exchange);
    else if (at) back = at.from->move(NumberName(s.aside), *at.to, s.name, Move::Replace);
    if (back) {
      s.placed = STAGED_FILE::Placed::No;
      continue;
    }
    s.keep = s.placed != STAGED_FILE::Placed::New;
    const uint64_t old = s.placed == STAGED_FILE::Placed::Swapped ? s.number : s.aside;
    zip_say("cannot put " + s.TargetPath() + " back" +
            (s.keep ? ": its old file is " + s.in->PathOf(s.Part(), old) : ""));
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

TARGET_FOLDER& CTargetFolders::Of(const std::string& relFolder) {
  // Most entries go where the one before them went.
  if (last_ && last_->rel == relFolder) return *last_;
  auto [it, added] = folders_.try_emplace(relFolder);
  if (added) {
    it->second.rel = relFolder;
    it->second.path = relFolder.empty() ? folder_ : JoinPath(folder_, relFolder);
  }
  last_ = &it->second;
  return it->second;
}

plat::Folder* CTargetFolders::Held(TARGET_FOLDER& t) {
  if (t.held) return t.held.get();
  if (open_.size() >= kTargetsHeld) {
    open_.front()->held.reset();
    open_.erase(open_.begin());
  }
  plat::IFileSystem& fs = plat::get().files();
  t.held = fs.openFolder(t.path);
  if (!t.held) return zip_say("cannot hold " + t.path + " open: " + fs.lastError()), nullptr;
  open_.push_back(&t);
  return t.held.get();
}

bool CommitStaged(std::vector<STAGED_FILE>& staged, STAGING_FOLDER* recordIn, CTargetFolders& targets) {
  const plat::EndHold hold;
  if (!hold.held()) return zip_say("the program is being ended: nothing is put in place"), false;
  if (staged.empty()) return true;
  if (!recordIn) return zip_say("no staging folder for the commit's record"), false;
  CCommitRecord record(staged, *recordIn);
  if (!record.Write()) return false;
  for (size_t i = 0; i < staged.size(); ++i) {
    const Ends at = endsOf(staged[i], targets);
    if (at && place(staged[i], at)) continue;
    zip_say("cannot put " + staged[i].TargetPath() + " in place; the " + std::to_string(i) +
            " files already moved go back");
    undo(staged, i, targets);
    settle(staged, record);
    return false;
  }
  if (!record.Drop()) {
    undo(staged, staged.size(), targets);
    settle(staged, record);
    return false;
  }
  // The replaced files (a link itself, never what it leads to).
  for (STAGED_FILE& s : staged) {
    if (s.placed != STAGED_FILE::Placed::Swapped && s.placed != STAGED_FILE::Placed::Aside) continue;
    if (plat::Folder* from = s.in->Part(s.Part()))
      from->remove(NumberName(s.placed == STAGED_FILE::Placed::Swapped ? s.number : s.aside));
  }
  return true;
}

}  // namespace updater
