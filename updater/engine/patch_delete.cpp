// The deletions of "Patch.ini": values come from the network, so each is made safe, and the
// tree delete never follows a link out of the tree.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "plat/cp936.h"
#include "plat/files.h"
#include "plat/platform.h"
#include "updater/engine/patch_apply.h"
#include "updater/engine/patch_ini.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/working_files.h"

namespace updater {

namespace {

void patch_say(const std::string& text) { plat::get().debugOut("patch: " + text); }

// Values of every key of the section, in file order.
std::vector<std::string> sectionValues(const std::string& folder, const char* section) {
  return ReadPatchIniValues(JoinPath(folder, PATCH_INI), section);
}

// The restart program, under its Windows name and ours, the updater that runs (which the restart
// program starts again), the copy of it that the restart falls back on and the updater's settings
// live at the top of the game folder: a value that reaches one of them there is kept, whatever its
// letter case and however it spells that folder (a link to it included).
bool isProtected(const std::string& folder, const std::string& safe) {
  static const std::string kept[] = {
      "replaceself.dll", "replaceself", UPDATER_FILE, UPDATER_COPY, UPDATER_COPY + std::string(WORK_SUFFIX),
      "update.ini"};
  const PathParts parts = SplitFolder(safe, false);
  const std::string name = plat::cp936::asciiLower(parts.name);
  if (std::find(std::begin(kept), std::end(kept), name) == std::end(kept)) return false;
  plat::IFileSystem& fs = plat::get().files();
  const std::optional<plat::FileIdentity> in = fs.identity(JoinPath(folder, parts.folder));
  const std::optional<plat::FileIdentity> top = fs.identity("");
  // Where the folders cannot be told apart, the name alone decides.
  return !in || !top || (in->device == top->device && in->inode == top->inode);
}

// Each value of the section made safe, or refused with a debug line.
template <class Act>
void forEachSafeValue(const std::string& folder, const char* section, Act act) {
  for (const std::string& value : sectionValues(folder, section)) {
    if (const std::optional<std::string> safe = SafeRelativePath(value)) act(*safe);
    else patch_say(std::string(section) + " value refused: \"" + value + "\"");
  }
}

}  // namespace

void ApplyDeleteFiles(const std::string& folder) {
  forEachSafeValue(folder, "DeleteFiles", [&](const std::string& safe) {
    if (isProtected(folder, safe)) return;
    const bool removed = plat::get().files().remove(JoinPath(folder, safe));
    patch_say("delete " + safe + (removed ? "" : ": not deleted"));
  });
}

void ApplyDeleteDirectories(const std::string& folder) {
  forEachSafeValue(folder, "DeleteDirectorys", [&](const std::string& safe) {
    const int removed = DeleteDirectoryTree(JoinPath(folder, safe));
    patch_say("delete folder " + safe + (removed ? "" : ": not deleted"));
  });
}

int DeleteDirectoryTree(const std::string& path) {
  plat::IFileSystem& fs = plat::get().files();
  const std::optional<plat::FileStat> top = fs.linkStat(path);
  if (!top || top->isLink || !top->isDir) return 0;
  struct Pending {
    std::string path;
    bool listed = false;
  };
  // Folders go on the stack; each is removed once everything listed in it is gone.
  std::vector<Pending> stack{{path}};
  while (!stack.empty()) {
    if (stack.back().listed) {
      if (!fs.rmdir(stack.back().path)) return 0;
      stack.pop_back();
      continue;
    }
    stack.back().listed = true;
    const std::string dir = stack.back().path;
    for (const plat::DirEntry& e : fs.list(dir)) {
      const std::string child = JoinPath(dir, e.nameCp936);
      if (e.isLink) {
        if (!fs.removeLink(child)) return 0;
      } else if (e.isDir) {
        stack.push_back({child});
      } else if (!fs.remove(child)) {
        return 0;
      }
    }
  }
  return 1;
}

}  // namespace updater
