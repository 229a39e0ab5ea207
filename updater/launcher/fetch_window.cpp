#include "updater/launcher/fetch_window.h"

#include "plat/platform.h"
#include "updater/engine/progress_sink.h"
#include "updater/engine/working_files.h"
#include "updater/net/http_downloader.h"
#include "updater/net/retry_pause.h"

namespace updater {

namespace {

void say(const std::string& text) { plat::get().debugOut("fetch: " + text); }

// A length refused for not being the one taken, or for the room on the disk, is refused again on
// every try: no try changes the server's answer or the disk.
bool refusedForGood(int started) { return started == HTTP_LENGTH_OUT_OF_RANGE || started == HTTP_NO_ROOM; }

}  // namespace

int FetchWithinWindow(CHttpDownloader& downloader, const FetchRequest& request, const Timing& timing) {
  plat::IClock& clock = plat::get().clock();
  plat::IFileSystem& files = plat::get().files();
  const std::string work = request.inPlace ? request.localPath : request.localPath + std::string(WORK_SUFFIX);
  downloader.SetAcceptedLength(request.accepted);
  downloader.SetKeepsRecord(request.inPlace);
  const uint32_t first = clock.ms();
  CRetryPause pause(timing);
  for (int attempt = 1;; ++attempt) {
    const uint32_t spent = clock.ms() - first;
    downloader.SetTryDeadline(!request.tryWithinWindow ? 0 : spent < request.windowMs ? request.windowMs - spent : 1);
    const int started = downloader.Start(request.url, work, request.sink, HTTP_SEGMENT_COUNT);
    int waited = started;
    if (started == 0) {
      if (request.sink && request.announcedSize >= 0) request.sink->OnFileStart();
      waited = downloader.Wait();
    }
    downloader.Reset();
    // The program is ending: no more tries, and a download in place keeps its bytes and its
    // record for the next run.
    if (waited != 0 && downloader.stopRequested()) {
      say(request.url + " stopped: the program is ending");
      if (work != request.localPath) files.remove(work);
      return 0;
    }
    if (waited == 0 && work != request.localPath && !files.replaceFile(work, request.localPath)) {
      say("cannot put " + request.localPath + " in place");
      files.remove(work);
      return 0;
    }
    if (waited == 0) {
      if (request.sink && request.announcedSize >= 0) request.sink->OnFileDone(request.announcedSize);
      return 1;
    }
    say(request.url + " try " + std::to_string(attempt) + " failed with " + std::to_string(waited));
    const uint32_t spentNow = clock.ms() - first;
    if (refusedForGood(started) || spentNow >= request.windowMs) {
      if (work != request.localPath) files.remove(work);
      return 0;
    }
    // Never past the window; a stop ends it.
    pause.Take([&] { return downloader.stopRequested(); }, request.windowMs - spentNow);
  }
}

}  // namespace updater
