// Unpacks every entry of a zip archive into a folder of the game folder.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/net/fetch_limits.h"

namespace updater {

struct STAGED_FILE;

// What one caller holds an archive to beyond the checks every archive gets.
struct ZipRules {
  // A name (relative to the game folder, "/" between its parts) that refuses the archive before
  // anything is written, as a working file's does.
  bool (*refusedName)(std::string_view rel) = nullptr;
  // Every staged file, once all are in and before the first is put in place; false refuses the
  // archive (its staged files go, as on any failure).
  std::function<bool(const std::vector<STAGED_FILE>&)> beforeCommit;
};

// 1 when every entry was written, else 0. The folder must exist. The entries are the central
// directory's, however many; an end record whose count is not the directory's is refused before
// anything is written (see ZipCountAgrees). Before the first entry is written, every entry's
// name, kind and declared size are checked (a refused name, a link, a staging folder's own file,
// one of the updater's working files or a declared size over entryMax refuses the archive), and
// the sum of the declared sizes is held to archiveMax and to the disk's free bytes. The first
// entry that fails (inflated bytes other than the declared size, a write or CRC error, a target
// that is a folder) stops the unpacking, and so does `stop` once set (checked between entries
// and between blocks of one), so that a program asked to end does not wait for the rest. Each
// file is written into a staging folder that the run makes new on the target's mount (see
// CStagingArea) and, once every entry is in, put over its target (see CommitStaged), so a reader
// never sees half a file, a running program can be replaced, and an archive goes in whole or not
// at all: a failed archive removes what it made (its staged files, the staging folders and the
// folders it made) and leaves every file it would have replaced as it was. Staging folders that
// runs which did not finish left are emptied of what they staged and removed first. The current
// folder never changes. `rules`, where given, adds its own refusals.
int ExtractZipToFolder(const std::string& zipPath, const std::string& folder, uint64_t entryMax = ZIP_ENTRY_MAX,
                       uint64_t archiveMax = ZIP_ARCHIVE_MAX, const std::atomic<bool>* stop = nullptr,
                       const ZipRules* rules = nullptr);

// An entry's stored name made safe: code page 936 bytes, or UTF-8 (utf8Flag) converted to them.
// `declaredLength` is the name's length field; a name whose text is shorter (an embedded NUL) is
// refused, as are names refused by SafeRelativePath and names that cannot be converted.
std::optional<std::string> SafeEntryName(std::string_view stored, uint64_t declaredLength, bool utf8Flag);

}  // namespace updater
