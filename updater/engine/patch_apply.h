// What a patch archive does to the game folder beyond its files: the deletions its "Patch.ini"
// lists, and the self-replacement that ends a patch run.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "updater/engine/extract_zip.h"

namespace updater {

constexpr const char* PATCH_INI = "Patch.ini";

// Unpacks the archive into the folder of its path (up to its last separator), carries out the
// "Patch.ini" the archive brought, then deletes that "Patch.ini" and the archive. 1, or 0 when
// the unpacking failed or was stopped by `stop` (nothing is carried out then, and both are
// deleted too); a "Patch.ini" an earlier archive left is deleted first, never carried out; a
// missing or odd one changes nothing. `rules` goes to the unpacking.
int ApplyPatchArchive(const std::string& archive, const std::atomic<bool>* stop = nullptr,
                      const ZipRules* rules = nullptr);

// Section "DeleteFiles": each value, a name relative to the folder, is deleted, unless it names
// the restart program ("ReplaceSelf.dll" or `replaceself`), the updater `update`, its copy
// `update.old` (and that copy's temporary name) or "update.ini" at the top of the game folder, in
// any letter case. Values that are empty, absolute or leave the
// folder are refused; failures are ignored.
void ApplyDeleteFiles(const std::string& folder);
// Section "DeleteDirectorys": each value is a folder deleted with DeleteDirectoryTree.
void ApplyDeleteDirectories(const std::string& folder);

// Deletes a folder with everything in it, never through a link (a link is removed as itself).
// 1 when the folder is gone; 0 when the path is no folder (a link to one included) or something
// cannot be deleted.
int DeleteDirectoryTree(const std::string& path);

// Starts the self-replacement program of that name in the game folder: with a process
// id other than 0, that id in decimal as its one argument, and the start's success as the
// result; with 0, without an argument, and 1.
int StartSelfReplace(std::string_view programName, uint32_t pid);

// After a cancel or at clean-up: a short wait, then "bin.zip" in the game folder deleted.
void DeleteDownloadedArchive();

}  // namespace updater
