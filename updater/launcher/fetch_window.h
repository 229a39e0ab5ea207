// One file fetched over HTTP, a failed try repeated until a time window has passed since the
// first (15 s for the server list and the version file, 50 s for a patch archive).
#pragma once
#include <cstdint>
#include <string>

#include "updater/engine/timing.h"
#include "updater/net/fetch_limits.h"
#include "updater/net/http_downloader.h"

namespace updater {

class IProgressSink;

struct FetchRequest {
  std::string url;
  std::string localPath;  // a game path
  uint32_t windowMs = 0;
  IProgressSink* sink = nullptr;
  int32_t announcedSize = -1;  // >= 0: the sink hears OnFileStart and OnFileDone(announcedSize)
  // The lengths taken; any other is a failed try (HTTP_LENGTH_OUT_OF_RANGE).
  AcceptedLength accepted{0, SMALL_FILE_MAX};
  // The download works in localPath itself, so that its resume record can carry it to the next
  // run; otherwise it works in localPath + ".tmp", renamed over localPath only once whole, and
  // keeps no record (the patch download's stays as it is).
  bool inPlace = false;
  // Each try ends, failed, when the window does (a server that drips its answer cannot hold the
  // caller past it); off for a patch archive, whose tries outlast the window and are held to
  // the segments' least rate instead (Timing::segmentStallBytes).
  bool tryWithinWindow = true;
};

// 1 once a try's Start and Wait both gave 0 (and the file is in place); 0 when the window ran
// out first, or at once when the downloader's stop flag is set, with the temporary removed. A
// length refused (not one of the accepted lengths, or more than the disk has room for) ends the
// fetch at once, failed: another try would ask the same. Between other failed tries it waits
// timing.fetchRetryWaitMs, twice that after the next, and so on up to timing.fetchRetryWaitMaxMs,
// so a server that refuses at once is not hammered; a stop ends the wait.
int FetchWithinWindow(CHttpDownloader& downloader, const FetchRequest& request, const Timing& timing);

}  // namespace updater
