// Zip extraction: the archive's directory checked whole, then each entry staged and all put in place.
#include "updater/engine/extract_zip.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "plat/cp936.h"
#include "plat/files.h"
#include "plat/platform.h"
#include "updater/engine/entry_mode.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/working_files.h"
#include "updater/engine/zip_commit.h"
#include "updater/engine/zip_directory.h"
#include "updater/engine/zip_entry_reader.h"
#include "updater/engine/zip_say.h"
#include "updater/engine/zip_staging.h"

namespace updater {

namespace {

constexpr uint16_t kUtf8Flag = 0x800;
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeLink = 0120000;
constexpr uint32_t kTypeDir = 0040000;
constexpr uint32_t kDosDirBit = 0x10;
constexpr size_t kCopyBlock = 256 * 1024;
constexpr std::string_view kStagingPrefix = STAGING_PREFIX;
constexpr int kNameAttempts = 8;

// A folder entry's name ends with a separator; in code page 936 a trail byte 0x5C is none.
bool endsWithSeparator(std::string_view name, bool utf8) {
  if (name.empty()) return false;
  size_t last = 0;
  for (size_t at = 0; !utf8 && at < name.size(); at = plat::cp936::next(name, at)) last = at;
  if (utf8) last = name.size() - 1;
  return last == name.size() - 1 && (name[last] == '/' || name[last] == '\\');
}

// A stored name as a log line shows it: each character that the log's code page shows as itself,
// each other byte as \xHH, so a name refused for a character the code page lacks reads as it came.
std::string loggedName(std::string_view stored, bool utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t at = 0; at < stored.size();) {
    const uint8_t b = static_cast<uint8_t>(stored[at]);
    size_t length = 1;
    std::string shown;
    if (b >= 0x20 && b < 0x7F) {
      shown.assign(1, static_cast<char>(b));
    } else if (utf8 && b >= 0xC2 && b <= 0xF4) {
      length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      const std::string_view character = stored.substr(at, length);
      const std::string cp936 = plat::cp936::fromUtf8(character);
      if (character.size() == length && cp936.size() == 2 && plat::cp936::toUtf8(cp936) == character) shown = cp936;
      else length = 1;
    } else if (!utf8 && plat::cp936::isLead(b) && at + 1 < stored.size() &&
               plat::cp936::decodeChar(b, static_cast<uint8_t>(stored[at + 1]))) {
      length = 2;
      shown = std::string(stored.substr(at, 2));
    }
    if (shown.empty()) shown = std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    out += shown;
    at += length;
  }
  return out;
}

// Entries' stamps (DOS date and time fields) in local time. The zone is asked once for each hour
// the stamps fall in: every question costs a look at the zone's file.
class LocalTimes {
 public:
  int64_t of(uint16_t date, uint16_t time) {
    auto [it, added] = hours_.try_emplace(uint32_t{date} << 5 | time >> 11, 0);
    if (added) {
      std::tm t{};
      t.tm_year = (date >> 9) + 80;
      t.tm_mon = ((date >> 5) & 15) - 1;
      t.tm_mday = date & 31;
      t.tm_hour = time >> 11;
      t.tm_isdst = -1;
      it->second = static_cast<int64_t>(std::mktime(&t));
    }
    if (it->second == -1) return -1;
    return it->second + int64_t{(time >> 5) & 63} * 60 + int64_t{time & 31} * 2;
  }

 private:
  std::unordered_map<uint32_t, int64_t> hours_;
};

// Whether `name`, its ASCII letters folded, holds `lower` (lower-case ASCII); a byte of a
// double-byte character never counts as a letter.
bool holdsFolded(std::string_view name, std::string_view lower) {
  if (name.size() < lower.size()) return false;
  for (size_t at = 0; at + lower.size() <= name.size(); at = plat::cp936::next(name, at)) {
    size_t k = 0;
    for (; k < lower.size(); ++k) {
      const char c = name[at + k];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lower[k]) break;
    }
    if (k == lower.size()) return true;
  }
  return false;
}

