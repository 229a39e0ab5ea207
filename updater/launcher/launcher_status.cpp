// The launcher's status codes, its workers and the progress sink's hand-over to the UI thread.
#include "plat/platform.h"
#include "plat/winmsg.h"
#include "updater/engine/module_path.h"
#include "updater/engine/working_files.h"
#include "updater/launcher/fetch_window.h"
#include "updater/launcher/launcher_layout.h"
#include "updater/launcher/ui_text.h"
#include "updater/launcher/update_dlg.h"

namespace updater {

// The UI thread's side of sink.post: update info ready starts the version check, version done
// starts the download or door query, and the two done codes lead to enterReady or a self replace.
void CUpdateDlg::OnUpdateStatus(uint32_t code) {
  switch (code) {
    case UPD_GET_DOOR_ERROR: Fatal("GET_DOOR_ERROR"); return;
    case UPD_WRITE_DOOR_ERROR: Fatal("WRITE_DOOR_ERROR"); return;
    case UPD_GET_FTP_ERROR: Fatal("GET_FTP_ERROR"); return;
    case UPD_WRITE_FTP_ERROR: Fatal("WRITE_FTP_ERROR"); return;
    case UPD_CONNECT_FTP_ERROR: Fatal("CONNECT_FTP_ERROR"); return;
    case UPD_DOWN_FTP_ERROR: Fatal("DOWN_FTP_ERROR", engine.FailureNote()); return;
    case UPD_UPDATE_INFO_READY:
      statusText = GetUiText("GET_UPDATE_INFO");
      startWorker("VersionCheckThread", [this] { VersionCheckThread(); });
      return;
    case UPD_VERSION_DONE:
      targetVersion = engine.GetTargetVersion();
      if (engine.GetFileCount() == 0) {
        if (chosenServer().line != 0) {
          startWorker("DoorQueryThread", [this] { DoorQueryThread(this); });
        } else {
          ErrorBox("WRITE_FTP_ERROR");
          CleanUp();  // the dialog stays open; only quitting is left
        }
        return;
      }
      // A running client stops the update before any download starts.
      if (services.clientRunning && services.clientRunning()) {
        ErrorBox("PROCESS_EXIT");
        CleanUp();
        end(UPDATE_END_START);
        return;
      }
      // Counters are reset before the worker starts, so its first progress reports build on zero.
      fileCount = engine.GetFileCount();
      filesDone = 0;
      currentBytes = 0;
      finishedBytes = 0;
      totalBytes = engine.GetTotalSize();
      startWorker("DownloadThread", [this] { DownloadThread(); });
      return;
    case UPD_DOWNLOAD_DONE:
      // With a barrier the self replace starts at once and no ready state is entered.
      if (patchBarrier()) {
        services.startSelfReplace(plat::get().process().currentId());
        return;
      }
      enterReady(2);
      return;
    case UPD_DOOR_DONE:
      // Without a barrier readyState becomes 1 and the user presses OK; with one it stays as it
      // was, and if that is 0 the dialog ends with the start code.
      if (!patchBarrier()) enterReady(1);
      if (readyState == 0) {
        CleanUp();
        end(UPDATE_END_START);
      }
      return;
    default: return;
  }
}

// Only the barrier flag of the patch info is used.
bool CUpdateDlg::patchBarrier() const {
  std::string version, file;
  bool barrier = false;
  engine.GetPatchInfo(version, file, barrier);
  return barrier;
}

// The status animation's last mode: "Next to enter game" and the version labels.
void CUpdateDlg::enterReady(uint8_t state) {
  // Whichever status timer runs is stopped: downloading in mode 2, connecting otherwise.
  host->killTimer(timerMode == 2 ? TIMER_DOWNLOADING : TIMER_CONNECTING);
  host->setTimer(TIMER_READY, STATUS_TIMER_MS);
  timerMode = 3;
  readyState = state;
  host->invalidate();
  plat::get().debugOut("update: ready " + std::to_string(state));
}

// ---- workers: they only post ----

void CUpdateDlg::UpdateInfoThread() {
  // The address is copied before the fetches; a second fetch is tried only when the first fails,
  // and a missing fetch service counts as a failure.
  const std::string url = currentUpdateAddr;
  const auto once = [&] {
    return services.fetch && services.fetch(url, ModulePath(VERSION_FILE), timing.smallFetchWindowMs);
  };
  const bool ok = once() || once();
  sink.post(ok ? UPD_UPDATE_INFO_READY : UPD_WRITE_DOOR_ERROR, 0);
}

void CUpdateDlg::VersionCheckThread() {
  if (engine.CheckVersion(ModulePath("Update.ini"), this, 0)) {
    sink.post(UPD_VERSION_DONE, 0);
    return;
  }
  // During a pending quit question the error is left for OnCancel, which posts it if the answer is
  // Cancel.
  if (cancelRequested) {
    versionCheckGaveUp = 1;  // the quit question posts the error when it is answered Cancel
    return;
  }
  sink.post(UPD_CONNECT_FTP_ERROR, 0);
}

void CUpdateDlg::DownloadThread() {
  // Started and ended reports bracket the download, and checking is raised while the door list is
  // written so OnTimer can show it.
  queueReport(ProgressReport(ProgressReport::DownloadStarted));
  const bool ok = engine.DownloadPatches() == 1;
  if (ok) {
    checking = true;
    WriteDoorList(doorListText);
    checking = false;
  }
  queueReport(ProgressReport(ProgressReport::DownloadEnded));
  sink.post(ok ? UPD_DOWNLOAD_DONE : UPD_DOWN_FTP_ERROR, 0);
}

// ---- progress sink: queued in order, applied on the UI thread ----

void CUpdateDlg::queueReport(ProgressReport r) {
  {
    // The lock covers only the push; each report posts a message, but one applyReports drains the
    // whole queue, so later messages may find it empty.
    std::lock_guard lock(reportMutex_);
    reports_.push_back(std::move(r));
  }
  poster_.post(WM_LAUNCHER_PROGRESS, 0, 0);
}

void CUpdateDlg::OnFetchVersion(std::string_view version) {
  // The version text is cut to 64 bytes.
  queueReport(ProgressReport(ProgressReport::FetchVersion, 0, 0, 0, std::string(version.substr(0, 64))));
}

void CUpdateDlg::OnFileStart() { queueReport(ProgressReport(ProgressReport::FileStart)); }

void CUpdateDlg::OnFileProgress(int32_t fileSize, int32_t bytesDone, int32_t secs) {
  queueReport(ProgressReport(ProgressReport::FileProgress, fileSize, bytesDone, secs));
}

void CUpdateDlg::OnFileDone(int32_t fileSize) { queueReport(ProgressReport(ProgressReport::FileDone, fileSize)); }

// The queue is swapped out under the lock, then applied in arrival order without holding it.
void CUpdateDlg::applyReports() {
  std::deque<ProgressReport> batch;
  {
    std::lock_guard lock(reportMutex_);
    batch.swap(reports_);
  }
  for (const ProgressReport& r : batch) {
    switch (r.kind) {
      case ProgressReport::DownloadStarted: startTick = plat::get().clock().ms(); break;
      case ProgressReport::FetchVersion:
        plat::get().debugOut("update: fetching " + r.text);
        // The previous fetched version, if any, becomes the one shown.
        if (!fetchingVersion.empty()) shownVersion = fetchingVersion;
        fetchingVersion = r.text;
        break;
      case ProgressReport::FileStart:
        // The first FileStart switches the animation from connecting to downloading; later ones
        // only reset the file's figures.
        if (timerMode != 2) {
          host->killTimer(TIMER_CONNECTING);
          host->setTimer(TIMER_DOWNLOADING, STATUS_TIMER_MS);
          timerMode = 2;
        }
        currentBytes = 0;
        currentSize = 0;
        percent = 0;
        downloadRunning = true;
        break;
      case ProgressReport::FileProgress:
        currentSize = r.a;
        currentBytes = r.b;
        secondsLeft = r.c;
        percent = FilePercent(r.a, r.b);
        rate = TransferRate(r.a, r.b, r.c);
        break;
      case ProgressReport::FileDone:
        plat::get().debugOut("update: archive of " + std::to_string(r.a) + " bytes done");
        ++filesDone;
        // currentBytes is reset so the finished file is not counted twice: finished 3,000 plus
        // current 500 of 7,000 gives 3,500 x 509 / 7,000 = 254 pixels.
        finishedBytes += r.a;
        currentBytes = 0;
        percent = 100;
        downloadRunning = false;
        break;
      // enterReady later kills by timerMode, which is still 2 here.
      case ProgressReport::DownloadEnded: host->killTimer(TIMER_DOWNLOADING); break;
    }
  }
  if (!batch.empty()) host->invalidate();
}

}  // namespace updater
