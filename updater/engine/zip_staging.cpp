// Staging folders per mount, their markers and locks, and the sweep of dead runs' folders.
#include "updater/engine/zip_staging.h"

#include <algorithm>
#include <random>

#include "plat/bytes.h"
#include "plat/cp936.h"
#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/zip_commit.h"
#include "updater/engine/zip_commit_record.h"
#include "updater/engine/zip_say.h"

namespace updater {

namespace {

constexpr size_t kTokenDigits = 16;
constexpr const char* kMarkerName = ".run";
constexpr std::string_view kTempSuffix = ".tmp";
// The folders a run made, each a u16 length and that many bytes of its name relative to the
// folder that holds the staging folder, in the order they were made.
constexpr const char* kFoldersName = ".folders";
// A record longer than this is none of ours.
constexpr size_t kFoldersMax = size_t(64) << 20;
constexpr size_t kStagedDigitsMax = 20;
constexpr int kNameAttempts = 8;

uint64_t randomToken() {
  std::random_device rd;
  return uint64_t{rd()} << 32 | rd();
}

std::string stagingName(uint64_t token) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(STAGING_PREFIX);
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(token >> shift) & 15];
  return name;
}

// The marker names its folder, so a copy the player made in a folder of theirs is not ours.
std::string markerText(std::string_view stagingFolderName) {
  return "staged by the updater in " + std::string(stagingFolderName) + "\n";
}

// The marker of the staging folder `name` in `folder`: whole, or (`cut`) any beginning of it, as a
// kill while it was written leaves it.
bool hasMarker(const std::string& folder, std::string_view name, bool cut = false) {
  std::unique_ptr<plat::File> f = plat::get().files().open(JoinPath(folder, kMarkerName), "rb");
  const std::string want = markerText(name);
  std::string got(want.size() + 1, '\0');
  if (!f) return false;
  got.resize(f->read(got.data(), got.size()));
  return cut ? want.compare(0, got.size(), got) == 0 : got == want;
}

// Whether the folder holds a file of the marker's name and nothing else.
bool onlyMarker(const std::string& dir) {
  const std::vector<plat::DirEntry> in = plat::get().files().list(dir);
  return in.size() == 1 && in[0].nameCp936 == kMarkerName && !in[0].isDir && !in[0].isLink;
}

// A staging folder `name` in `holder`, emptied of all but its marker, removed: moved to its
// temporary name first, so that a kill never leaves a folder of a staging name without its marker
// (where the disk refuses the move, the marker goes first). One that holds more loses its marker
// and stays: what else is in it is not ours. False when it stays.
bool removeStagingFolder(plat::Folder& holder, const std::string& path) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string name(SplitFolder(path, false).name);
  const std::string temp = name + std::string(kTempSuffix);
  if (onlyMarker(path) && holder.move(name, holder, temp, plat::Folder::Move::New))
    return fs.remove(JoinPath(JoinPath(FolderAbove(path, false), temp), kMarkerName)) && holder.rmdir(temp);
  return fs.remove(JoinPath(path, kMarkerName)) && holder.rmdir(name);
}

// The folders a dead run recorded, empty again, removed deepest first; a record cut short by the
// kill counts up to its last whole name (a folder is made only once its name is in). The names
// are relative to the folder that holds the staging folder.
size_t removeMadeFolders(const std::string& stagingFolder) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string folder(FolderAbove(stagingFolder, false));
  const std::string path = JoinPath(stagingFolder, kFoldersName);
  std::unique_ptr<plat::File> f = fs.open(path, "rb");
  if (!f) return 0;
  const int64_t size = f->size();
  if (size < 0 || static_cast<uint64_t>(size) > kFoldersMax) {
    zip_say(path + " is no record of ours: left as it is");
    return 0;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  bytes.resize(f->read(bytes.data(), bytes.size()));
  f.reset();
  std::vector<std::string> made;
  plat::ByteReader r(bytes);
  try {
    while (!r.empty()) {
      const uint16_t n = r.u16("folder name length");
      const std::span<const uint8_t> name = r.bytes(n, "folder name");
      made.emplace_back(name.begin(), name.end());
    }
  } catch (const plat::MalformedInput&) {
    // The run died while it wrote the last one: that folder was never made.
  }
  size_t removed = 0;
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    const std::optional<std::string> rel = SafeRelativePath(*it);
    if (rel && fs.rmdir(JoinPath(folder, *rel))) ++removed;
  }
  return removed;
}

}  // namespace