// One entry as the survey found it: everything the unpacking needs but its bytes.
struct ENTRY_PLAN {
  const ZIP_ENTRY* entry = nullptr;
  std::string rel;  // its safe name
  bool dir = false;
  std::optional<uint32_t> unixMode;
  uint64_t size = 0;
  int64_t time = 0;
};

// What one archive wrote so far. Its files wait in the run's staging folders until every entry is
// in, then each is put over its target; a failure before that (or an exception on the way)
// removes them, the staging folders and the folders it made, so the game folder is as it was.
struct Unpacking {
  explicit Unpacking(std::string into) : folder(std::move(into)), area(folder, prefixed), targets(folder) {}
  ~Unpacking() { undo(); }
  Unpacking(const Unpacking&) = delete;
  Unpacking& operator=(const Unpacking&) = delete;

  std::string folder;
  // The archive's entry names that hold the staging prefix (letters folded): a staging folder's
  // name is none of theirs, so no entry can land in it.
  std::vector<std::string> prefixed;
  CStagingArea area;
  CTargetFolders targets;
  std::vector<ENTRY_PLAN> plans;
  std::vector<STAGED_FILE> staged;
  std::vector<std::string> madeFolders;
  // Folders known to be there (made, or found), by their names relative to the folder, letters
  // folded: each is looked for once, and no staged file may be put where one stands.
  std::set<std::string> folders;
  uint32_t umask = plat::creationMask();
  const ZipRules* rules = nullptr;
  LocalTimes times;
  std::vector<uint8_t> block = std::vector<uint8_t>(kCopyBlock);

  void undo() {
    plat::IFileSystem& fs = plat::get().files();
    for (const STAGED_FILE& s : staged)
      if (plat::Folder* part = s.keep ? nullptr : s.in->Part(s.Part())) part->remove(NumberName(s.number));
    staged.clear();
    // Deepest first; a folder that holds anything else stays. The staging folders' records of
    // them go after them.
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs.rmdir(*it);
    madeFolders.clear();
    area.DropAll();
  }
};

// Makes every missing folder of a relative path (its last part included when `all`), each
// recorded in its staging folder before it is made.
bool makeFolders(const std::string& rel, bool all, Unpacking& u) {
  plat::IFileSystem& fs = plat::get().files();
  size_t at = 0;
  for (;;) {
    const size_t cut = rel.find('/', at);
    if (cut == std::string::npos && !all) return true;
    const std::string part = cut == std::string::npos ? rel : rel.substr(0, cut);
    if (u.folders.insert(plat::cp936::asciiLower(part)).second) {
      const std::string path = JoinPath(u.folder, part);
      if (!fs.isDir(path)) {
        if (!u.area.NoteFolder(part) || !fs.mkdir(path)) return false;
        u.madeFolders.push_back(path);
      }
    }
    if (cut == std::string::npos) return true;
    at = cut + 1;
  }
}

// A new file of its own in the staging folder, with the mode its target is to have, and its
// number there. Made only where nothing is: a name that is taken is never opened, nor ours to
// remove.
std::unique_ptr<plat::File> createStaged(STAGING_FOLDER& in, uint32_t mode, uint32_t umask, uint64_t& number) {
  std::unique_ptr<plat::File> out;
  plat::Folder* part = nullptr;
  for (int attempt = 0; !out && attempt < kNameAttempts; ++attempt) {
    number = in.NextNumber();
    part = in.Part(STAGING_FOLDER::FolderOf(number));
    if (!part) return nullptr;
    out = part->create(NumberName(number), mode);
    if (!out && !part->stat(NumberName(number))) break;
  }
  if (!out) {
    zip_say("cannot create " + in.PathOf(STAGING_FOLDER::FolderOf(number), number) + ": " +
            plat::get().files().lastError());
    return nullptr;
  }
  // Made with the umask taken off: only bits the umask holds need a second call.
  if ((mode & umask) != 0) out->setMode(mode);
  return out;
}

