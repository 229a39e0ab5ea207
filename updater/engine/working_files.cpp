#include "updater/engine/working_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plat/cp936.h"
#include "updater/engine/safe_path.h"
#include "updater/net/resume_record.h"

namespace updater {

namespace {

// Each name in the form an entry's safe name takes, letters folded.
std::vector<std::string> workingFiles() {
  const std::string suffix(WORK_SUFFIX);
  std::vector<std::string> out;
  for (const std::string& name :
       {std::string(DOWNLOAD_RESUME_TARGET), std::string(DOWNLOAD_RESUME_FILE), std::string(DOWNLOAD_RESUME_BACKUP),
        std::string(DOWNLOAD_RESUME_TEMP), std::string(INFO_ZIP), SERVER_LIST_FILE + suffix, VERSION_FILE + suffix,
        NOTICE_FILE + suffix, NOTICE_COPY + suffix, std::string(UPDATER_COPY), UPDATER_COPY + suffix})
    out.push_back(plat::cp936::asciiLower(SafeRelativePath(name).value_or(name)));
  return out;
}

// `rel` (letters folded), or a folder it lies in, is one of `names`: a folder under such a name
// would keep the updater from writing its file there.
bool namedOrInside(std::string_view rel, const std::vector<std::string>& names) {
  const std::string folded = plat::cp936::asciiLower(rel);
  for (size_t cut = folded.find('/'); cut != std::string::npos; cut = folded.find('/', cut + 1))
    if (std::find(names.begin(), names.end(), std::string_view(folded).substr(0, cut)) != names.end()) return true;
  return std::find(names.begin(), names.end(), folded) != names.end();
}

}  // namespace

bool IsWorkingFilePath(std::string_view rel) {
  static const std::vector<std::string> names = workingFiles();
  return namedOrInside(rel, names);
}

bool IsUpdaterProgramPath(std::string_view rel) {
  static const std::vector<std::string> names = {UPDATER_FILE, "replaceself", "replaceself.dll"};
  return namedOrInside(rel, names);
}

}  // namespace updater
