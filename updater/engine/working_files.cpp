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
        NOTICE_FILE + suffix, NOTICE_COPY + suffix})
    out.push_back(plat::cp936::asciiLower(SafeRelativePath(name).value_or(name)));
  return out;
}

}  // namespace

bool IsWorkingFilePath(std::string_view rel) {
  static const std::vector<std::string> names = workingFiles();
  const std::string folded = plat::cp936::asciiLower(rel);
  return std::find(names.begin(), names.end(), folded) != names.end();
}

}  // namespace updater