// What the target is, where it is there: its name on disk and mode. False (with a line) when a
// folder has its name. A link is followed as a game path is, and stays unfollowed where it leads
// out of the game folder: the link itself is then replaced, with the archive's mode.
bool lookAtTarget(plat::Folder& to, STAGED_FILE& s, std::optional<uint32_t>& replaced) {
  const std::optional<plat::FoundName> found = to.find(s.name);
  if (!found) return true;
  const std::optional<plat::FileStat> st = found->stat.isLink
                                               ? plat::get().files().stat(JoinPath(s.folder->path, found->nameCp936))
                                               : found->stat;
  if (st && st->isDir) return zip_say("cannot put " + s.TargetPath() + " in place: a folder has its name"), false;
  s.there = true;
  s.name = found->nameCp936;
  if (st) replaced = st->mode;
  return true;
}

// The current entry's bytes into a file of its own in the staging folder on its target's mount,
// with the mode and time the target is to have.
bool stageEntry(CZipReader& zip, const ENTRY_PLAN& plan, const std::atomic<bool>* stop, Unpacking& u) {
  const PathParts parts = SplitFolder(plan.rel, false);
  STAGED_FILE s;
  s.folder = &u.targets.Of(std::string(parts.folder.substr(0, parts.folder.empty() ? 0 : parts.folder.size() - 1)));
  s.name = parts.name;
  plat::Folder* const to = u.targets.Held(*s.folder);
  std::optional<uint32_t> replaced;
  if (!to || !lookAtTarget(*to, s, replaced)) return false;
  if (!s.folder->staging) s.folder->staging = u.area.For(s.folder->rel);
  s.in = s.folder->staging;
  if (!s.in) return false;
  std::string why;
  if (!zip.Open(*plan.entry, why)) return zip_say("cannot open the entry for " + s.TargetPath() + ": " + why), false;
  bool ok = true;
  {
    std::unique_ptr<plat::File> out = createStaged(*s.in, EntryMode(plan.unixMode, replaced, parts.name, u.umask),
                                                   u.umask, s.number);
    if (!out) return false;
    // The count is kept here: a byte beyond the declared size is never written.
    uint64_t written = 0;
    while (ok) {
      if (stop && stop->load()) {
        zip_say("stopped in the entry for " + s.TargetPath() + ": the program is ending");
        ok = false;
        break;
      }
      const int64_t n = zip.Read(u.block.data(), u.block.size());
      if (n < 0) {
        zip_say("damaged data in the entry for " + s.TargetPath());
        ok = false;
      } else if (n == 0) {
        break;
      } else if (written + static_cast<uint64_t>(n) > plan.size) {
        zip_say("the entry for " + s.TargetPath() + " inflates past its declared " + std::to_string(plan.size) +
                " bytes");
        ok = false;
      } else if (out->write(u.block.data(), static_cast<size_t>(n)) != static_cast<size_t>(n)) {
        zip_say("cannot write " + s.in->PathOf(s.Part(), s.number));
        ok = false;
      } else {
        written += static_cast<uint64_t>(n);
      }
    }
    if (ok && written != plan.size) {
      zip_say("the entry for " + s.TargetPath() + " inflates to " + std::to_string(written) +
              " bytes, not its declared " + std::to_string(plan.size));
      ok = false;
    }
    if (ok && zip.Crc() != plan.entry->crc) {
      zip_say("CRC error in the entry for " + s.TargetPath());
      ok = false;
    }
    if (ok && !out->flush()) ok = false;
    if (ok) out->setModifiedTime(plan.time);
    // Read from the open file: the commit's record needs it, and no stat by name is then due.
    if (ok) s.inode = out->inode();
  }
  if (!ok) {
    if (plat::Folder* part = s.in->Part(s.Part())) part->remove(NumberName(s.number));
    return false;
  }
  u.staged.push_back(std::move(s));
  return true;
}

// An entry's declared size against the ceiling, before anything of it is written.
bool entryFits(uint64_t declared, uint64_t entryMax, const std::string& rel) {
  if (declared <= entryMax) return true;
  zip_say("refused entry " + rel + ": it declares " + std::to_string(declared) + " bytes, more than the " +
          std::to_string(entryMax) + " an entry may have");
  return false;
}

