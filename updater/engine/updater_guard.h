// The updater `update` through a patch run. The one an archive brings is tried where it is staged,
// before any file of the archive is put in place, and one the system cannot start refuses the
// archive: so however the run ends (a later archive failing, a signal, a kill, the restart program
// stopped), the next launch starts an updater that runs. Before an archive replaces the updater,
// a copy of it as it was goes beside it (UPDATER_COPY), which the restart puts back should the new
// one not start where the system did not let it be tried; no updater is replaced without that copy.
#pragma once
#include <string>
#include <vector>

namespace updater {

struct STAGED_FILE;

class CUpdaterGuard {
 public:
  // A patch run begins.
  void Begin();
  // One archive's staged files, before they are put in place: true unless one of them replaces the
  // game folder's `update` and the system cannot start it, or no copy of the `update` it replaces
  // can be kept (Refusal says why, for the player).
  bool Admit(const std::vector<STAGED_FILE>& staged);
  // Whether the archive that Admit last saw went in.
  void ArchiveDone(bool applied);
  // The run's end: a copy kept for an updater the run did not replace goes.
  void End();
  const std::string& Refusal() const { return refusal_; }

 private:
  bool copyMade_ = false;       // by this run
  bool bringsUpdater_ = false;  // the archive Admit last saw
  bool replaced_ = false;
  std::string refusal_;
};

// The copy, and its temporary, that a run left behind: they go as `update` starts, since an updater
// that starts needs none.
void RemoveUpdaterCopy();

}  // namespace updater
