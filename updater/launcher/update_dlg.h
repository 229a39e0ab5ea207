// The launcher dialog: intro film, notice page, server choice, version check, download and the
// gateway query, ending with the result that the start road acts on (1 start the client, 2 end,
// 10 after a fatal error, 128 + a signal when ended from outside). The dialog runs on the UI
// thread of the platform's dialog kit; its workers only post to it.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "plat/dialog_kit.h"
#include "plat/sockets.h"
#include "plat/video.h"
#include "updater/engine/progress_sink.h"
#include "updater/engine/server_entry.h"
#include "updater/engine/status.h"
#include "updater/engine/timing.h"
#include "updater/engine/update_engine.h"
#include "updater/launcher/notice_view.h"
#include "updater/net/http_downloader.h"

namespace updater {

constexpr int UPDATE_END_START = 1;   // start the client
constexpr int UPDATE_END_QUIT = 2;    // end without a client
constexpr int UPDATE_END_FATAL = 10;  // after a fatal error: box, download page, end
// Above this: ended from outside (SIGTERM, SIGINT), the code being the exit status, 128 + the
// signal.
constexpr int UPDATE_END_OUTSIDE = 128;

constexpr size_t DOOR_RECEIVE_SIZE = 86048;  // receive buffer of the event-driven gateway reply
constexpr int DOOR_LINE_MAX = 100;

// Timers of the status animations, all 300 ms; and the film's frame timer.
constexpr uint32_t TIMER_CONNECTING = 81000;
constexpr uint32_t TIMER_DOWNLOADING = 91000;
constexpr uint32_t TIMER_READY = 91001;
constexpr uint32_t TIMER_FILM = 1;
constexpr uint32_t STATUS_TIMER_MS = 300;

// Controls.
constexpr uint32_t ID_OK = 1, ID_CANCEL = 2, ID_DOWNLOAD_PAGE = 1001, ID_HOME = 1002, ID_REGISTER = 1003,
                   ID_CARDS = 1004, ID_FORUM = 1005, ID_VS = 1006, ID_TAB_GROUP2 = 1031, ID_TAB_GROUP1 = 1032;

// The progress sink's reports reach the UI thread as this posted message (wParam unused); the
// reports themselves wait in order in the dialog.
constexpr uint32_t WM_LAUNCHER_PROGRESS = 0x8000 + 0x4D1;

// What the dialog asks of the world, replaceable in tests: the small HTTP fetches (no sink),
// the gateway query, the client check, the self-replacement start, starting a worker.
struct LauncherServices {
  // One fetch of `url` into the game path `localPath`, failed tries repeated until windowMs
  // passed since the first. True when it arrived.
  std::function<bool(const std::string& url, const std::string& localPath, uint32_t windowMs)> fetch;
  std::function<int()> queryDoor;       // 0 or a gateway code; CUpdateDlg::QueryDoor when unset
  std::function<bool()> clientRunning;  // IsProcessRunning(main beside the updater)
  std::function<int(uint32_t pid)> startSelfReplace;
  // Runs a worker (`name` for tests); unset in the program: the dialog's own threads, joined when
  // its run ends.
  std::function<void(const char* name, std::function<void()> work)> startThread;
  // The engine's downloader (null: its own).
  CHttpDownloader* engineDownloader = nullptr;
  NoticeViewServices notice;  // unset post: the kit's
};

// The program's services: real fetches (which end early once `stop` is set), the gateway and the
// process list.
LauncherServices ProgramLauncherServices(const Timing& timing, const std::atomic<bool>* stop = nullptr);

class CUpdateDlg final : public plat::IDialog, public IProgressSink {
 public:
  // Workers post to the dialog's own queue, which the run reads.
  CUpdateDlg();
  // Workers post to `sink` (tests record the posts).
  explicit CUpdateDlg(IStatusSink& sink);
  // Stops and joins the workers still running.
  ~CUpdateDlg() override;
  CUpdateDlg(const CUpdateDlg&) = delete;
  CUpdateDlg& operator=(const CUpdateDlg&) = delete;

