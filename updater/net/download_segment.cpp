// A segment's thread: connect, check the answer, then receive and write until its last byte.
#include "updater/net/download_segment.h"

#include <algorithm>
#include <vector>

#include "plat/platform.h"
#include "updater/net/http_codes.h"
#include "updater/net/http_head.h"
#include "updater/net/http_request.h"
#include "updater/net/retry_pause.h"

namespace updater {

namespace net = plat::net;

namespace {

// Large receives keep the calls per byte low; the kernel hands over what it holds.
constexpr size_t kReceiveSize = 256 * 1024;
constexpr int SEGMENT_WRITE_FAILED = 235;  // the local file refused a write
// The mapping is given storage this far ahead of the receives: few calls, and no store into a
// page the file system could not back.
constexpr int32_t kBackAhead = static_cast<int32_t>(kReceiveSize);
// The filler's step: large enough that its calls cost little, small enough that a stop waits
// for little.
constexpr int64_t kFillStep = 1 << 20;
// How far storage is taken ahead of the bytes received, in memory by the filler and on disk by
// reservations: what a length that lies can take at most, per segment.
constexpr int64_t kStorageAhead = int64_t(16) << 20;

// The answer to a range request from `position` must be a 206 whose Content-Range, when there
// is one, starts at that byte: anything else (a whole file, a 416, an error page) would put
// other bytes at the position.
bool answersRange(std::string_view head, int32_t position) {
  int status = 0;
  char cls = 0;
  if (!parseStatus(head, status, cls) || status != 206) return false;
  std::string range;
  if (headerField(head, "Content-Range: ", range, 1, 1) != 0) return true;
  constexpr std::string_view kUnit = "bytes ";
  if (range.compare(0, kUnit.size(), kUnit) != 0) return false;
  const std::string_view start = std::string_view(range).substr(kUnit.size());
  if (start.empty() || start.front() < '0' || start.front() > '9') return false;
  return parseLength(start) == position;
}

}  // namespace

CDownloadSegment::CDownloadSegment(int index, SegmentTarget target, SegmentSpan span, int32_t position,
                                   std::shared_ptr<plat::File> file, std::atomic<bool>* writeTaken,
                                   const Timing& timing)
    : index_(index),
      target_(std::move(target)),
      span_(span),
      timing_(timing),
      file_(std::move(file)),
      writeTaken_(writeTaken),
      position_(position) {}

CDownloadSegment::~CDownloadSegment() { Stop(); }

void CDownloadSegment::Run() {
  if (complete()) {
    ended_.store(true);
    return;
  }
  thread_ = std::thread([this] { threadMain(); });
}

void CDownloadSegment::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

SegmentProgress CDownloadSegment::progress() const {
  SegmentProgress p;
  p.position = position_.load();
  p.last = span_.last;
  p.complete = p.position > span_.last;
  p.done = (p.position < span_.last ? p.position : span_.last) - span_.first + 1;
  return p;
}

bool CDownloadSegment::writeBytes(const uint8_t* data, size_t n) {
  const int32_t at = position_.load();
  const int64_t room = int64_t(span_.last) - at + 1;
  if (room <= 0 || n == 0) return true;
  const size_t take = static_cast<int64_t>(n) > room ? static_cast<size_t>(room) : n;
  // The position moves only after the bytes are in the file, so a saved position never
  // counts bytes that are not there. Each segment owns its own span of the file, and a
  // positioned write moves no shared position: the segments write without a lock.
  if (writeTaken_ == nullptr) reserveAhead(int64_t(at) + static_cast<int64_t>(take));
  if (file_->writeAt(data, take, at) != take) return false;
  position_.store(at + static_cast<int32_t>(take));
  wakeFiller();
  return true;
}

// On disk the segment's blocks are taken a stretch at a time ahead of its writes, so that the
// writes find them in place; a refused stretch is left to the writes themselves.
void CDownloadSegment::reserveAhead(int64_t end) {
  if (end <= reservedEnd_) return;
  const int64_t from = std::max<int64_t>(reservedEnd_, position_.load());
  const int64_t to = std::min<int64_t>(int64_t(span_.last) + 1, end + kStorageAhead);
  if (to > from) file_->reserve(from, to - from);
  reservedEnd_ = to;
}

// A segment that ends short gives back the storage it took past its position: nothing there is
// the file's yet, and a length that lies must not keep the disk or the memory taken.
void CDownloadSegment::giveBackAhead() {
  const int64_t from = position_.load();
  const int64_t to = std::max<int64_t>({reservedEnd_, int64_t(filledEnd_.load()), int64_t(backedEnd_)});
  if (to > from) file_->release(from, to - from);
}

// The filler: storage a step at a time, up to a bounded stretch past the position, until it is
// told to stop, the segment's end, or the file system has no more (the receive that reaches
// there then finds out itself).
void CDownloadSegment::fillMain(int32_t from) {
  const int64_t end = int64_t(span_.last) + 1;
  while (from < end && !fillStop_.load(std::memory_order_relaxed)) {
    // The wake count is read before the position, so a bump after the read is never missed.
    const uint32_t seen = fillWake_.load(std::memory_order_acquire);
    const int64_t limit = std::min<int64_t>(end, int64_t(position_.load()) + kStorageAhead);
    if (from >= limit) {
      fillWake_.wait(seen, std::memory_order_acquire);
      continue;
    }
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(limit, from + kFillStep));
    if (!map_->back(static_cast<size_t>(from - mapFirst_), static_cast<size_t>(to - from))) return;
    filledEnd_.store(to, std::memory_order_release);
    from = to;
  }
}

