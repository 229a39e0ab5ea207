// Start, Wait and Reset of the HTTP downloader.
#include "updater/net/http_downloader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/reset/module_resets.h"
#include "plat/platform.h"
#include "updater/engine/module_path.h"
#include "updater/engine/safe_path.h"
#include "updater/net/download_segment.h"

namespace updater {

namespace {

constexpr size_t kCopyBlock = 1 << 20;

// When progress was last reported: one stamp for every download of the program, so that two
// downloads in a row never report closer together than the report period.
std::atomic<uint32_t> g_lastReportMs{0};
void reportStampReset() { g_lastReportMs.store(0); }
MODULE_RESET("UPDATER_HTTP_REPORT", reportStampReset);

void debugLine(const std::string& text) { plat::get().debugOut("http: " + text); }

// Sizes the local file without writing its zeros. Its storage is taken later, a stretch at a
// time ahead of the bytes received: the length is the server's word until the bytes come.
bool sizeLocalFile(plat::File& file, int64_t length) { return file.truncate(length); }

// The folder a game path lies in, for the free space of its disk.
std::string folderOf(const std::string& path) {
  const std::string_view folder = SplitFolder(path).folder;
  return folder.empty() ? std::string(".") : std::string(folder);
}

// Copies `count` bytes from where `from` stands to where `to` stands, in blocks; false when
// either side comes up short.
bool copySpan(plat::File& from, plat::File& to, int64_t count) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(count, kCopyBlock)));
  for (int64_t left = count; left > 0;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, kCopyBlock));
    if (from.read(block.data(), want) != want || to.write(block.data(), want) != want) return false;
    left -= static_cast<int64_t>(want);
  }
  return true;
}

// The bytes each segment already holds: from its first byte up to its saved position.
int64_t keptBytes(const std::vector<SegmentSpan>& spans, const std::vector<int32_t>& positions) {
  int64_t kept = 0;
  for (size_t i = 0; i < spans.size(); ++i) kept += positions[i] - spans[i].first;
  return kept;
}

}  // namespace

CHttpDownloader::CHttpDownloader(const Timing& timing) : timing_(timing) {}

CHttpDownloader::~CHttpDownloader() { CHttpDownloader::Reset(); }

// Only the bytes below the saved positions go to "break.bak" and back: whatever else the local
// file holds, or however long it has grown, is never copied. From before the local file is cut
// until its bytes are back, "break.cfg" claims nothing kept: an interruption at any step costs at
// most the progress (the next run starts afresh), never bytes.
int CHttpDownloader::resume(const std::string& localPath, const std::vector<SegmentSpan>& spans,
                            const std::vector<int32_t>& positions) {
  plat::IFileSystem& files = plat::get().files();
  const std::string backup = ModulePath(DOWNLOAD_RESUME_BACKUP);
  // Only this copy may stand as the backup: a "break.bak" left by an earlier run, or half a
  // copy, would put other bytes below the saved positions.
  files.remove(backup);
  {
    std::unique_ptr<plat::File> local = files.open(localPath, "rb");
    std::unique_ptr<plat::File> out = local ? files.open(backup, "wb") : nullptr;
    bool copied = out != nullptr;
    for (size_t i = 0; copied && i < spans.size(); ++i)
      copied = local->seek(spans[i].first, SEEK_SET) && copySpan(*local, *out, positions[i] - spans[i].first);
    if (out && !copied) {
      out.reset();
      files.remove(backup);
    }
  }
  std::unique_ptr<plat::File> saved = files.open(backup, "rb");
  if (!saved) return HTTP_RESUME_NO_BACKUP;
  if (saved->size() <= 0) return HTTP_RESUME_BACKUP_EMPTY;
  DOWNLOAD_RESUME_RECORD nothing = record_;
  for (size_t i = 0; i < spans.size(); ++i) nothing.positions[i] = spans[i].first;
  if (saveResumeRecord(nothing) != 0) {
    debugLine("cannot write break.cfg: the resume leaves the file as it is");
    saved.reset();
    files.remove(backup);
    return HTTP_RESUME_RECORD;
  }
  std::unique_ptr<plat::File> file = files.open(localPath, "w+b");
  if (!file || !sizeLocalFile(*file, length_)) return HTTP_RESUME_REOPEN;
  for (size_t i = 0; i < spans.size(); ++i)
    if (!file->seek(spans[i].first, SEEK_SET) || !copySpan(*saved, *file, positions[i] - spans[i].first))
      return HTTP_RESUME_COPY_BACK;
  // The bytes are back: the record may claim them again, and only then does the copy go.
  if (saveResumeRecord(record_) != 0) debugLine("cannot write break.cfg");
  saved.reset();
  files.remove(backup);
  file_ = std::move(file);
  return HTTP_OK;
}

