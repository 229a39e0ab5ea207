/*
 * Builds the launcher's real services and the dialog's run and end handling. Workers go through
 * startWorker and watch stopRequested, which joinWorkers and EndFromOutside set. end records only
 * the first end code, and DoModal falls back to the window's own result when nothing ended the
 * run.
 */
#include "updater/launcher/update_dlg.h"

#include <thread>

#include "plat/platform.h"
#include "plat/winmsg.h"
#include "updater/engine/patch_apply.h"
#include "updater/engine/process_list.h"
#include "updater/launcher/fetch_window.h"
#include "updater/launcher/jpg_resource.h"
#include "updater/launcher/launcher_config.h"
#include "updater/launcher/ui_text.h"
#include "updater/net/http_downloader.h"

namespace updater {

LauncherServices ProgramLauncherServices(const Timing& timing, const std::atomic<bool>* stop) {
  LauncherServices s;
  // Each fetch builds its own downloader sharing the stop flag. Only a FetchWithinWindow result of
  // 1 counts as arrived.
  s.fetch = [timing, stop](const std::string& url, const std::string& localPath, uint32_t windowMs) {
    CHttpDownloader http(timing);
    http.SetStopFlag(stop);
    FetchRequest r;  // a small file: SMALL_FILE_MAX at most, put in place only whole
    r.url = url;
    r.localPath = localPath;
    r.windowMs = windowMs;
    return FetchWithinWindow(http, r, timing) == 1;
  };
  s.clientRunning = [] { return IsProcessRunning("main.exe"); };
  s.startSelfReplace = [](uint32_t pid) { return StartSelfReplace("replaceself.dll", pid); };
  return s;
}

// Only this constructor marks the sink as the dialog's own poster.
CUpdateDlg::CUpdateDlg() : sink(posterSink_) {
  ownSink_ = true;
  services = ProgramLauncherServices(timing, &stopRequested);
  patchDownloader.SetStopFlag(&stopRequested);
}

CUpdateDlg::CUpdateDlg(IStatusSink& s) : sink(s) {
  services = ProgramLauncherServices(timing, &stopRequested);
  patchDownloader.SetStopFlag(&stopRequested);
}

CUpdateDlg::~CUpdateDlg() { joinWorkers(); }

void CUpdateDlg::PosterSink::post(uint32_t code, int32_t lParam) {
  dialog_.poster_.post(plat::WM_UPDATE_STATUS, code, lParam);
}

void CUpdateDlg::ErrorBox(std::string_view key, std::string_view note) {
  std::string text = GetUiText(key);
  if (!note.empty()) text += "\n" + std::string(note);
  // With a dialog host the box belongs to the dialog; before or after the run it has no owner
  // window.
  if (host) host->messageBox(text, GetUiText("caption"), plat::MB_ICONHAND, true);
  else plat::get().messageBox().show(plat::kNoWindow, text, GetUiText("caption"), plat::MB_ICONHAND);
}

void CUpdateDlg::Fatal(std::string_view key, std::string_view note) {
  ErrorBox(key, note);
  // The box comes first, then clean-up, so the page opens and the end code is set only after the
  // message was shown.
  CleanUp();
  openPage(DownloadPageUrl());
  end(UPDATE_END_FATAL);
}

void CUpdateDlg::EndFromOutside(int32_t status) {
  plat::get().debugOut("update: ended from outside (status " + std::to_string(status) + ")");
  // Set before end so that workers blocked in a fetch or download stop as the window closes.
  stopRequested = true;
  end(status);
}

void CUpdateDlg::end(int code) {
  // Zero means no end yet. The first code is kept. Example: Fatal then end(2) still gives 10. The
  // host is told each time.
  if (endCode_ == 0) endCode_ = code;
  if (host) host->end(code);
}

void CUpdateDlg::openPage(const std::string& url) { plat::get().shell().openUrl(url); }

void CUpdateDlg::startWorker(const char* name, std::function<void()> work) {
  if (services.startThread) services.startThread(name, std::move(work));
  else workers_.emplace_back(std::move(work));
}

void CUpdateDlg::joinWorkers() {
  // Stopping first lets blocked workers return so the joins finish. Clearing makes a second call,
  // such as the destructor's after DoModal, do nothing.
  stopRequested = true;
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

std::shared_ptr<const plat::Canvas24> CUpdateDlg::image(std::string_view name) const {
  for (const auto& [n, picture] : images_)
    if (n == name) return picture;
  return nullptr;
}

int CUpdateDlg::DoModal() {
  plat::DialogOptions options;
  options.titleCp936 = GetUiText("caption");
  options.size = {800, 600};
  options.pos = plat::Point{0, 0};
  plat::DialogHost dialogHost(options);
  const int code = dialogHost.runModal(*this);
  // The host is local and about to be destroyed, so no later call may reach it.
  host = nullptr;
  // The window is gone; a worker still running (the download stopped from outside) ends soon.
  joinWorkers();
  // The window closed without end being called: a negative result becomes quit, any other is taken
  // as the end code.
  if (endCode_ == 0) endCode_ = code < 0 ? UPDATE_END_QUIT : code;
  return endCode_;
}

}  // namespace updater