bool IsStagingFolderName(std::string_view name) {
  if (name.size() != STAGING_PREFIX.size() + kTokenDigits || name.substr(0, STAGING_PREFIX.size()) != STAGING_PREFIX)
    return false;
  return std::all_of(name.begin() + STAGING_PREFIX.size(), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsStagingTempName(std::string_view name) {
  return name.size() > kTempSuffix.size() && name.substr(name.size() - kTempSuffix.size()) == kTempSuffix &&
         IsStagingFolderName(name.substr(0, name.size() - kTempSuffix.size()));
}

bool IsStagedFileName(std::string_view name) {
  return !name.empty() && name.size() <= kStagedDigitsMax &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsStagingOwnFile(std::string_view rel) {
  const std::string folded = plat::cp936::asciiLower(rel);
  for (std::string_view rest = folded; !rest.empty();) {
    const size_t cut = std::min(rest.find('/'), rest.size());
    if (IsStagingTempName(rest.substr(0, cut))) return true;
    rest.remove_prefix(std::min(cut + 1, rest.size()));
  }
  const PathParts last = SplitFolder(folded, false);
  if (last.folder.empty()) return false;
  if (last.name != kMarkerName && last.name != kFoldersName && last.name != COMMIT_RECORD_NAME &&
      last.name != COMMIT_RECORD_TEMP && last.name != COMMIT_POINTER_NAME)
    return false;
  const PathParts parent = SplitFolder(FolderAbove(folded, false), false);
  return IsStagingFolderName(parent.name);
}

plat::Folder* STAGING_FOLDER::Part(uint64_t k) {
  if (part_ && partAt_ == k) return part_.get();
  part_.reset();
  if (!held || k > folders) return nullptr;
  const bool make = k == folders;
  part_ = held->child(NumberName(k), make);
  if (!part_) {
    zip_say("cannot " + std::string(make ? "make " : "open ") + path + "/" + std::to_string(k) + ": " +
            plat::get().files().lastError());
    return nullptr;
  }
  folders += make;
  partAt_ = k;
  return part_.get();
}

CStagingArea::CStagingArea(std::string folder, const std::vector<std::string>& avoid)
    : folder_(std::move(folder)), avoid_(avoid) {}

STAGING_FOLDER* CStagingArea::For(const std::string& relFolder) {
  const std::string root = mountRoot(relFolder);
  auto it = folders_.find(root);
  if (it != folders_.end()) return it->second.get();
  const std::string in = root.empty() ? folder_ : JoinPath(folder_, root);
  // The folder itself was swept as the archive began.
  if (!root.empty()) SweepDeadStaging(in);
  std::unique_ptr<STAGING_FOLDER> made = make(in);
  if (!made) return nullptr;
  made->in = root;
  return folders_.emplace(root, std::move(made)).first->second.get();
}

bool CStagingArea::NoteFolder(const std::string& relFolder) {
  const PathParts parts = SplitFolder(relFolder, false);
  const std::string parent(parts.folder.substr(0, parts.folder.empty() ? 0 : parts.folder.size() - 1));
  STAGING_FOLDER* const s = For(parent);
  if (!s) return false;
  const std::string path = JoinPath(s->path, kFoldersName);
  if (!s->made) {
    s->made = s->held->create(kFoldersName, 0666);
    if (!s->made) return zip_say("cannot create " + path + ": " + plat::get().files().lastError()), false;
  }
  // Below the folder that holds the staging folder: the made folder lies on its mount.
  const std::string name = s->in.empty() ? relFolder : relFolder.substr(s->in.size() + 1);
  if (name.size() > 0xFFFF) return zip_say("cannot record " + relFolder + ": its name is too long"), false;
  plat::ByteWriter w;
  w.u16(static_cast<uint16_t>(name.size()));
  w.bytes(name.data(), name.size());
  if (s->made->write(w.data().data(), w.size()) != w.size()) return zip_say("cannot write " + path), false;
  return true;
}

std::optional<uint64_t> CStagingArea::mountOf(const std::string& relFolder) {
  auto it = mounts_.find(relFolder);
  if (it != mounts_.end()) return it->second;
  const std::optional<plat::FileIdentity> id = plat::get().files().identity(
      relFolder.empty() ? folder_ : JoinPath(folder_, relFolder));
  std::optional<uint64_t> mount;
  if (id) mount = id->mount;
  mounts_.emplace(relFolder, mount);
  return mount;
}

// Up from the target's folder while the folder above lies on the same mount. Where a mount cannot
// be told, the folder itself.
std::string CStagingArea::mountRoot(const std::string& relFolder) {
  auto it = roots_.find(relFolder);
  if (it != roots_.end()) return it->second;
  std::string root;
  const std::optional<uint64_t> own = mountOf(relFolder);
  if (own) {
    root = relFolder;
    while (!root.empty()) {
      const size_t cut = root.rfind('/');
      const std::string up = cut == std::string::npos ? std::string() : root.substr(0, cut);
      if (mountOf(up) != own) break;
      root = up;
    }
  }
  roots_.emplace(relFolder, root);
  return root;
}

// Made new under its temporary name (never one that is there already), locked, given its marker,
// and only then moved to its own name, where nothing may be yet: a folder of a staging name always
// has its marker, and is locked while its run stands. A kill before the move leaves the temporary
// folder, holding the marker at most, for the sweep.
std::unique_ptr<STAGING_FOLDER> CStagingArea::make(const std::string& inFolder) {
  plat::IFileSystem& fs = plat::get().files();
  std::unique_ptr<plat::Folder> holder = fs.openFolder(inFolder);
  if (!holder) return zip_say("cannot hold " + inFolder + " open: " + fs.lastError()), nullptr;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string own = stagingName(StagingToken());
    if (std::any_of(avoid_.begin(), avoid_.end(),
                    [&](const std::string& p) { return p.find(own) != std::string::npos; }))
      continue;
    const std::string temp = own + std::string(kTempSuffix), tempPath = JoinPath(inFolder, temp);
    if (holder->stat(own)) continue;
    std::unique_ptr<plat::Folder> fresh = holder->child(temp, true);
    if (!fresh) {
      if (holder->stat(temp)) continue;
      zip_say("cannot make " + tempPath + ": " + fs.lastError());
      return nullptr;
    }
    // A file system without locks: no sweep can take the folder for dead either (see the sweep).
    // Busy: a sweep took it between its making and the lock, and removes it.
    plat::LockAttempt lock = fresh->tryLock();
    if (lock.busy) continue;
    std::unique_ptr<plat::File> marker = fresh->create(kMarkerName, 0666);
    const std::string text = markerText(own);
    const bool marked = marker && marker->write(text.data(), text.size()) == text.size() && marker->flush();
    marker.reset();
    // Held by its temporary name: let go before the move.
    fresh.reset();
    if (marked && holder->move(temp, *holder, own, plat::Folder::Move::New)) {
      auto made = std::make_unique<STAGING_FOLDER>();
      made->path = JoinPath(inFolder, own);
      made->lock = std::move(lock.held);
      made->held = holder->child(own, false);
      // Marked: once its lock goes with it, the next sweep takes it.
      if (!made->held) return zip_say("cannot open " + made->path + ": " + fs.lastError()), nullptr;
      made->holder = std::move(holder);
      return made;
    }
    // A sweep removed it meanwhile, or the name was taken since: another name.
    const bool swept = !holder->stat(temp);
    fs.remove(JoinPath(tempPath, kMarkerName));
    holder->rmdir(temp);
    if (swept || (marked && holder->stat(own))) continue;
    zip_say(marked ? "cannot move " + tempPath + " to " + own : "cannot write the marker of " + tempPath);
    return nullptr;
  }
  zip_say("no free name for a staging folder in " + inFolder);
  return nullptr;
}

void CStagingArea::DropAll() {
  for (auto& [root, s] : folders_) {
    const bool noted = s->made != nullptr;
    s->made.reset();
    if (s->holdsRecord) {
      s->held.reset();
      zip_say(s->path + " holds a commit's record: left for the next run's sweep");
      continue;
    }
    // The numbered folders first, emptied by the caller: a kill after them leaves the marker.
    s->LetGo();
    for (uint64_t k = 0; k < s->folders; ++k) s->held->rmdir(NumberName(k));
    if (noted) s->held->remove(kFoldersName);
    s->held.reset();
    if (!removeStagingFolder(*s->holder, s->path)) zip_say(s->path + " holds more than this run staged: left");
    s->holder.reset();
  }
  // The locks go with the folders, after them.
  folders_.clear();
}

namespace {

// The staged files, the commit's leftovers and the folders the run made, then the marker: a sweep
// cut short is taken up again by the next one.
// A staged file in `dir` removed. A staged name may hold a link its run took out of place: the
// link goes, not what it leads to.
bool removeStaged(const std::string& dir, const plat::DirEntry& f) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string path = JoinPath(dir, f.nameCp936);
  return IsStagedFileName(f.nameCp936) && (f.isLink ? fs.removeLink(path) : !f.isDir && fs.remove(path));
}

void clearDeadFolder(const std::string& dir) {
  plat::IFileSystem& fs = plat::get().files();
  size_t removed = 0;
  // The numbered folders' staged files and the folders, and staged files right in the folder, as
  // runs before the numbered folders left them.
  for (const plat::DirEntry& f : fs.list(dir)) {
    if (removeStaged(dir, f)) {
      ++removed;
    } else if (f.isDir && !f.isLink && IsStagedFileName(f.nameCp936)) {
      const std::string part = JoinPath(dir, f.nameCp936);
      for (const plat::DirEntry& g : fs.list(part)) removed += removeStaged(part, g);
      fs.rmdir(part);
    }
  }
  for (std::string_view leftover : {COMMIT_RECORD_TEMP, COMMIT_POINTER_NAME}) fs.remove(JoinPath(dir, leftover));
  const size_t folders = removeMadeFolders(dir);
  fs.remove(JoinPath(dir, kFoldersName));
  const std::unique_ptr<plat::Folder> holder = fs.openFolder(std::string(FolderAbove(dir, false)));
  const bool gone = holder && removeStagingFolder(*holder, dir);
  zip_say("staging folder " + dir + " of a run that did not finish: " + std::to_string(removed) + " files and " +
          std::to_string(folders) + " folders removed" + (gone ? "" : "; it holds more, so it stays"));
}

void sweepDeadFolder(const std::string& dir) {
  plat::IFileSystem& fs = plat::get().files();
  if (!hasMarker(dir, SplitFolder(dir, false).name)) {
    zip_say(dir + " has no staging marker: left as it is");
    return;
  }
  const plat::LockAttempt lock = fs.tryLock(dir);
  if (!lock.held) {
    zip_say(dir + (lock.busy ? " is staged by a run that goes on: left" : " cannot be locked: left"));
    return;
  }
  std::vector<std::string> others;
  if (!SettleDeadCommit(dir, others)) return;
  clearDeadFolder(dir);
  for (const std::string& other : others) sweepDeadFolder(other);
}

// A folder of a staging folder's temporary name: a run that did not finish was making or removing
// it, so it holds the marker at most (the name the marker gives is the one without ".tmp").
void sweepTempFolder(const std::string& dir) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string_view name = SplitFolder(dir, false).name;
  const std::string_view own = name.substr(0, name.size() - kTempSuffix.size());
  const plat::LockAttempt lock = fs.tryLock(dir);
  if (!lock.held) {
    zip_say(dir + (lock.busy ? " is made or removed by a run that goes on: left" : " cannot be locked: left"));
    return;
  }
  const bool marked = onlyMarker(dir) && hasMarker(dir, own, true);
  if (!marked && !fs.list(dir).empty()) {
    zip_say(dir + " holds more than a staging folder's marker: left as it is");
    return;
  }
  if ((!marked || fs.remove(JoinPath(dir, kMarkerName))) && fs.rmdir(dir))
    zip_say("staging folder " + dir + " of a run that did not finish: removed");
}

}  // namespace

void SweepDeadStaging(const std::string& folder) {
  for (const plat::DirEntry& e : plat::get().files().list(folder)) {
    if (!e.isDir || e.isLink) continue;
    if (IsStagingFolderName(e.nameCp936)) sweepDeadFolder(JoinPath(folder, e.nameCp936));
    else if (IsStagingTempName(e.nameCp936)) sweepTempFolder(JoinPath(folder, e.nameCp936));
  }
}

uint64_t (*StagingToken)() = randomToken;

}  // namespace updater