// Whether the disk that holds `localPath` has room for `bytes` once `givenBack` bytes are freed
// (unknown free space passes); `say` logs a refusal.
bool CHttpDownloader::roomFor(const std::string& localPath, int64_t bytes, uint64_t givenBack, bool say) {
  const std::optional<uint64_t> free = plat::get().files().freeBytes(folderOf(localPath));
  if (!free || bytes <= 0 || static_cast<uint64_t>(bytes) <= *free + givenBack) return true;
  if (say)
    debugLine("length " + std::to_string(length_) + " of " + url_ + " refused: " + std::to_string(bytes) +
              " bytes to come, " + std::to_string(*free) + " free on the disk and " + std::to_string(givenBack) +
              " in " + localPath);
  return false;
}

int CHttpDownloader::Start(const std::string& url, const std::string& localPath, IProgressSink* sink,
                           int segmentCount) {
  Reset();
  if (stopRequested()) return HTTP_STOPPED;
  deadline_ = Deadline::after(tryDeadlineMs_);
  sink_ = sink;
  const int32_t count = segmentCount < 1 ? 1 : segmentCount;
  int64_t length = 0;
  const int queried = QueryLength(url, length);
  // Nothing is cut or sized once the program is ending.
  if (stopRequested()) return HTTP_STOPPED;
  if (const int rc = queried; rc != HTTP_OK) {
    debugLine("length query failed (" + std::to_string(rc) + ")");
    return HTTP_LENGTH_FAILED;
  }
  // Only an accepted length is taken, before anything is sized by it; the record and the range
  // lines are 32-bit.
  const int64_t most = std::min<int64_t>(accepted_.max, std::numeric_limits<int32_t>::max());
  const bool accepted = accepted_.exact > 0 ? length == accepted_.exact : length >= 1 && length <= most;
  if (!accepted || length > std::numeric_limits<int32_t>::max()) {
    debugLine(
        "length " + std::to_string(length) + " of " + url + " not accepted (" +
        (accepted_.exact > 0 ? "announced " + std::to_string(accepted_.exact) : "at most " + std::to_string(most)) +
        ")");
    return HTTP_LENGTH_OUT_OF_RANGE;
  }
  url_ = url;
  length_ = length;
  const int32_t len = static_cast<int32_t>(length);
  const std::vector<SegmentSpan> spans = splitSegments(len, count);

  plat::IFileSystem& files = plat::get().files();
  DOWNLOAD_RESUME_RECORD saved;
  int check = keepsRecord_ ? loadResumeRecord(saved) : -1;
  if (check == 0) {
    const std::optional<plat::FileStat> target = files.stat(ModulePath(DOWNLOAD_RESUME_TARGET));
    check = checkResumeRecord(saved, url, len, count, target && !target->isDir ? int64_t(target->size) : -1);
  }
  // A record whose segments hold nothing yet has nothing to keep: a fresh start does the same.
  if (check == 0 && keptBytes(spans, saved.positions) == 0) check = -1;
  const std::optional<plat::FileStat> local = files.stat(localPath);
  if (check == 0) {
    // The kept bytes must be in the download's own file: without it, or cut, nothing is kept.
    if (!local || local->isDir || int64_t(local->size) != length) {
      debugLine("break.cfg claims bytes " + localPath + " does not hold: starting afresh");
      check = -1;
    }
  }
  // The disk must hold the whole file before anything is cut or sized. The storage the local file
  // holds now comes back when it is cut (a stale "bin.zip" keeps even what it took ahead of its
  // bytes until then), so it counts. A resume first copies its kept bytes to "break.bak" while
  // the file still holds all of it; where only that copy does not fit, it starts afresh.
  const uint64_t held = local && !local->isDir ? local->allocated : 0;
  if (check == 0 && !roomFor(localPath, keptBytes(spans, saved.positions), 0, false) &&
      roomFor(localPath, length, held, false)) {
    debugLine("no room to copy the kept bytes of " + localPath + " aside: starting afresh");
    check = -1;
  }
  if (!roomFor(localPath, length, held, true)) return HTTP_NO_ROOM;

  record_ = {};
  record_.url = url;
  record_.fileLength = len;
  for (const SegmentSpan& s : spans) {
    record_.positions.push_back(s.first);
    record_.lasts.push_back(s.last);
  }
  if (check == 0) {
    record_.positions = saved.positions;
    if (const int rc = resume(localPath, spans, saved.positions); rc != HTTP_OK) return rc;
    debugLine("resuming " + url);
  } else if (keepsRecord_) {
    // Nothing is resumed: a "break.bak" an earlier run left has no use, whatever its size.
    files.remove(ModulePath(DOWNLOAD_RESUME_BACKUP));
    // The new record replaces the old one before the file is cut, so that an older record can
    // never describe the new file; where it cannot be written, the old one goes.
    if (saveResumeRecord(record_) != 0) {
      debugLine("cannot write break.cfg");
      const std::string old = ModulePath(DOWNLOAD_RESUME_FILE);
      if (!files.remove(old) && files.exists(old)) return HTTP_RESUME_RECORD;
    }
  }
  if (check != 0) {
    std::unique_ptr<plat::File> file = files.open(localPath, "w+b");
    if (!file || !sizeLocalFile(*file, length)) return HTTP_FILE_CREATE;
    file_ = std::move(file);
  }
  return startSegments(spans, record_.positions);
}