  // ---- server list ----
  // The six built-in entries with their addresses, names and update addresses; count 6.
  void SetBuiltinServers();
  // Refills the entries from "server.cfg" in the game folder; 0, or -1 when the file cannot be
  // read (entries read so far stay, the count is unchanged).
  int ReadServerList();
  // The entry whose id equals `id`, else the first; copied whole into the chosen entry, its update
  // address made the current one. False when the list is empty.
  bool ChooseServer(int32_t id);

  // ---- gateway query (blocking form; on the worker thread) ----
  // 0, or the code of the failing check.
  int QueryDoor();

  // ---- door list and the event-driven reply ----
  // Converts a door list text into Door.DAT; 1 when the file was written, else 0.
  int WriteDoorList(std::string_view text);
  // WM_DOOR_SOCKET: event 16 connect, 1 read, 32 close; error is the high word of lParam.
  void OnDoorSocket(uint16_t event, uint16_t error);
  // The event-driven reply after its leading count; writes Door.DAT. 0 or a code.
  int StoreDoorFile(std::span<const uint8_t> bytes);

  // ---- the run ----
  // Runs the launcher to its end code (1, 2 or 10) in a dialog window of the kit.
  int DoModal();
  // The error box of a key, owned by the dialog: its text (and `note` on a line of its own,
  // where there is one) under the caption, the error icon.
  void ErrorBox(std::string_view key, std::string_view note = {});
  // The fatal end: the key's box, clean-up, the download page opened, end code 10.
  void Fatal(std::string_view key, std::string_view note = {});
  // SIGTERM or SIGINT (WM_ENDSESSION): the workers are told to stop (a download keeps its bytes
  // and "break.cfg" for the next run, nothing is deleted), and the run ends with `status`; the
  // workers are joined as DoModal returns.
  void EndFromOutside(int32_t status);
  int endCode() const { return endCode_; }

  // ---- the dialog (plat::IDialog) ----
  void onInit(plat::DialogHost& host) override;
  bool onPreTranslate(const plat::Msg& m) override;
  void onPaint(plat::Canvas24& surface) override;
  void onCommand(uint32_t id) override;
  int32_t onMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;

  void OnOK();      // the page step
  void OnCancel();  // the quit request
  void OnUpdateStatus(uint32_t code);
  void OnTimer(uint32_t id);
  void OnLButtonDown(plat::Point p);
  void OnLButtonUp(plat::Point p);
  void ShowGroup(int group);
  void CleanUp();
  // The drag test: never on the intro (page 0); elsewhere outside the buttons and, on page 2,
  // outside the server rectangles.
  bool DragsAt(plat::Point p) const;
  // The entries of the current group, in list order (indices into servers).
  std::vector<int> GroupEntries() const;

  // ---- progress sink (download threads): each report is queued and posted ----
  void OnFetchVersion(std::string_view version) override;
  void OnFileStart() override;
  void OnFileProgress(int32_t fileSize, int32_t bytesDone, int32_t secondsLeft) override;
  void OnFileDone(int32_t fileSize) override;

  // ---- workers ----
  void UpdateInfoThread();
  void VersionCheckThread();
  void DownloadThread();

  // ---- state ----
  int32_t page = 0;
  int32_t currentGroup = 1;
  int32_t timerMode = 0;  // 0 connecting, 2 downloading, 3 ready
  std::atomic<int32_t> versionCheckRunning{0};
  std::atomic<int32_t> cancelRequested{0};
  // Set when the run ends (from outside, or as DoModal returns): fetches, the patch download and
  // the gateway query stop.
  std::atomic<bool> stopRequested{false};
  std::atomic<int32_t> versionCheckGaveUp{0};
  uint8_t readyState = 0;  // 0 not ready, 1 gateway answered, 2 patches applied
  bool downloadRunning = false;
  std::atomic<bool> checking{false};  // the door list is being written after a download
  int32_t dots = 0;
  // progress
  int32_t fileCount = 0, filesDone = 0, currentBytes = 0, currentSize = 0, percent = 0, rate = 0, secondsLeft = 0;
  int64_t finishedBytes = 0, totalBytes = 0;
  uint32_t startTick = 0;
  std::string statusText;
  std::string shownVersion, fetchingVersion;
  // The engine's target version as the UI thread last took it (when the version check reported):
  // painting never reads the engine while a worker may be filling its list.
  std::string targetVersion;