// Once the position has used up half of the stretch filled ahead, the filler may go on.
void CDownloadSegment::wakeFiller() {
  if (!filler_.joinable()) return;
  const int32_t filled = filledEnd_.load(std::memory_order_relaxed);
  if (filled > span_.last || int64_t(position_.load()) + kStorageAhead / 2 < filled) return;
  fillWake_.fetch_add(1, std::memory_order_release);
  fillWake_.notify_one();
}

// The filler ends before the mapping it fills goes.
void CDownloadSegment::dropMapping() {
  fillStop_.store(true);
  fillWake_.fetch_add(1, std::memory_order_release);
  fillWake_.notify_one();
  if (filler_.joinable()) filler_.join();
  map_.reset();
}

// Gives the mapping storage up to `end` (and a stretch beyond, up to the segment's end); on
// failure the mapping is dropped and the bytes go through writes.
bool CDownloadSegment::backMapping(int32_t end) {
  if (end <= backedEnd_ || end <= filledEnd_.load(std::memory_order_acquire)) return true;
  // Bytes below the position are in the file already (written by the turns): the mapping never
  // stores there again, so it needs no storage for them.
  backedEnd_ = std::max(backedEnd_, position_.load());
  const int32_t to = static_cast<int32_t>(std::min<int64_t>(int64_t(span_.last) + 1, int64_t(end) + kBackAhead));
  if (!map_->back(static_cast<size_t>(backedEnd_ - mapFirst_), static_cast<size_t>(to - backedEnd_))) {
    dropMapping();
    return false;
  }
  backedEnd_ = to;
  return true;
}

// One receive: into the mapping when there is one (never past the segment's last byte), else
// into `buf`, whose bytes the caller writes. `written`: the bytes are in the file already.
// A write call costs the kernel less per byte than filling fresh mapped pages, but writers of
// one file queue on its lock: while no other segment is writing, this one takes the
// turn (`writeTaken`, which the caller gives back after its write) and receives into `buf`.
net::Io CDownloadSegment::receive(std::vector<uint8_t>& buf, size_t& got, bool& written, bool& writeTaken) {
  const int32_t at = position_.load();
  const size_t room = static_cast<size_t>(int64_t(span_.last) - at + 1);
  const size_t want = std::min(room, buf.size());
  writeTaken = map_ != nullptr && !writeTaken_->exchange(true, std::memory_order_acquire);
  written = !writeTaken && map_ != nullptr && backMapping(at + static_cast<int32_t>(want));
  if (!written) return net::recv(socket_, buf.data(), buf.size(), got);
  const net::Io r = net::recv(socket_, map_->bytes().data() + (at - mapFirst_), want, got);
  if (r == net::Io::Ok) {
    position_.store(at + static_cast<int32_t>(got));
    wakeFiller();
  } else if (r == net::Io::Error) {
    // The kernel reports a page it could not fill (the file cut under us) as a receive error:
    // the reconnect that follows writes instead.
    dropMapping();
  }
  return r;
}