// The current entry of the directory made into its plan; nullopt (with a line that says why) for
// an entry that refuses the archive: a name that is not safe, a link, a staging folder's own
// file, one of the updater's working files, a declared size over entryMax.
std::optional<ENTRY_PLAN> planEntry(const ZIP_ENTRY& e, const std::string& base, uint64_t entryMax, Unpacking& u) {
  const std::string_view stored = e.name;
  const bool utf8 = (e.flags & kUtf8Flag) != 0;
  // Only a name that holds the prefix can name a staging folder's own file: each part of the safe
  // name is a part of the stored one.
  const bool prefixed = holdsFolded(stored, kStagingPrefix);
  if (prefixed) u.prefixed.push_back(plat::cp936::asciiLower(stored));
  const std::optional<std::string> rel = SafeEntryName(stored, stored.size(), utf8);
  if (!rel) return zip_say("refused entry name \"" + loggedName(stored, utf8) + "\""), std::nullopt;
  ENTRY_PLAN plan;
  plan.entry = &e;
  plan.rel = *rel;
  if ((e.madeBy >> 8) == 3) plan.unixMode = e.external >> 16;
  if (plan.unixMode && (*plan.unixMode & kTypeMask) == kTypeLink)
    return zip_say("refused link entry " + *rel), std::nullopt;
  if (prefixed && IsStagingOwnFile(*rel))
    return zip_say("refused entry " + *rel + ": a staging folder's own file"), std::nullopt;
  const std::string inGame = base.empty() ? *rel : base + "/" + *rel;
  if (IsWorkingFilePath(inGame))
    return zip_say("refused entry " + *rel + ": a working file of the updater"), std::nullopt;
  if (u.rules && u.rules->refusedName && u.rules->refusedName(inGame))
    return zip_say("refused entry " + *rel + ": a file the updater keeps"), std::nullopt;
  plan.dir = endsWithSeparator(stored, utf8) || (plan.unixMode && (*plan.unixMode & kTypeMask) == kTypeDir) ||
             ((e.external & kDosDirBit) && e.size == 0);
  plan.size = e.size;
  if (!plan.dir && !entryFits(plan.size, entryMax, *rel)) return std::nullopt;
  plan.time = u.times.of(e.date, e.time);
  return plan;
}

// The folder the archive unpacks into, relative to the game folder ("" for the game folder).
std::string belowGameFolder(const std::string& folder) {
  if (folder.empty()) return {};  // the game folder itself: nothing to resolve (nor a read to count)
  plat::IFileSystem& fs = plat::get().files();
  const std::string root = fs.gameDir();
  const std::string host = fs.resolve(folder, plat::Access::Read).value_or(root);
  if (host.size() <= root.size() + 1 || host.compare(0, root.size(), root) != 0) return {};
  return plat::cp936::fromUtf8Name(host.substr(root.size() + (root == "/" ? 0 : 1)));
}

// The archive's directory before the first entry is written: every entry planned and held to
// what it may be (see planEntry), the sum of the declared sizes to the archive's ceiling and
// the disk's free bytes (every file waits whole in the staging folder until all are in), and
// the names a staging folder must not take. `entries` is the directory's own count (see
// directoryEntries).
bool survey(const std::vector<ZIP_ENTRY>& entries, uint64_t entryMax, uint64_t archiveMax, const std::string& zipPath,
            const std::atomic<bool>* stop, Unpacking& u) {
  const std::string base = belowGameFolder(u.folder);
  uint64_t total = 0;
  u.plans.reserve(entries.size());
  for (const ZIP_ENTRY& e : entries) {
    if (stop && stop->load()) return zip_say("stopped: the program is ending"), false;
    std::optional<ENTRY_PLAN> plan = planEntry(e, base, entryMax, u);
    if (!plan) return false;
    if (plan->size > archiveMax - total) {
      zip_say("refused archive " + zipPath + ": its entries declare more than the " + std::to_string(archiveMax) +
              " bytes an archive may have");
      return false;
    }
    total += plan->size;
    u.plans.push_back(std::move(*plan));
  }
  const std::optional<uint64_t> free = plat::get().files().freeBytes(u.folder);
  if (free && total > *free) {
    zip_say("refused archive " + zipPath + ": its entries declare " + std::to_string(total) + " bytes, more than the " +
            std::to_string(*free) + " free on the disk");
    return false;
  }
  return true;
}

