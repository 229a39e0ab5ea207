// Start, Wait and Reset of the HTTP downloader.
#include "updater/net/http_downloader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "core/reset/module_resets.h"
#include "plat/platform.h"
#include "updater/engine/module_path.h"
#include "updater/net/download_segment.h"

namespace updater {

namespace {

constexpr size_t kCopyBlock = 1 << 20;

// When progress was last reported: one stamp for every download of the program, so that two
// downloads in a row never report closer together than the report period.
std::atomic<uint32_t> g_lastReportMs{0};
void reportStampReset() { g_lastReportMs.store(0); }
const ModuleReset k_reset("UPDATER_HTTP_REPORT", reportStampReset);

void debugLine(const std::string& text) { plat::get().debugOut("http: " + text); }

// Sizes the local file without writing its zeros. On disk its blocks are also taken at once,
// so that the segments' writes find them in place (a file system that cannot leaves them to
// the writes); a file in memory would only clear every page in this one thread.
bool sizeLocalFile(plat::File& file, int64_t length) {
  if (!file.truncate(length)) return false;
  if (!file.inMemory()) file.reserve(length);
  return true;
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
// file holds, or however long it has grown, is never copied.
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
  std::unique_ptr<plat::File> file = files.open(localPath, "w+b");
  if (!file || !sizeLocalFile(*file, length_)) return HTTP_RESUME_REOPEN;
  for (size_t i = 0; i < spans.size(); ++i)
    if (!file->seek(spans[i].first, SEEK_SET) || !copySpan(*saved, *file, positions[i] - spans[i].first))
      return HTTP_RESUME_COPY_BACK;
  saved.reset();
  files.remove(backup);
  file_ = std::move(file);
  return HTTP_OK;
}

int CHttpDownloader::Start(const std::string& url, const std::string& localPath, IProgressSink* sink,
                           int segmentCount) {
  Reset();
  sink_ = sink;
  const int32_t count = segmentCount < 1 ? 1 : segmentCount;
  int64_t length = 0;
  if (const int rc = QueryLength(url, length); rc != HTTP_OK) {
    debugLine("length query failed (" + std::to_string(rc) + ")");
    return HTTP_LENGTH_FAILED;
  }
  // Only an accepted length is taken, before anything is sized by it; the record and the range
  // lines are 32-bit.
  const int64_t most = std::min<int64_t>(accepted_.max, std::numeric_limits<int32_t>::max());
  const bool accepted = accepted_.exact > 0 ? length == accepted_.exact : length >= 1 && length <= most;
  if (!accepted || length > std::numeric_limits<int32_t>::max()) {
    debugLine("length " + std::to_string(length) + " of " + url + " not accepted (" +
              (accepted_.exact > 0 ? "announced " + std::to_string(accepted_.exact)
                                   : "at most " + std::to_string(most)) +
              ")");
    return HTTP_LENGTH_OUT_OF_RANGE;
  }
  url_ = url;
  length_ = length;
  const int32_t len = static_cast<int32_t>(length);
  const std::vector<SegmentSpan> spans = splitSegments(len, count);

  DOWNLOAD_RESUME_RECORD saved;
  int check = loadResumeRecord(saved);
  if (check == 0) {
    const std::optional<plat::FileStat> target = plat::get().files().stat(ModulePath(DOWNLOAD_RESUME_TARGET));
    check = checkResumeRecord(saved, url, len, count, target && !target->isDir ? int64_t(target->size) : -1);
  }
  // A record whose segments hold nothing yet has nothing to keep: a fresh start does the same.
  if (check == 0 && keptBytes(spans, saved.positions) == 0) check = -1;
  std::vector<int32_t> positions;
  if (check == 0) {
    if (const int rc = resume(localPath, spans, saved.positions); rc != HTTP_OK) return rc;
    positions = saved.positions;
    debugLine("resuming " + url);
  } else {
    // Nothing is resumed: a "break.bak" an earlier run left has no use, whatever its size.
    plat::get().files().remove(ModulePath(DOWNLOAD_RESUME_BACKUP));
    std::unique_ptr<plat::File> file = plat::get().files().open(localPath, "w+b");
    if (!file || !sizeLocalFile(*file, length)) return HTTP_FILE_CREATE;
    file_ = std::move(file);
    for (const SegmentSpan& s : spans) positions.push_back(s.first);
  }

  record_ = {};
  record_.url = url;
  record_.fileLength = len;
  record_.positions = positions;
  for (const SegmentSpan& s : spans) record_.lasts.push_back(s.last);
  // A fresh start replaces the old record before any byte moves, so an older record can never
  // describe the new file.
  if (check != 0 && saveResumeRecord(record_) != 0) debugLine("cannot write break.cfg");
  return startSegments(spans, positions);
}

int CHttpDownloader::startSegments(const std::vector<SegmentSpan>& spans, const std::vector<int32_t>& positions) {
  SegmentTarget target{target_, ip_, cookie_};
  // A file in memory is filled through mappings and turns at write calls; on disk a store into a
  // fresh mapped page can wait on the file system's journal (downloads seen two to three times
  // slower, now and then), so there every receive goes through a positioned write.
  std::atomic<bool>* writeTaken = file_->inMemory() ? &fileWriteTaken_ : nullptr;
  for (size_t i = 0; i < spans.size(); ++i)
    segments_.push_back(std::make_unique<CDownloadSegment>(static_cast<int>(i), target, spans[i], positions[i],
                                                           file_, writeTaken, timing_));
  startMs_ = plat::get().clock().ms();
  finished_ = 0;
  for (auto& s : segments_) s->Run();
  return HTTP_OK;
}

int CHttpDownloader::Wait() {
  plat::IClock& clock = plat::get().clock();
  int result = HTTP_OK;
  while (!segments_.empty()) {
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
          if (result == HTTP_OK) result = seg.error() != 0 ? seg.error() : SEGMENT_GAVE_UP;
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
    if (saveResumeRecord(record_) != 0) debugLine("cannot write break.cfg");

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
}

}  // namespace updater
