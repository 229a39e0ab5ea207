#include "updater/launcher/update_app.h"

#include <cstdio>
#include <string>

#include "plat/platform.h"
#include "plat/screen_seen.h"
#include "plat/winmsg.h"
#include "updater/engine/module_path.h"
#include "updater/engine/process_list.h"
#include "updater/engine/server_lines.h"
#include "updater/engine/update_settings.h"
#include "updater/engine/updater_guard.h"
#include "updater/engine/zip_staging.h"
#include "updater/launcher/ui_text.h"

namespace updater {

int CUpdateApp::InitInstance() {
  plat::Platform& p = plat::get();
  // The list holds this copy too: a second one makes two. A run also holds the game folder's lock
  // to its end, so a copy of the program elsewhere (or under another name) is a second copy too.
  const plat::LockAttempt folderLock = p.files().tryLock("");
  if (CountProcessesNamed(p.files().exePath()) >= 2 || folderLock.busy) {
    p.messageBox().show(plat::kNoWindow, GetUiText("PROCESS_EXIT"), GetUiText("caption"), plat::MB_ICONHAND);
    return 0;
  }
  // A run killed while it put an archive's files in place may have left a player's file only in
  // its staging folder: it goes back now, before the launcher, whether or not an archive follows.
  SweepDeadStaging(ModulePath(""));
  RemoveUpdaterCopy();
  // The launcher waits for the player's clicks: where nobody can see it, it would wait for ever.
  if (!plat::windowsSeen()) {
    p.messageBox().show(plat::kNoWindow, "No display was found: the launcher cannot be shown.", GetUiText("caption"),
                        plat::MB_ICONHAND);
    return UPDATE_END_FATAL;
  }

  const UpdaterSettings settings = LoadUpdaterSettings();
  chosenServer().id = settings.chosenId;

  CUpdateDlg dialog;
  const int endCode = runLauncher ? runLauncher(dialog) : UPDATE_END_QUIT;
  p.debugOut("update: end " + std::to_string(endCode));
  if (endCode != UPDATE_END_START) return endCode;

  if (!SaveUpdaterSettings(settings.image, chosenServer().id)) return endCode;

  const ServerLineTable& lines = serverLines();
  const std::span<const uint8_t> block = serverLineBlock(lines);
  const ClientLaunch launch = launchClient ? launchClient(block) : LaunchClient(ClientProgram(), block);
  if (!launch.pid) {
    // Said whatever the debug switch: an updated main without its executable bit fails here.
    std::fprintf(stderr, "update: cannot start main: %s\n", launch.error.c_str());
    return endCode;
  }
  p.debugOut("update: client started, " + std::to_string(block.size() / plat::SERVER_LINE_RECORD_SIZE) +
             " lines, pid " + std::to_string(*launch.pid));
  return endCode;
}

int ExitStatusOf(int endCode) {
  if (endCode > UPDATE_END_OUTSIDE) return endCode;
  return endCode == UPDATE_END_FATAL ? 255 : 0;
}

}  // namespace updater
