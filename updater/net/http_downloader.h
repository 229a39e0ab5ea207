// Fetches one file over HTTP: asks its length, splits it into segments fetched in parallel by
// range requests on threads of their own, writes each piece at its offset in the local file and
// keeps "break.cfg" so that an interrupted download of "bin.zip" goes on where it stood.
//
// Callers run Start; when it gives 0, Wait and then Reset. A non-zero Start or Wait is a failed
// try: callers repeat tries until Timing::smallFetchWindowMs (server list, version file) or
// Timing::patchFetchWindowMs (patch archive) have passed since the first.
#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "updater/engine/progress_sink.h"
#include "updater/engine/timing.h"
#include "updater/net/http_codes.h"
#include "updater/net/http_head.h"
#include "updater/net/http_url.h"
#include "updater/net/resume_record.h"

namespace plat {
class File;
}

namespace updater {

constexpr int HTTP_SEGMENT_COUNT = 4;  // what every caller asks for

class CDownloadSegment;

// The lengths a download takes from the length query: exactly `exact` when it is 1 or more,
// else 1 to `max`.
struct AcceptedLength {
  int64_t exact = 0;
  int64_t max = std::numeric_limits<int32_t>::max();
};

class CHttpDownloader {
 public:
  explicit CHttpDownloader(const Timing& timing = Timing{});
  // Resets: stops and joins the segments, closes the file.
  virtual ~CHttpDownloader();
  CHttpDownloader(const CHttpDownloader&) = delete;
  CHttpDownloader& operator=(const CHttpDownloader&) = delete;

  // Starts fetching `url` into `localPath` (a game path) with `segmentCount` segments, reporting
  // to `sink` (may be null). 0 when the segments run; else a code (HTTP_LENGTH_FAILED for any
  // failure of the length query, HTTP_LENGTH_OUT_OF_RANGE for a length the accepted lengths do
  // not hold and HTTP_NO_ROOM for one the disk has no room for, both checked before the local
  // file is touched; the resume and file codes).
  virtual int Start(const std::string& url, const std::string& localPath, IProgressSink* sink, int segmentCount);
  // Follows the segments until none is left, writing "break.cfg" and reporting progress, then
  // closes the local file. 0 when every segment completed; HTTP_TRY_TIMED_OUT when the try's
  // deadline passed first and HTTP_STOPPED when the stop flag was set (the segments are stopped,
  // what they hold recorded); otherwise the code of a segment that ended without completing.
  virtual int Wait();
  // Closes the file, stops and joins the segments, forgets the URL, the length and the sink.
  virtual void Reset();

  // The length of the file at `url` (following redirects) in `length`: 0, or the code of the
  // failing step.
  int QueryLength(const std::string& url, int64_t& length);

  void SetTiming(const Timing& timing) { timing_ = timing; }
  // What the following Starts accept; Reset keeps it.
  void SetAcceptedLength(const AcceptedLength& accepted) { accepted_ = accepted; }
  // How long each following try (Start and Wait) may take at most, 0 for no end; Reset keeps it.
  void SetTryDeadline(uint32_t ms) { tryDeadlineMs_ = ms; }
  // Whether the following Starts keep "break.cfg" (read to resume, written as the bytes come); a
  // download that no next run carries on (a small file fetched beside its place) leaves the
  // record of the one that does alone. On at first; Reset keeps it.
  void SetKeepsRecord(bool keeps) { keepsRecord_ = keeps; }
  // A flag another thread sets when the program ends (null: none); Reset keeps it. Once set, a
  // running try stops within a receive wait or so and Start gives HTTP_STOPPED.
  void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
  bool stopRequested() const { return stop_ != nullptr && stop_->load(); }
  const std::atomic<bool>* StopFlag() const { return stop_; }
  const Timing& timing() const { return timing_; }

 private:
  int startSegments(const std::vector<SegmentSpan>& spans, const std::vector<int32_t>& positions);
  int resume(const std::string& localPath, const std::vector<SegmentSpan>& spans,
             const std::vector<int32_t>& positions);
  bool roomFor(const std::string& localPath, int64_t bytes, uint64_t givenBack, bool say);

  Timing timing_;
  AcceptedLength accepted_;
  uint32_t tryDeadlineMs_ = 0;
  bool keepsRecord_ = true;
  const std::atomic<bool>* stop_ = nullptr;
  Deadline deadline_;  // the running try's
  std::string url_;
  HttpUrl target_;      // where the file lies after redirects
  uint32_t ip_ = 0;     // the target's address, network order
  std::string cookie_;  // from the last redirect
  int64_t length_ = 0;
  std::shared_ptr<plat::File> file_;
  std::atomic<bool> fileWriteTaken_{false};  // a segment is writing file_ with a write call
  std::vector<std::unique_ptr<CDownloadSegment>> segments_;
  DOWNLOAD_RESUME_RECORD record_;
  IProgressSink* sink_ = nullptr;
  uint32_t startMs_ = 0;  // when the segments started, for the time estimate
  int64_t finished_ = 0;  // bytes of the segments already removed by Wait
};

}  // namespace updater
