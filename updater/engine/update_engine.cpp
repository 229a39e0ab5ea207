// The version check and the patch run of the update engine.
#include "updater/engine/update_engine.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "plat/files.h"
#include "plat/platform.h"
#include "plat/profile.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/file_copy.h"
#include "updater/engine/module_path.h"
#include "updater/engine/patch_apply.h"
#include "updater/engine/progress_sink.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/section_file.h"
#include "updater/engine/version_number.h"
#include "updater/engine/working_files.h"
#include "updater/engine/zip_commit.h"
#include "updater/launcher/fetch_window.h"
#include "updater/net/fetch_limits.h"
#include "updater/net/ftp_client.h"
#include "updater/net/http_downloader.h"
#include "updater/net/small_file.h"

namespace updater {

namespace {

// Caps the summed archive sizes so the total still fits the int32_t totalSize_; for example, two
// sizes of 0x7FFFFFF0 stop at 0x7FFFFFFF instead of wrapping.
constexpr int64_t TOTAL_SIZE_MAX = 0x7FFFFFFF;

void say(const std::string& text) { plat::get().debugOut("engine: " + text); }

// An absent key gives "", which VersionNumber reads as 0.
std::string readVersionOf(const std::string& iniPath) {
  return plat::profile::getString(iniPath, CFtpConfig::SECTION, CFtpConfig::KEY_VERSION, "", CURRENT_VERSION_CHARS);
}

// The text before the first "/" of a "size/URL" value, and the text after it.
std::string sizeText(const std::string& value) { return value.substr(0, value.find('/')); }
std::string urlText(const std::string& value) {
  const size_t slash = value.find('/');
  return slash == std::string::npos ? std::string() : value.substr(slash + 1);
}

// A file that takes at most `room` bytes: past them a write comes up short, which fails the
// transfer writing it.
class CappedFile final : public plat::File {
 public:
  // room_ counts down the bytes still allowed.
  CappedFile(plat::File& inner, int64_t room) : inner_(inner), room_(room) {}
  // Reads and seeks pass straight through. Seeking back does not give room back, because only
  // bytes written count.
  size_t read(void* dst, size_t n) override { return inner_.read(dst, n); }
  size_t write(const void* src, size_t n) override {
    // With 10 bytes of room, a 16-byte write passes on 10 and returns 10, so the caller sees a
    // short write. Once room_ reaches 0, every write returns 0.
    const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), room_));
    const size_t done = inner_.write(src, take);
    room_ -= static_cast<int64_t>(done);
    return done;
  }
  bool seek(int64_t offset, int whence) override { return inner_.seek(offset, whence); }
  int64_t tell() override { return inner_.tell(); }
  int64_t size() override { return inner_.size(); }
  bool flush() override { return inner_.flush(); }

 private:
  plat::File& inner_;
  int64_t room_;
};

}  // namespace

// config_ is bound to the object engineFtpConfig returns, so the iniPath that CheckVersion sets is
// stored there. timing is declared before the downloader members, so it is already built when the
// engine's own downloader is made.
CUpdateEngine::CUpdateEngine(CHttpDownloader* downloader) : config_(engineFtpConfig()), downloader_(downloader) {
  if (!downloader_) {
    ownDownloader_ = std::make_unique<CHttpDownloader>(timing);
    downloader_ = ownDownloader_.get();
  }
  // The downloader's stop (the program ending) also stops an archive while it is staged.
  applyArchive = [this](const std::string& archive) {
    ZipRules rules;
    // Admit sees the staged files before any of them moves, so the guard can refuse the archive
    // while nothing in the game folder has changed.
    rules.beforeCommit = [this](const std::vector<STAGED_FILE>& staged) { return updaterGuard_.Admit(staged); };
    // The lambda captures this, so it is only valid while this engine lives.
    return ApplyPatchArchive(archive, downloader_->StopFlag(), &rules);
  };
}

CUpdateEngine::~CUpdateEngine() = default;

