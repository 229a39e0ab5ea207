// Unpacks every entry of a zip archive into a folder of the game folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/net/fetch_limits.h"

namespace updater {

// 1 when every entry was written, else 0. The folder must exist. The entries are the central
// directory's, however many; an end record whose count is not the directory's is refused before
// anything is written (see ZipCountAgrees). Before the first entry, the sum
// of the declared sizes is held to archiveMax and to the disk's free bytes. The first entry that
// fails (a refused name, a link, a staging folder's marker, a declared size over entryMax,
// inflated bytes other than the declared size, a write or CRC error) stops the unpacking. Each
// file is written into a staging folder that the run makes new on the target's mount (see
// CStagingArea) and, once every entry is in, put over its target (see CommitStaged), so a reader
// never sees half a file, a running program can be replaced, and an archive goes in whole or not
// at all: a failed archive removes what it made (its staged files, the staging folders and the
// folders it made) and leaves every file it would have replaced as it was. Staging folders that
// runs which did not finish left are emptied of what they staged and removed first. The current
// folder never changes.
int ExtractZipToFolder(const std::string& zipPath, const std::string& folder, uint64_t entryMax = ZIP_ENTRY_MAX,
                       uint64_t archiveMax = ZIP_ARCHIVE_MAX);

// An entry's stored name made safe: code page 936 bytes, or UTF-8 (utf8Flag) converted to them.
// `declaredLength` is the name's length field; a name whose text is shorter (an embedded NUL) is
// refused, as are names refused by SafeRelativePath and names that cannot be converted.
std::optional<std::string> SafeEntryName(std::string_view stored, uint64_t declaredLength, bool utf8Flag);

// The permission bits an entry's file gets: a Unix entry keeps its own, otherwise the file it
// replaces keeps its mode, both masked to 0755 (never set-id, sticky, group or world write bits);
// a new file gets 0644, or 0755 for the programs `main`, `update` and `replaceself`.
uint32_t EntryMode(std::optional<uint32_t> unixMode, std::optional<uint32_t> replacedMode, std::string_view name);

}  // namespace updater