int CDownloadSegment::connect() {
  socket_.close();
  net::Socket s = net::tcpSocket();
  if (!s.valid()) return SEGMENT_NO_SOCKET;
  if (!net::connect(s, target_.ip, target_.url.port, plat::environment().netConnectTimeoutMs))
    return SEGMENT_NO_CONNECTION;
  socket_ = std::move(s);
  sendRequest(socket_, buildHttpRequest(target_.url, target_.cookie, position_.load()), timing_);
  std::string text;
  if (!readHttpHead(socket_, timing_, text, &stop_)) return SEGMENT_CLOSED_BEFORE_HEAD;
  const std::string_view head = headPart(text);
  if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return SEGMENT_NO_HEAD_END;
  if (!answersRange(head, position_.load())) return SEGMENT_BAD_RESPONSE;
  const std::string_view body = std::string_view(text).substr(head.size());
  if (!writeBytes(reinterpret_cast<const uint8_t*>(body.data()), body.size())) return SEGMENT_WRITE_FAILED;
  return 0;
}

void CDownloadSegment::threadMain() {
  plat::IClock& clock = plat::get().clock();
  std::vector<uint8_t> buf(kReceiveSize);
  uint32_t lastProgress = clock.ms();
  // The rate check's period: when it began, and the position then.
  uint32_t periodStart = lastProgress;
  int32_t periodFrom = position_.load();
  uint32_t failures = 0;
  CRetryPause pause(timing_);
  int32_t connectedFrom = position_.load();
  const int32_t start = position_.load();
  if (writeTaken_ != nullptr) map_ = file_->mapWrite(start, static_cast<size_t>(int64_t(span_.last) - start + 1));
  mapFirst_ = backedEnd_ = start;
  filledEnd_.store(start);
  if (map_ != nullptr) filler_ = std::thread([this, start] { fillMain(start); });

  // One connect step; a failure closes the connection.
  auto connectStep = [&]() {
    const int32_t before = position_.load();
    connectedFrom = before;
    const int rc = connect();
    if (position_.load() != before) lastProgress = clock.ms();
    if (rc == 0) return true;
    socket_.close();
    error_.store(rc);
    return false;
  };
  // A connection that ended, or never came. One that brought the least bytes (or the rest of the
  // segment) was progress; any other (refused, a bad answer, closed early) failed like a try: it
  // counts toward the limit, and the next connect waits the pause of a failed try, doubled each
  // time, so a server that fails in turns one way and another is not asked again at once.
  auto connectionEnded = [&]() {
    const int64_t least = std::min<int64_t>(timing_.segmentStallBytes, int64_t(span_.last) + 1 - connectedFrom);
    if (complete() || position_.load() - connectedFrom >= least) {
      failures = 0;
      pause.Reset();
      return;
    }
    if (++failures < timing_.segmentMaxReconnects) pause.Take([this] { return stop_.load(); });
  };

  bool up = connectStep();
  if (!up) connectionEnded();
  while (!stop_.load() && !complete()) {
    if (error_.load() == SEGMENT_WRITE_FAILED) break;
    if (failures >= timing_.segmentMaxReconnects) break;
    if (clock.ms() - lastProgress >= timing_.segmentStallMs) {
      error_.store(SEGMENT_GAVE_UP);
      break;
    }
    // A byte now and then is not progress: a period that brought fewer than the least bytes
    // (or than were left) ends the segment as silence does.
    if (clock.ms() - periodStart >= timing_.segmentStallMs) {
      const int64_t least = std::min<int64_t>(timing_.segmentStallBytes, int64_t(span_.last) + 1 - periodFrom);
      if (position_.load() - periodFrom < least) {
        error_.store(SEGMENT_GAVE_UP);
        break;
      }
      periodStart = clock.ms();
      periodFrom = position_.load();
    }
    if (up) {
      size_t got = 0;
      bool written = false, writeTaken = false;
      const net::Io r = receive(buf, got, written, writeTaken);
      const bool bytes = r == net::Io::Ok && got > 0;
      const bool wrote = !bytes || written || writeBytes(buf.data(), got);
      if (writeTaken) writeTaken_->store(false, std::memory_order_release);
      if (bytes) {
        if (!wrote) {
          error_.store(SEGMENT_WRITE_FAILED);
          break;
        }
        lastProgress = clock.ms();
      } else if (r == net::Io::WouldBlock) {
        // Waits on the socket, not the clock: bytes are taken the moment they come.
        waitOn(socket_, true, timing_.segmentIdleWaitMs);
      } else if (r == net::Io::Closed || r == net::Io::Error) {
        socket_.close();
        up = false;
        connectionEnded();
      }
    } else {
      up = connectStep();
      if (!up) connectionEnded();
    }
  }
  socket_.close();
  dropMapping();
  if (complete()) error_.store(0);
  else giveBackAhead();
  ended_.store(true);
}

}  // namespace updater