// Every list and patch field is cleared first, so a second call does not add to the first call's
// results.
int CUpdateEngine::CheckVersion(const std::string& settingsPath, IProgressSink* sink, int ftpFlag) {
  sink_ = sink;
  config_.iniPath = settingsPath;
  versions_.clear();
  values_.clear();
  sizes_.clear();
  patchVersion_.clear();
  patchFile_.clear();
  patchBarrier_ = false;
  totalSize_ = 0;

  plat::Platform& p = plat::get();
  if (ftpFlag) {
    int fetched = 0;
    // A failed try sleeps before the next one; this includes the last try, before giving up.
    for (int i = 0; i < VERSION_FTP_TRIES && !fetched; ++i) {
      fetched = FetchByFtp(ModulePath(VERSION_FILE), VERSION_FILE);
      if (!fetched) p.clock().sleepMs(timing.ftpFetchRetryMs);
    }
    if (!fetched) {
      say("version.txt not fetched over FTP");
      return 0;
    }
    // The notice is optional. Failing to fetch or copy it only logs, and the fetched file is
    // removed once the copy is attempted.
    if (FetchByFtp(ModulePath(NOTICE_FILE), NOTICE_FILE)) {
      if (!CopyFileOver(ModulePath(NOTICE_FILE), ModulePath(NOTICE_COPY))) say("notice not copied");
      p.files().remove(ModulePath(NOTICE_FILE));
    }
  }

  const uint32_t current = VersionNumber(readVersionOf(settingsPath));
  CSectionFile versionFile;
  const std::optional<std::string> versionText = ReadSmallFile(ModulePath(VERSION_FILE));
  // LoadBytes reports success with 0, so any other value counts as unreadable.
  if (!versionText ||
      versionFile.LoadBytes({reinterpret_cast<const uint8_t*>(versionText->data()), versionText->size()}) != 0) {
    say("version.txt cannot be read");
    return 0;
  }
  std::string key, value;
  // numbers holds the numeric form of each entry in versions_, at the same index, so the ordering
  // searches compare numbers instead of texts.
  std::vector<uint32_t> numbers;  // beside versions_
  // The entry inserted is the text in key, which GetEntry has just filled for the current entry.
  auto insertAt = [&](size_t at, uint32_t v) {
    versions_.insert(versions_.begin() + static_cast<std::ptrdiff_t>(at), key);
    numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(at), v);
  };

  // Upgrades, ascending; equal versions keep their file order.
  bool upgrade = false;
  const int upCount = versionFile.GetKeyCount("version+");
  for (int i = 0; i < upCount; ++i) {
    if (versionFile.GetEntry(i, "version+", key, value) != 0) continue;
    const uint32_t v = VersionNumber(key);
    upgrade = v > current;
    if (upgrade)
      insertAt(std::find_if(numbers.begin(), numbers.end(), [&](uint32_t n) { return n > v; }) - numbers.begin(), v);
  }
  // Without an upgrade, the versions below the current one, descending.
  if (!upgrade) {
    const int downCount = versionFile.GetKeyCount("version-");
    for (int i = 0; i < downCount; ++i) {
      if (versionFile.GetEntry(i, "version-", key, value) != 0) continue;
      const uint32_t v = VersionNumber(key);
      // Inserting before the first smaller number keeps the list descending. Equal numbers land
      // after the ones already there, so file order is kept.
      if (v < current)
        insertAt(std::find_if(numbers.begin(), numbers.end(), [&](uint32_t n) { return n < v; }) - numbers.begin(), v);
    }
  }

  // The patch barrier: the lowest "patch" version above the one in "MUpdate.ini".
  const uint32_t barrierBase = VersionNumber(readVersionOf(ModulePath("MUpdate.ini")));
  // The strict < in the test below means that, among equal patch versions, the first one in the
  // file wins.
  bool havePatch = false;
  uint32_t patch = 0;
  const int patchCount = versionFile.GetKeyCount("patch");
  for (int i = 0; i < patchCount; ++i) {
    if (versionFile.GetEntry(i, "patch", key, value) != 0) continue;
    const uint32_t v = VersionNumber(key);
    if (v > barrierBase && (!havePatch || v < patch)) {
      havePatch = true;
      patch = v;
      patchVersion_ = key;
      patchFile_ = value;
    }
  }
  // In an ascending list the entries at or above the patch are the last atOrAbove ones, so resize
  // drops exactly them. For example, [1.1, 1.2, 1.3] with patch 1.2 gives atOrAbove 2 and leaves
  // [1.1].
  if (havePatch) {
    const size_t atOrAbove = static_cast<size_t>(
        std::count_if(numbers.begin(), numbers.end(), [&](uint32_t n) { return n >= patch; }));
    if (atOrAbove > 0 || current > patch) patchBarrier_ = true;
    versions_.resize(versions_.size() - atOrAbove);
  }

  int64_t total = 0;
  // The values are looked up in the same section the list was built from.
  const char* section = upgrade ? "version+" : "version-";
  for (const std::string& version : versions_) {
    std::string found;
    versionFile.GetValue(section, version, found);
    values_.push_back(found);
    sizes_.push_back(sizeText(found));
    total = std::min<int64_t>(total + std::atoi(sizes_.back().c_str()), TOTAL_SIZE_MAX);
  }
  totalSize_ = static_cast<int32_t>(std::max<int64_t>(total, 0));
  versionFile.Close();
  say("current " + readVersionOf(settingsPath) + ", " + std::to_string(versions_.size()) + " archives, " +
      std::to_string(totalSize_) + " bytes" + (patchBarrier_ ? ", barrier " + patchVersion_ : ""));
  return 1;
}

