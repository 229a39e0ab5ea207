// Zip extraction over minizip's reader, with the archive and every file through the resolver.
#include "updater/engine/extract_zip.h"

#include <unzip.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "plat/cp936.h"
#include "plat/files.h"
#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/zip_commit.h"
#include "updater/engine/zip_directory.h"
#include "updater/engine/zip_io.h"
#include "updater/engine/zip_staging.h"

namespace updater {

namespace {

constexpr uLong kUtf8Flag = 0x800;
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeLink = 0120000;
constexpr uint32_t kTypeDir = 0040000;
constexpr uLong kDosDirBit = 0x10;
constexpr size_t kCopyBlock = 256 * 1024;
constexpr std::string_view kStagingPrefix = STAGING_PREFIX;
constexpr int kNameAttempts = 8;

struct ZipCloser {
  void operator()(unzFile zip) const { unzClose(zip); }
};

void say(const std::string& text) { plat::get().debugOut("ExtractZipToFolder: " + text); }

// A folder entry's name ends with a separator; in code page 936 a trail byte 0x5C is none.
bool endsWithSeparator(std::string_view name, bool utf8) {
  if (name.empty()) return false;
  size_t last = 0;
  for (size_t at = 0; !utf8 && at < name.size(); at = plat::cp936::next(name, at)) last = at;
  if (utf8) last = name.size() - 1;
  return last == name.size() - 1 && (name[last] == '/' || name[last] == '\\');
}

int64_t localTime(const tm_unz& d) {
  std::tm t{};
  t.tm_year = static_cast<int>(d.tm_year) - 1900;
  t.tm_mon = static_cast<int>(d.tm_mon);
  t.tm_mday = static_cast<int>(d.tm_mday);
  t.tm_hour = static_cast<int>(d.tm_hour);
  t.tm_min = static_cast<int>(d.tm_min);
  t.tm_sec = static_cast<int>(d.tm_sec);
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

// What one archive wrote so far. Its files wait in the run's staging folders until every entry is
// in, then each is put over its target; a failure before that (or an exception on the way)
// removes them, the staging folders and the folders it made, so the game folder is as it was.
struct Unpacking {
  explicit Unpacking(std::string into) : folder(std::move(into)), area(folder, prefixed) {}
  ~Unpacking() { undo(); }
  Unpacking(const Unpacking&) = delete;
  Unpacking& operator=(const Unpacking&) = delete;

  std::string folder;
  // The archive's entry names that hold the staging prefix (letters folded): a staging folder's
  // name is none of theirs, so no entry can land in it.
  std::vector<std::string> prefixed;
  CStagingArea area;
  std::vector<STAGED_FILE> staged;
  std::vector<std::string> madeFolders;
  std::vector<char> name = std::vector<char>(65536 + 1, 0);
  std::vector<uint8_t> block = std::vector<uint8_t>(kCopyBlock);

  void undo() {
    plat::IFileSystem& fs = plat::get().files();
    for (const STAGED_FILE& s : staged)
      if (!s.keep) fs.remove(s.tmp);
    staged.clear();
    area.DropAll();
    // Deepest first; a folder that holds anything else stays.
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs.rmdir(*it);
    madeFolders.clear();
  }
};

// Makes every missing folder of a relative path (its last part included when `all`).
bool makeFolders(const std::string& folder, const std::string& rel, bool all, Unpacking& u) {
  plat::IFileSystem& fs = plat::get().files();
  size_t at = 0;
  for (;;) {
    const size_t cut = rel.find('/', at);
    if (cut == std::string::npos && !all) return true;
    const std::string path = JoinPath(folder, cut == std::string::npos ? rel : rel.substr(0, cut));
    if (!fs.isDir(path)) {
      if (!fs.mkdir(path)) return false;
      u.madeFolders.push_back(path);
    }
    if (cut == std::string::npos) return true;
    at = cut + 1;
  }
}

// The current entry's bytes into a file of its own in the staging folder on its target's mount,
// with the mode and time the target is to have.
bool stageEntry(unzFile zip, const unz_file_info64& info, const std::string& target, const std::string& relFolder,
                std::optional<uint32_t> unixMode, Unpacking& u) {
  plat::IFileSystem& fs = plat::get().files();
  std::vector<uint8_t>& block = u.block;
  STAGING_FOLDER* const in = u.area.For(relFolder);
  if (!in) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return say("cannot open the entry for " + target), false;
  bool ok = true;
  std::string tmp;  // set once this run has made it
  {
    // Made only where nothing is: a name that is taken is never opened, nor ours to remove.
    std::unique_ptr<plat::File> out;
    std::string name;
    for (int attempt = 0; !out && attempt < kNameAttempts; ++attempt) {
      name = in->NextName();
      out = fs.open(name, "wbx");
      if (!out && !fs.exists(name)) break;
    }
    if (out) {
      tmp = name;
    } else {
      say("cannot create " + name + ": " + fs.lastError());
      ok = false;
    }
    // The reader checks the CRC only of an entry that inflates to exactly its declared size, and
    // would go on past it: the count is kept here, and a byte beyond it is never written.
    uint64_t written = 0;
    while (ok) {
      const int n = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
      if (n < 0) {
        say("damaged data in the entry for " + target);
        ok = false;
      } else if (n == 0) {
        break;
      } else if (written + static_cast<uint64_t>(n) > info.uncompressed_size) {
        say("the entry for " + target + " inflates past its declared " + std::to_string(info.uncompressed_size) +
            " bytes");
        ok = false;
      } else if (out->write(block.data(), static_cast<size_t>(n)) != static_cast<size_t>(n)) {
        say("cannot write " + tmp);
        ok = false;
      } else {
        written += static_cast<uint64_t>(n);
      }
    }
    if (ok && written != info.uncompressed_size) {
      say("the entry for " + target + " inflates to " + std::to_string(written) + " bytes, not its declared " +
          std::to_string(info.uncompressed_size));
      ok = false;
    }
    if (ok && !out->flush()) ok = false;
  }
  // The CRC is checked here, after the whole entry was read.
  const int closed = unzCloseCurrentFile(zip);
  if (ok && closed != UNZ_OK) {
    say(closed == UNZ_CRCERROR ? "CRC error in the entry for " + target : "cannot close the entry for " + target);
    ok = false;
  }
  if (!ok) {
    if (!tmp.empty()) fs.remove(tmp);
    return false;
  }
  std::optional<uint32_t> replaced;
  if (auto st = fs.stat(target); st && !st->isDir) replaced = st->mode;
  fs.setMode(tmp, EntryMode(unixMode, replaced, SplitFolder(target, false).name));
  fs.setModifiedTime(tmp, localTime(info.tmu_date));
  STAGED_FILE staged;
  staged.in = in;
  staged.tmp = tmp;
  staged.target = target;
  u.staged.push_back(std::move(staged));
  return true;
}

// An entry's declared size against the ceiling, before anything of it is written.
bool entryFits(uint64_t declared, uint64_t entryMax, const std::string& rel) {
  if (declared <= entryMax) return true;
  say("refused entry " + rel + ": it declares " + std::to_string(declared) + " bytes, more than the " +
      std::to_string(entryMax) + " an entry may have");
  return false;
}

bool stageCurrent(unzFile zip, const std::string& folder, uint64_t entryMax, Unpacking& u) {
  unz_file_info64 info{};
  std::vector<char>& name = u.name;
  std::fill(name.begin(), name.end(), 0);
  if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size() - 1), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return say("cannot read an entry's header"), false;
  const std::string_view stored(name.data(), std::min<size_t>(info.size_filename, name.size() - 1));
  const std::optional<std::string> rel = SafeEntryName(stored, info.size_filename, (info.flag & kUtf8Flag) != 0);
  if (!rel) return say("refused entry name \"" + std::string(stored.data()) + "\""), false;
  std::optional<uint32_t> unixMode;
  if ((info.version >> 8) == 3) unixMode = static_cast<uint32_t>(info.external_fa >> 16);
  if (unixMode && (*unixMode & kTypeMask) == kTypeLink) return say("refused link entry " + *rel), false;
  if (IsStagingMarkerPath(*rel)) return say("refused entry " + *rel + ": a staging folder's marker"), false;
  const bool dirEntry = endsWithSeparator(stored, (info.flag & kUtf8Flag) != 0) ||
                        (unixMode && (*unixMode & kTypeMask) == kTypeDir) ||
                        ((info.external_fa & kDosDirBit) && info.uncompressed_size == 0);
  if (!dirEntry && !entryFits(info.uncompressed_size, entryMax, *rel)) return false;
  if (!makeFolders(folder, *rel, dirEntry, u)) return say("cannot make the folders of " + *rel), false;
  if (dirEntry) return true;
  const std::string_view relFolder = SplitFolder(*rel, false).folder;
  return stageEntry(zip, info, JoinPath(folder, *rel),
                    std::string(relFolder.substr(0, relFolder.empty() ? 0 : relFolder.size() - 1)), unixMode, u);
}

// The archive's directory before the first entry: the sum of the declared sizes against the
// archive's ceiling and the disk's free bytes (every file waits whole in the staging folder until
// all are in), and the names a staging folder must not take. `entries` is the directory's own
// count (see directoryEntries).
bool survey(unzFile zip, uint64_t entries, uint64_t archiveMax, const std::string& zipPath, Unpacking& u) {
  uint64_t total = 0;
  int rc = unzGoToFirstFile(zip);
  for (uint64_t i = 0; i < entries; ++i) {
    unz_file_info64 info{};
    std::fill(u.name.begin(), u.name.end(), 0);
    if (rc != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, u.name.data(), static_cast<uLong>(u.name.size() - 1),
                                                nullptr, 0, nullptr, 0) != UNZ_OK)
      return say("cannot read the directory of " + zipPath), false;
    if (info.uncompressed_size > archiveMax - total) {
      say("refused archive " + zipPath + ": its entries declare more than the " + std::to_string(archiveMax) +
          " bytes an archive may have");
      return false;
    }
    total += info.uncompressed_size;
    const std::string folded = plat::cp936::asciiLower(
        std::string_view(u.name.data(), std::min<size_t>(info.size_filename, u.name.size() - 1)));
    if (folded.find(kStagingPrefix) != std::string::npos) u.prefixed.push_back(folded);
    rc = unzGoToNextFile(zip);
  }
  const std::optional<uint64_t> free = plat::get().files().freeBytes(u.folder);
  if (free && total > *free) {
    say("refused archive " + zipPath + ": its entries declare " + std::to_string(total) + " bytes, more than the " +
        std::to_string(*free) + " free on the disk");
    return false;
  }
  return true;
}

// Every staged file over its target, in the archive's order, all or nothing. A target that is a
// folder (one the player has, or one this archive made for other entries) fails the archive
// before any move.
bool commit(Unpacking& u) {
  plat::IFileSystem& fs = plat::get().files();
  for (const STAGED_FILE& s : u.staged) {
    if (!fs.isDir(s.target)) continue;
    say("cannot put " + s.target + " in place: a folder has its name");
    u.undo();
    return false;
  }
  // The commit's record goes into the staging folder of the archive's own folder, where the next
  // run's sweep begins.
  if (!CommitStaged(u.staged, u.staged.empty() ? nullptr : u.area.For(""))) {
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
// anything is written; so does one the zip library read otherwise than this walk did, since the
// library's walk is the one that unpacks.
std::optional<uint64_t> directoryEntries(const std::string& zipPath, uint64_t libraryCount) {
  std::string why;
  const std::optional<ZIP_DIRECTORY> d = ReadZipDirectory(zipPath, why);
  if (!d) return say("refused archive " + zipPath + ": " + why), std::nullopt;
  if (!ZipCountAgrees(*d)) {
    say("refused archive " + zipPath + ": its end record counts " + std::to_string(d->recorded) +
        " entries, its central directory holds " + std::to_string(d->walked));
    return std::nullopt;
  }
  if (libraryCount != d->recorded) {
    say("refused archive " + zipPath + ": the zip library reads a count of " + std::to_string(libraryCount) +
        " entries, its end records say " + std::to_string(d->recorded));
    return std::nullopt;
  }
  return d->walked;
}

}  // namespace

std::optional<std::string> SafeEntryName(std::string_view stored, uint64_t declaredLength, bool utf8Flag) {
  if (stored.size() != declaredLength || stored.find('\0') != std::string_view::npos) return std::nullopt;
  std::string cp936(stored);
  if (utf8Flag) {
    cp936 = plat::cp936::fromUtf8(stored);
    if (plat::cp936::toUtf8(cp936) != stored) return std::nullopt;  // not convertible both ways
  }
  return SafeRelativePath(cp936);
}

uint32_t EntryMode(std::optional<uint32_t> unixMode, std::optional<uint32_t> replacedMode, std::string_view name) {
  // Never group or world write: a patch must not leave a program any local user could change.
  constexpr uint32_t kMask = 0755;
  if (unixMode && (*unixMode & 0777) != 0) return *unixMode & kMask;
  if (replacedMode) return *replacedMode & kMask;
  const std::string base = plat::cp936::asciiLower(name);
  return base == "main" || base == "update" || base == "replaceself" ? 0755 : 0644;
}

int ExtractZipToFolder(const std::string& zipPath, const std::string& folder, uint64_t entryMax, uint64_t archiveMax) {
  plat::IFileSystem& fs = plat::get().files();
  if (!fs.resolve(folder, plat::Access::Write) || !fs.isDir(folder)) {
    say("no folder " + folder);
    return 0;
  }
  SweepDeadStaging(folder);
  zlib_filefunc64_def io = PlatformZipIo();
  const std::unique_ptr<void, ZipCloser> zip(unzOpen2_64(zipPath.c_str(), &io));
  if (!zip) {
    // The zip library never looks for the end record at offset 0: an archive that is nothing but
    // an empty directory's end record does not open.
    std::string why;
    const std::optional<ZIP_DIRECTORY> d = ReadZipDirectory(zipPath, why);
    const bool empty = d && d->walked == 0 && d->recorded == 0;
    say(empty ? zipPath + " holds no entries" : "cannot open " + zipPath);
    return empty ? 1 : 0;
  }
  unz_global_info64 global{};
  std::optional<uint64_t> entries;
  int result = 1;
  Unpacking unpacking(folder);
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
    say("cannot read the directory of " + zipPath);
    result = 0;
  } else if (entries = directoryEntries(zipPath, global.number_entry); !entries) {
    result = 0;
  } else if (*entries > 0 && !survey(zip.get(), *entries, archiveMax, zipPath, unpacking)) {
    result = 0;
  } else if (*entries > 0) {
    int rc = unzGoToFirstFile(zip.get());
    for (uint64_t i = 0; result && i < *entries; ++i) {
      if (rc != UNZ_OK || !stageCurrent(zip.get(), folder, entryMax, unpacking)) {
        result = 0;
        break;
      }
      rc = unzGoToNextFile(zip.get());
    }
    if (!result) unpacking.undo();
    else if (!commit(unpacking)) result = 0;
  }
  say(zipPath + " into " + folder + (result ? ": done" : ": failed"));
  return result;
}

}  // namespace updater