  // The engine's downloads go through this one, which sees stopRequested.
  CHttpDownloader patchDownloader;
  CUpdateEngine engine{&patchDownloader};
  LauncherServices services;
  std::unique_ptr<CCustomFrame> noticeFrame;
  std::unique_ptr<plat::IVideoDecoder> film;
  plat::DialogHost* host = nullptr;

  // Pictures by resource name (null when missing).
  std::shared_ptr<const plat::Canvas24> image(std::string_view name) const;

  // ---- data ----
  std::array<SERVER_ENTRY, SERVER_ENTRY_MAX> servers{};
  int32_t serverCount = 0;
  int32_t chosenIndex = 0;
  std::array<std::string, SERVER_ENTRY_MAX> updateAddrs;  // each entry's version file URL
  std::string currentUpdateAddr;

  std::string doorListText;  // nothing fills it

  // The event-driven gateway reply.
  plat::net::Socket doorSocket;
  std::vector<uint8_t> receiveBuffer;  // DOOR_RECEIVE_SIZE bytes while a reply is read
  size_t receivedCount = 0;
  int32_t doorLineCount = 0;

  Timing timing;
  StatusQueue statusQueue;
  IStatusSink& sink;

 private:
  struct ProgressReport {
    enum Kind { DownloadStarted, FetchVersion, FileStart, FileProgress, FileDone, DownloadEnded } kind;
    int32_t a = 0, b = 0, c = 0;
    std::string text;
    explicit ProgressReport(Kind k, int32_t a_ = 0, int32_t b_ = 0, int32_t c_ = 0, std::string t = {})
        : kind(k), a(a_), b(b_), c(c_), text(std::move(t)) {}
  };
  void queueReport(ProgressReport r);
  void applyReports();
  void end(int code);
  void loadImages();
  bool patchBarrier() const;
  void enterReady(uint8_t state);
  void paintGrid(plat::Canvas24& s);
  void paintChosen(plat::Canvas24& s);
  void paintProgress(plat::Canvas24& s);
  void paintLabels(plat::Canvas24& s);
  void blitImage(plat::Canvas24& s, std::string_view name, int32_t x, int32_t y, int32_t w = -1, int32_t h = -1);
  void restore(plat::Canvas24& s, const plat::Rect& r);
  void chooseEntry(int index);
  void startWorker(const char* name, std::function<void()> work);
  // Sets stopRequested and joins the dialog's own workers.
  void joinWorkers();
  void openPage(const std::string& url);
  // What the film's decoder noted (a sound track not heard, a failure), as a debug line.
  void noteFilm();

  int endCode_ = 0;
  bool filmEnded_ = false;
  std::vector<std::pair<std::string, std::shared_ptr<const plat::Canvas24>>> images_;
  std::shared_ptr<const plat::Canvas24> icon_;
  std::mutex reportMutex_;
  std::deque<ProgressReport> reports_;
  plat::DialogPoster poster_;
  class PosterSink final : public IStatusSink {
   public:
    explicit PosterSink(CUpdateDlg& d) : dialog_(d) {}
    void post(uint32_t code, int32_t lParam) override;

   private:
    CUpdateDlg& dialog_;
  };
  PosterSink posterSink_{*this};
  bool ownSink_ = false;
  std::vector<std::thread> workers_;
};

// The gateway query's worker: runs QueryDoor, once more after a failure, then posts
// UPD_DOOR_DONE or UPD_WRITE_DOOR_ERROR (lParam 0) to the dialog's sink.
void DoorQueryThread(CUpdateDlg* dialog);

}  // namespace updater
