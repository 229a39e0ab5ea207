// One segment of an HTTP download: a thread that fetches bytes first..last of the file with
// open-ended range requests, writes them at their offsets and reconnects from where it stood
// after a broken connection.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plat/sockets.h"
#include "updater/engine/timing.h"
#include "updater/net/http_url.h"
#include "updater/net/resume_record.h"

namespace plat {
class File;
class FileMapping;
}  // namespace plat

namespace updater {

// Where a segment's requests go: the file's place after redirects, and the cookie to send.
struct SegmentTarget {
  HttpUrl url;
  uint32_t ip = 0;  // network order
  std::string cookie;
};

struct SegmentProgress {
  int32_t done = 0;  // min(position, last) - first + 1
  bool complete = false;
  int32_t position = 0;
  int32_t last = -1;
};

class CDownloadSegment {
 public:
  // `writeTaken`: shared by the segments of one file in memory (it outlives them), set while one
  // of them writes a receive with a write call; null: the file is on disk, and every receive
  // goes through a positioned write (no mapping).
  CDownloadSegment(int index, SegmentTarget target, SegmentSpan span, int32_t position,
                   std::shared_ptr<plat::File> file, std::atomic<bool>* writeTaken, const Timing& timing);
  // Stops and joins the thread.
  ~CDownloadSegment();
  CDownloadSegment(const CDownloadSegment&) = delete;
  CDownloadSegment& operator=(const CDownloadSegment&) = delete;

  // Starts the thread; a segment with nothing left to fetch is complete at once and never
  // connects.
  void Run();
  // Sets the stop flag: the thread ends after the step it is in (a connect under way runs out
  // its wait first).
  void RequestStop() { stop_.store(true); }
  // Sets the stop flag and joins the thread.
  void Stop();

  // Read without a lock while the thread runs.
  SegmentProgress progress() const;
  // The thread has ended: complete, stopped, or given up.
  bool ended() const { return ended_.load(); }
  // The code of the last failure (0 when none); meaningful once ended() without completing.
  int error() const { return error_.load(); }
  int index() const { return index_; }

 private:
  void threadMain();
  int connect();
  bool writeBytes(const uint8_t* data, size_t n);
  plat::net::Io receive(std::vector<uint8_t>& buf, size_t& got, bool& written, bool& writeTaken);
  bool backMapping(int32_t end);
  void fillMain(int32_t from);
  void wakeFiller();
  void dropMapping();
  void reserveAhead(int64_t end);
  void giveBackAhead();
  bool complete() const { return position_.load() > span_.last; }

  const int index_;
  const SegmentTarget target_;
  const SegmentSpan span_;
  const Timing timing_;
  std::shared_ptr<plat::File> file_;
  std::atomic<bool>* writeTaken_;
  // The segment's bytes from where it started, mapped so that receives land in the file itself;
  // null on disk, when the file cannot be mapped, and after a failure that may be the mapping's.
  std::unique_ptr<plat::FileMapping> map_;
  int32_t mapFirst_ = 0;   // the file's byte at the mapping's start
  int32_t backedEnd_ = 0;  // the mapping has storage below this byte of the file
  // A second thread gives the mapping its storage ahead of the receives, so that the pages'
  // allocation and clearing run beside the copies from the socket: storage below filledEnd_,
  // never more than a bounded stretch past the position (the file's length is the server's
  // word). The receives bump fillWake_ when the filler may go on.
  std::thread filler_;
  std::atomic<int32_t> filledEnd_{0};
  std::atomic<bool> fillStop_{false};
  std::atomic<uint32_t> fillWake_{0};
  // On disk: the file has storage taken ahead below this byte (see reserveAhead).
  int64_t reservedEnd_ = 0;
  plat::net::Socket socket_;
  std::atomic<int32_t> position_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int> error_{0};
  std::thread thread_;
};

}  // namespace updater