// Every entry staged, in the archive's order; a stop asked from outside is taken between two.
bool stageAll(CZipReader& zip, const std::atomic<bool>* stop, Unpacking& u) {
  u.staged.reserve(u.plans.size());
  for (const ENTRY_PLAN& plan : u.plans) {
    if (stop && stop->load()) return zip_say("stopped while staging: the program is ending"), false;
    if (!makeFolders(plan.rel, plan.dir, u)) return zip_say("cannot make the folders of " + plan.rel), false;
    if (!plan.dir && !stageEntry(zip, plan, stop, u)) return false;
  }
  return true;
}

// Every staged file over its target, in the archive's order, all or nothing. A target that is a
// folder this archive made or found for other entries fails the archive before any move (one
// the player has was refused as its file was staged).
bool commit(Unpacking& u) {
  for (const STAGED_FILE& s : u.staged) {
    if (u.folders.empty() || !u.folders.count(plat::cp936::asciiLower(JoinPath(s.folder->rel, s.name)))) continue;
    zip_say("cannot put " + s.TargetPath() + " in place: a folder has its name");
    u.undo();
    return false;
  }
  // The commit's record goes into the staging folder of the archive's own folder, where the next
  // run's sweep begins.
  if (!CommitStaged(u.staged, u.staged.empty() ? nullptr : u.area.For(""), u.targets)) {
    u.undo();
    return false;
  }
  u.staged.clear();
  u.madeFolders.clear();
  u.area.DropAll();
  return true;
}

// The entries to unpack: every header of the central directory, however many, whatever the end
// record counts. An end record whose count disagrees with the directory refuses the archive before
// anything is written.
std::optional<ZIP_DIRECTORY> directoryOf(const std::string& zipPath) {
  std::string why;
  std::optional<ZIP_DIRECTORY> d = ReadZipDirectory(zipPath, why, true);
  if (!d) return zip_say("refused archive " + zipPath + ": " + why), std::nullopt;
  if (!ZipCountAgrees(*d)) {
    zip_say("refused archive " + zipPath + ": its end record counts " + std::to_string(d->recorded) +
            " entries, its central directory holds " + std::to_string(d->walked));
    return std::nullopt;
  }
  return d;
}

}  // namespace

std::optional<std::string> SafeEntryName(std::string_view stored, uint64_t declaredLength, bool utf8Flag) {
  if (stored.size() != declaredLength || stored.find('\0') != std::string_view::npos) return std::nullopt;
  if (!utf8Flag) return SafeRelativePath(stored);
  const std::string cp936 = plat::cp936::fromUtf8(stored);
  if (plat::cp936::toUtf8(cp936) != stored) return std::nullopt;  // not convertible both ways
  return SafeRelativePath(cp936);
}

int ExtractZipToFolder(const std::string& zipPath, const std::string& folder, uint64_t entryMax, uint64_t archiveMax,
                       const std::atomic<bool>* stop, const ZipRules* rules) {
  plat::IFileSystem& fs = plat::get().files();
  if (!fs.resolve(folder, plat::Access::Write) || !fs.isDir(folder)) {
    zip_say("no folder " + folder);
    return 0;
  }
  SweepDeadStaging(folder);
  const std::optional<ZIP_DIRECTORY> directory = directoryOf(zipPath);
  int result = 1;
  Unpacking unpacking(folder);
  unpacking.rules = rules;
  if (!directory) {
    result = 0;
  } else if (directory->entries.empty()) {
    zip_say(zipPath + " holds no entries");
  } else if (!survey(directory->entries, entryMax, archiveMax, zipPath, stop, unpacking)) {
    result = 0;
  } else {
    CZipReader zip(fs.open(zipPath, "rb"));
    if (!stageAll(zip, stop, unpacking) || (rules && rules->beforeCommit && !rules->beforeCommit(unpacking.staged))) {
      unpacking.undo();
      result = 0;
    } else if (!commit(unpacking)) {
      result = 0;
    }
  }
  zip_say(zipPath + " into " + folder + (result ? ": done" : ": failed"));
  return result;
}

}  // namespace updater