// The lambda lets updaterGuard_.End run after every return path of the loop.
int CUpdateEngine::DownloadPatches() {
  failureNote_.clear();
  updaterGuard_.Begin();
  const int result = [this] {
    std::string lastApplied;
    bool applied = false;
    // After CheckVersion, values_ and versions_ always have the same length.
    for (size_t i = 0; i < values_.size(); ++i) {
      const std::string& version = versions_[i];
      if (sink_) sink_->OnFetchVersion(version);
      const int32_t size = std::atoi(sizeText(values_[i]).c_str());
      // Every archive is downloaded to the same bin.zip.
      if (!DownloadPatch(version, urlText(values_[i]), ModulePath("bin.zip"), size)) {
        // The last applied version is written so that the next run starts after it. The run
        // returns 0 whether or not that write succeeds.
        if (applied) recordVersion(lastApplied);
        say("archive " + version + " failed");
        return 0;
      }
      // A version that cannot be recorded ends the run: the next one would fetch it again.
      if (applied && lastApplied != version && !recordVersion(lastApplied)) return 0;
      lastApplied = version;
      applied = true;
    }
    return recordVersion(GetTargetVersion()) ? 1 : 0;
  }();
  updaterGuard_.End();
  // A note set by recordVersion takes precedence; otherwise the guard's refusal is used, which may
  // be "".
  if (!result && failureNote_.empty()) failureNote_ = updaterGuard_.Refusal();
  return result;
}

int CUpdateEngine::DownloadPatch(const std::string& version, const std::string& url, const std::string& target,
                                 int32_t size) {
  // The timing is passed on each call, so changes to the public timing field apply to the next
  // download.
  downloader_->SetTiming(timing);
  FetchRequest request;
  request.url = url;
  request.localPath = target;
  request.windowMs = timing.patchFetchWindowMs;
  request.sink = sink_;
  request.announcedSize = size;
  // Only the announced length is taken; an archive announced without one has a ceiling.
  if (size > 0) request.accepted = {size, 0};
  else request.accepted = {0, UNANNOUNCED_PATCH_MAX};
  // "bin.zip" is the download's own file: with "break.cfg" it carries a broken download on.
  request.inPlace = true;
  request.tryWithinWindow = false;
  if (!FetchWithinWindow(*downloader_, request, timing)) {
    say("archive " + version + " not downloaded");
    return 0;
  }
  const int applied = applyArchive(target);
  // This runs after the apply, so the guard learns whether an updater it admitted actually went
  // in.
  updaterGuard_.ArchiveDone(applied != 0);
  say("archive " + version + (applied ? " applied" : " not applied"));
  return applied;
}

int CUpdateEngine::FetchByFtp(const std::string& localPath, const std::string& remoteName) {
  // A small file: written beside its place, at most SMALL_FILE_MAX bytes, and put there only
  // whole.
  plat::IFileSystem& fs = plat::get().files();
  const std::string tmp = localPath + std::string(WORK_SUFFIX);
  std::unique_ptr<plat::File> file = fs.open(tmp, "wb");
  if (!file) return 0;
  CappedFile capped(*file, SMALL_FILE_MAX);
  CFtpClient client(timing);
  const int rc = client.Download(config_.server, config_.directory, config_.userName, config_.password, remoteName,
                                 capped);
  client.Close();
  // The file is closed before replaceFile, so everything written is released before the rename.
  file.reset();
  // Only a client result of 0 puts the file in place. Any failure removes the temporary file and
  // leaves the old localPath untouched.
  const bool placed = rc == 0 && fs.replaceFile(tmp, localPath);
  if (!placed) fs.remove(tmp);
  if (rc != 0) say("FTP " + remoteName + " failed with " + std::to_string(rc));
  else if (!placed) say("cannot put " + localPath + " in place");
  return placed ? 1 : 0;
}

int CUpdateEngine::GetFileSize(int i) const {
  // Both an index out of range and a size text that atoi cannot read give 0.
  if (i < 0 || static_cast<size_t>(i) >= sizes_.size()) return 0;
  return std::atoi(sizes_[static_cast<size_t>(i)].c_str());
}

void CUpdateEngine::GetPatchInfo(std::string& version, std::string& file, bool& barrier) const {
  version = patchVersion_;
  file = patchFile_;
  barrier = patchBarrier_;
}

bool CUpdateEngine::recordVersion(const std::string& version) {
  if (plat::profile::writeString(config_.iniPath, CFtpConfig::SECTION, CFtpConfig::KEY_VERSION, version)) return true;
  say("CurrentVersion not written to " + config_.iniPath);
  // Only the file name taken from iniPath goes into the note shown to the player.
  failureNote_ = "The version reached cannot be recorded in " + std::string(SplitFolder(config_.iniPath).name) +
                 ": the file cannot be written.";
  return false;
}

// This reads Update.ini in the module folder, whatever settingsPath CheckVersion was last given.
std::string ReadCurrentVersion() { return readVersionOf(ModulePath("Update.ini")); }

}  // namespace updater
