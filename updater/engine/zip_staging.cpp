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

bool hasMarker(const std::string& stagingFolder, std::string_view name) {
  std::unique_ptr<plat::File> f = plat::get().files().open(JoinPath(stagingFolder, kMarkerName), "rb");
  const std::string want = markerText(name);
  std::string got(want.size() + 1, '\0');
  if (!f) return false;
  got.resize(f->read(got.data(), got.size()));
  return got == want;
}

// The folders a dead run recorded, empty again, removed deepest first; a record cut short by the
// kill counts up to its last whole name (a folder is made only once its name is in). The names
// are relative to the folder that holds the staging folder.
size_t removeMadeFolders(const std::string& stagingFolder) {
  plat::IFileSystem& fs = plat::get().files();
  const std::string_view holder = SplitFolder(stagingFolder, false).folder;
  const std::string folder(holder.substr(0, holder.empty() ? 0 : holder.size() - 1));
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

bool IsStagedFileName(std::string_view name) {
  return !name.empty() && name.size() <= kStagedDigitsMax &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsStagingOwnFile(std::string_view rel) {
  const std::string folded = plat::cp936::asciiLower(rel);
  const PathParts last = SplitFolder(folded, false);
  if (last.folder.empty()) return false;
  if (last.name != kMarkerName && last.name != kFoldersName && last.name != COMMIT_RECORD_NAME &&
      last.name != COMMIT_RECORD_TEMP && last.name != COMMIT_POINTER_NAME)
    return false;
  const PathParts parent = SplitFolder(last.folder.substr(0, last.folder.size() - 1), false);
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

// Made new (never one that is there already), locked, then its marker before anything is staged
// in it: a folder with the marker is always locked while its run stands.
std::unique_ptr<STAGING_FOLDER> CStagingArea::make(const std::string& inFolder) {
  plat::IFileSystem& fs = plat::get().files();
  std::unique_ptr<plat::Folder> holder = fs.openFolder(inFolder);
  if (!holder) return zip_say("cannot hold " + inFolder + " open: " + fs.lastError()), nullptr;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string own = stagingName(StagingToken());
    if (std::any_of(avoid_.begin(), avoid_.end(),
                    [&](const std::string& p) { return p.find(own) != std::string::npos; }))
      continue;
    auto made = std::make_unique<STAGING_FOLDER>();
    made->path = JoinPath(inFolder, own);
    made->held = holder->child(own, true);
    if (!made->held) {
      if (holder->stat(own)) continue;
      zip_say("cannot make " + made->path + ": " + fs.lastError());
      return nullptr;
    }
    // A file system without locks: no sweep can take the folder for dead either (see the sweep).
    made->lock = made->held->tryLock().held;
    made->holder = std::move(holder);
    std::unique_ptr<plat::File> marker = made->held->create(kMarkerName, 0666);
    made->markerMade = marker != nullptr;
    const std::string text = markerText(own);
    if (!marker || marker->write(text.data(), text.size()) != text.size() || !marker->flush()) {
      zip_say("cannot write the marker of " + made->path);
      marker.reset();
      if (made->markerMade) made->held->remove(kMarkerName);
      made->held.reset();
      made->holder->rmdir(own);
      return nullptr;
    }
    return made;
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
    if (s->markerMade) s->held->remove(kMarkerName);
    s->held.reset();
    if (!s->holder->rmdir(SplitFolder(s->path, false).name))
      zip_say(s->path + " holds more than this run staged: left");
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
  const bool gone = fs.remove(JoinPath(dir, kMarkerName)) && fs.rmdir(dir);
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

}  // namespace

void SweepDeadStaging(const std::string& folder) {
  for (const plat::DirEntry& e : plat::get().files().list(folder))
    if (e.isDir && !e.isLink && IsStagingFolderName(e.nameCp936)) sweepDeadFolder(JoinPath(folder, e.nameCp936));
}

uint64_t (*StagingToken)() = randomToken;

}  // namespace updater