int CHttpDownloader::startSegments(const std::vector<SegmentSpan>& spans, const std::vector<int32_t>& positions) {
  SegmentTarget target{target_, ip_, cookie_};
  // A file in memory is filled through mappings and turns at write calls; on disk a store into a
  // fresh mapped page can wait on the file system's journal (downloads seen two to three times
  // slower, now and then), so there every receive goes through a positioned write.
  std::atomic<bool>* writeTaken = file_->inMemory() ? &fileWriteTaken_ : nullptr;
  for (size_t i = 0; i < spans.size(); ++i)
    segments_.push_back(std::make_unique<CDownloadSegment>(static_cast<int>(i), target, spans[i], positions[i], file_,
                                                           writeTaken, timing_));
  startMs_ = plat::get().clock().ms();
  finished_ = 0;
  for (auto& s : segments_) s->Run();
  return HTTP_OK;
}

int CHttpDownloader::Wait() {
  plat::IClock& clock = plat::get().clock();
  int result = HTTP_OK;
  bool late = false, stopped = false;
  while (!segments_.empty()) {
    // Past the try's deadline, or once the program is ending, the segments are told to stop;
    // whatever they hold stays recorded.
    if (!late && !stopped && deadline_.passed()) {
      late = true;
      debugLine("the try's " + std::to_string(tryDeadlineMs_) + " ms are over: stopping the segments");
      for (auto& s : segments_) s->RequestStop();
    }
    if (!late && !stopped && stopRequested()) {
      stopped = true;
      debugLine("stopping the segments: the program is ending");
      for (auto& s : segments_) s->RequestStop();
    }
    int64_t running = 0;
    for (auto it = segments_.begin(); it != segments_.end();) {
      CDownloadSegment& seg = **it;
      // Whether the thread has ended is read before its progress: a segment that completes
      // between the two reads must not pass for one that ended short.
      const bool ended = seg.ended();
      const SegmentProgress p = seg.progress();
      record_.writeSegment(seg.index(), p.position, p.last);
      if (p.complete || ended) {
        if (!p.complete) {
          debugLine("segment " + std::to_string(seg.index()) + " ended at " + std::to_string(p.position) + " (" +
                    std::to_string(seg.error()) + ")");
          if (result == HTTP_OK)
            result = stopped            ? HTTP_STOPPED
                     : late             ? HTTP_TRY_TIMED_OUT
                     : seg.error() != 0 ? seg.error()
                                        : SEGMENT_GAVE_UP;
        }
        finished_ += p.done;
        seg.Stop();
        it = segments_.erase(it);
      } else {
        running += p.done;
        ++it;
      }
    }
    if (!segments_.empty()) clock.sleepMs(timing_.waitPassPerSegmentMs * static_cast<uint32_t>(segments_.size()));
    if (keepsRecord_ && saveResumeRecord(record_) != 0) debugLine("cannot write break.cfg");

    const int64_t done = finished_ + running;
    const uint32_t now = clock.ms();
    if (sink_ && done > 0 && now - g_lastReportMs.load() > timing_.progressReportMs) {
      g_lastReportMs.store(now);
      const double elapsed = static_cast<double>(now - startMs_);
      double left = elapsed / static_cast<double>(done) * static_cast<double>(length_ - done) * 0.001;
      if (left > std::numeric_limits<int32_t>::max()) left = std::numeric_limits<int32_t>::max();
      sink_->OnFileProgress(static_cast<int32_t>(length_), static_cast<int32_t>(done), static_cast<int32_t>(left));
    }
  }
  file_.reset();
  return result;
}

void CHttpDownloader::Reset() {
  file_.reset();
  // Every segment is told first, so that connects hanging together end together: stopping and
  // joining one after another would wait out each one's connect in turn.
  for (auto& s : segments_) s->RequestStop();
  for (auto& s : segments_) s->Stop();
  segments_.clear();
  url_.clear();
  target_ = {};
  ip_ = 0;
  cookie_.clear();
  length_ = 0;
  sink_ = nullptr;
  deadline_ = {};
}

}  // namespace updater
