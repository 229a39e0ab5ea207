// The self-replacement program, started by the updater after a patch as "replaceself.dll" with
// the updater's process id: it waits for that process to end, then starts `update` beside it
// again. The patch has already renamed the new files into place (Linux lets a running program's
// file be replaced), so nothing is left to move here, unless the `update` a patch brought cannot
// be started at all (not a program, empty, built for another system), which the patch run lets in
// only where the system would not let it be tried: the copy of the previous one that the patch run
// kept then goes back in its place and starts, and the player is told.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "plat/platform.h"
#include "plat/winmsg.h"

namespace {

constexpr uint32_t WAIT_FOR_UPDATER_MS = 120000;
// The updater, and the copy of the previous one that a patch run keeps beside it (the update
// engine's UPDATER_FILE and UPDATER_COPY; this program sits on the platform alone).
constexpr const char* kUpdater = "update";
constexpr const char* kUpdaterCopy = "update.old";
constexpr const char* kCaption = "Veldra Saga update client";

std::optional<int> startUpdater(plat::Platform& p) {
  plat::SpawnSpec spec;
  spec.program = "update.exe";
  const std::optional<int> started = p.process().spawn(spec);
  p.debugOut(started ? "replaceself: update started, pid " + std::to_string(*started)
                     : "replaceself: update not started");
  return started;
}

void tell(plat::Platform& p, const std::string& text) {
  p.messageBox().show(plat::kNoWindow, text, kCaption, plat::MB_ICONHAND);
}

}  // namespace

int main(int argc, char** argv) {
  plat::ignoreBrokenPipes();
  plat::installFromEnvironment(argc, argv);
  plat::Platform& p = plat::get();
  if (argc >= 2) {
    char* end = nullptr;
    const long pid = std::strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || pid <= 0 || pid > INT32_MAX) {
      p.debugOut(std::string("replaceself: not a process id: ") + argv[1]);
      p.process().exit(1);
    }
    p.debugOut("replaceself: waiting for " + std::to_string(pid));
    if (!p.process().waitExit(static_cast<int>(pid), WAIT_FOR_UPDATER_MS)) {
      p.debugOut("replaceself: " + std::to_string(pid) + " still runs; nothing started");
      p.process().exit(1);
    }
    p.debugOut("replaceself: " + std::to_string(pid) + " ended");
  }
  plat::IFileSystem& files = p.files();
  std::optional<int> started = startUpdater(p);
  if (started) {
    files.remove(kUpdaterCopy);
  } else if (files.isFile(kUpdaterCopy) && files.replaceFile(kUpdaterCopy, kUpdater)) {
    p.debugOut("replaceself: the previous update is back");
    tell(p, "The updater that this patch brought cannot be started on this system: the previous updater "
            "is put back and started again. Please tell the game's publisher.");
    started = startUpdater(p);
  } else {
    tell(p, "The updater cannot be started on this system, and no previous updater is left to put back: "
            "please install the game again.");
  }
  p.process().exit(started ? 0 : 1);
}
