// IFileSystem over the host: every game path goes through the resolver.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "common/folder_fd.h"
#include "common/host_paths.h"
#include "common/path_resolver.h"
#include "common/posix_file.h"
#include "plat/cp936.h"
#include "plat/files.h"
#include "plat/test.h"

namespace plat {

namespace {

// Why the calling thread's last open or mkdir failed.
thread_local std::string t_lastError;

bool failed(std::string why) {
  t_lastError = std::move(why);
  return false;
}

bool failed(int err) { return failed(std::generic_category().message(err)); }

// The test hook's stand-in for a folder we may not write.
bool createRefused(const std::string& hostPath) {
  const int err = test::createFailure(hostPath);
  if (err != 0) failed(err);
  return err != 0;
}

bool createRefused(const std::string& hostDir, const std::string& name) {
  const int err = test::createFailure(hostDir, name);
  if (err != 0) failed(err);
  return err != 0;
}

constexpr const char* kOutside = "outside the game folder";

std::string absoluteRoot(const std::string& root) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(root.empty() ? "." : root, ec);
  std::string s = (ec ? std::filesystem::path(root) : abs).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

FileStat describe(const struct stat& st) {
  FileStat s;
  s.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  s.allocated = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
  s.mtime = st.st_mtime;
  s.isDir = S_ISDIR(st.st_mode);
  s.writable = (st.st_mode & S_IWUSR) != 0;
  s.mode = st.st_mode & 07777;
  s.inode = static_cast<uint64_t>(st.st_ino);
  return s;
}

// A descriptor of a folder that a caller holds open (see Folder), closed with the last user.
struct HeldFd {
  explicit HeldFd(int d) : fd(d) {}
  ~HeldFd() { ::close(fd); }
  HeldFd(const HeldFd&) = delete;
  HeldFd& operator=(const HeldFd&) = delete;
  const int fd;
};

// The folders callers hold open, by host path: a call on a name in one of them acts relative to
// its descriptor, without walking the folder's path again.
class HeldFolders {
 public:
  std::shared_ptr<const HeldFd> find(const std::string& host) const {
    if (count_.load(std::memory_order_relaxed) == 0) return nullptr;
    std::lock_guard lock(m_);
    auto it = map_.find(host);
    return it == map_.end() ? nullptr : it->second;
  }
  void add(const std::string& host, std::shared_ptr<const HeldFd> fd) {
    std::lock_guard lock(m_);
    map_.emplace(host, std::move(fd));
    count_.store(map_.size(), std::memory_order_relaxed);
  }
  void drop(const std::string& host, const HeldFd* fd) {
    std::lock_guard lock(m_);
    for (auto [it, end] = map_.equal_range(host); it != end; ++it)
      if (it->second.get() == fd) {
        map_.erase(it);
        break;
      }
    count_.store(map_.size(), std::memory_order_relaxed);
  }

 private:
  mutable std::mutex m_;
  std::multimap<std::string, std::shared_ptr<const HeldFd>> map_;
  std::atomic<size_t> count_{0};
};

// The folder holding a resolved name, reached by a walk that stayed inside the game folder (or
// held open by a caller, see Folder), and the name in it: the *at() calls act on the name itself,
// never following it. The game folder itself is named by its host path.
class NameAt {
 public:
  NameAt(const common::FolderFd& folder, const HeldFolders& held, const std::string& root, const std::string& host) {
    if (host == root) {
      name_ = host;
      ok_ = true;
      return;
    }
    const size_t cut = host.rfind('/');
    const std::string parent = cut == 0 ? "/" : host.substr(0, cut);
    if (parent == root && folder.fd() >= 0) {
      root_ = folder.fd();
      name_ = host.substr(cut + 1);
      ok_ = true;
    } else if ((held_ = held.find(parent))) {
      name_ = host.substr(cut + 1);
      ok_ = true;
    } else {
      dir_ = folder.openParent(host, name_);
      ok_ = dir_ >= 0;
    }
  }
  ~NameAt() {
    if (dir_ >= 0) ::close(dir_);
  }
  NameAt(const NameAt&) = delete;
  NameAt& operator=(const NameAt&) = delete;
  explicit operator bool() const { return ok_; }
  int dir() const { return held_ ? held_->fd : root_ >= 0 ? root_ : dir_ >= 0 ? dir_ : AT_FDCWD; }
  const char* name() const { return name_.c_str(); }
  // The name's folder is one a caller holds open (see Folder).
  bool held() const { return held_ != nullptr; }
  bool lstat(struct stat& st) const { return ::fstatat(dir(), name(), &st, AT_SYMLINK_NOFOLLOW) == 0; }

 private:
  int dir_ = -1;
  int root_ = -1;  // the game folder's own
  std::shared_ptr<const HeldFd> held_;
  std::string name_;
  bool ok_ = false;
};

// flock: tied to the open descriptor, so it also holds against another lock of this process,
// and the system drops it with the process.
class FlockHeld final : public HeldLock {
 public:
  explicit FlockHeld(int fd) : fd_(fd) {}
  ~FlockHeld() override { ::close(fd_); }
  FlockHeld(const FlockHeld&) = delete;
  FlockHeld& operator=(const FlockHeld&) = delete;

 private:
  int fd_;
};

// A folder's O_PATH descriptor, reached by a walk that stayed inside, and held for the calls by
// game path on names in it as long as this lives. Its own calls act on one name in it by the
// *at() calls, which never follow that name: new files and folders are made with O_EXCL, so
// nothing there is ever followed or overwritten.
// The lock of what `fd` (taken over, -1 for none) has open, without waiting.
LockAttempt lockOpened(int fd) {
  LockAttempt out;
  if (fd < 0) return out;
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    out.busy = errno == EWOULDBLOCK;
    ::close(fd);
    return out;
  }
  out.held = std::make_unique<FlockHeld>(fd);
  return out;
}

class PosixFolder final : public Folder {
 public:
  PosixFolder(int fd, std::string host, common::PathResolver& resolver, HeldFolders& held)
      : fd_(std::make_shared<const HeldFd>(fd)), host_(std::move(host)), resolver_(resolver), held_(held) {
    held_.add(host_, fd_);
    resolver_.hold(host_);
  }
  ~PosixFolder() override {
    resolver_.release(host_);
    held_.drop(host_, fd_.get());
  }
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  std::unique_ptr<File> create(std::string_view name, uint32_t mode) override {
    const std::optional<std::string> disk = diskName(name);
    if (!disk) return failed(EINVAL), nullptr;
    if (createRefused(host_, *disk)) return nullptr;
    int fd;
    do fd = ::openat(fd_->fd, disk->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int err = errno;
      resolver_.invalidate(host_);
      return failed(err), nullptr;
    }
    resolver_.heldChanged(host_, "", *disk);
    return common::madePosixFile(fd);
  }

  std::optional<FoundName> find(std::string_view name) override {
    const std::optional<std::string> disk = diskName(name);
    if (!disk) return std::nullopt;
    struct stat st;
    bool described = false;
    const auto lstatOf = [&](const std::string& n) {
      return described = ::fstatat(fd_->fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const std::optional<std::string> found = resolver_.find(host_, *disk, [&] { return lstatOf(*disk); });
    // A name the listing names but that went since is not there either.
    if (!found || (!described && !lstatOf(*found))) return std::nullopt;
    FoundName out{cp936::fromUtf8Name(*found), describe(st)};
    out.stat.isLink = S_ISLNK(st.st_mode);
    return out;
  }

  std::optional<FileStat> stat(std::string_view name) override {
    const std::optional<std::string> disk = diskName(name);
    struct stat st;
    if (!disk || ::fstatat(fd_->fd, disk->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    FileStat s = describe(st);
    s.isLink = S_ISLNK(st.st_mode);
    return s;
  }

  std::unique_ptr<Folder> child(std::string_view name, bool make) override {
    const std::optional<std::string> disk = diskName(name);
    if (!disk) return failed(EINVAL), nullptr;
    if (make) {
      if (createRefused(host_, *disk)) return nullptr;
      if (::mkdirat(fd_->fd, disk->c_str(), 0777) != 0) {
        const int err = errno;
        resolver_.invalidate(host_);
        return failed(err), nullptr;
      }
      resolver_.heldChanged(host_, "", *disk);
    }
    const int fd = ::openat(fd_->fd, disk->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(errno), nullptr;
    return std::make_unique<PosixFolder>(fd, host_ + "/" + *disk, resolver_, held_);
  }

  bool remove(std::string_view name) override {
    const std::optional<std::string> disk = diskName(name);
    if (!disk) return false;
    if (::unlinkat(fd_->fd, disk->c_str(), 0) != 0) return false;
    resolver_.heldChanged(host_, *disk, "");
    return true;
  }

  bool rmdir(std::string_view name) override {
    const std::optional<std::string> disk = diskName(name);
    if (!disk || ::unlinkat(fd_->fd, disk->c_str(), AT_REMOVEDIR) != 0) return false;
    resolver_.invalidate(host_);
    resolver_.invalidateTree(host_ + "/" + *disk);
    return true;
  }

  LockAttempt tryLock() override { return lockOpened(::openat(fd_->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

  bool move(std::string_view name, Folder& to, std::string_view toName, Move how) override {
    auto* const dst = dynamic_cast<PosixFolder*>(&to.inner());
    const std::optional<std::string> a = diskName(name), b = diskName(toName);
    if (!dst || !a || !b) return false;
    const unsigned flags = how == Move::New ? RENAME_NOREPLACE : how == Move::Exchange ? RENAME_EXCHANGE : 0;
    int rc = ::renameat2(fd_->fd, a->c_str(), dst->fd_->fd, b->c_str(), flags);
    if (rc != 0 && errno == EINVAL && how == Move::New) {  // a file system without RENAME_NOREPLACE
      struct stat st;
      if (::fstatat(dst->fd_->fd, b->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
      rc = ::renameat(fd_->fd, a->c_str(), dst->fd_->fd, b->c_str());
    }
    if (rc != 0) return false;
    resolver_.afterMove(host_, *a, dst->host_, *b);
    return true;
  }

 private:
  std::shared_ptr<const HeldFd> fd_;
  std::string host_;
  common::PathResolver& resolver_;
  HeldFolders& held_;
};

class PosixFileSystem final : public IFileSystem {
 public:
  PosixFileSystem(const std::string& root, bool recordMisses)
      : r_(absoluteRoot(root), recordMisses), folder_(r_.folder()) {
    if (recordMisses) test::clearReadMisses();
  }

  // A read by host path (a program to start, a video for the decoder) counts as an open.
  std::optional<std::string> resolve(std::string_view gamePath, Access access) override {
    auto r = r_.resolve(gamePath, access);
    if (access == Access::Read && !isRegular(r)) r_.noteReadMiss(gamePath);
    if (!r) return std::nullopt;
    return r->host;
  }

  std::unique_ptr<File> open(std::string_view gamePath, const char* mode) override {
    auto m = common::parseOpenMode(mode);
    if (!m) return nullptr;
    const bool reads = !m->creates && (m->flags & O_ACCMODE) == O_RDONLY;
    auto r = r_.resolve(gamePath, reads ? Access::Read : Access::Write);
    if (!r) {
      if (reads) r_.noteReadMiss(gamePath);
      return failed(kOutside), nullptr;
    }
    // A read of a name the listings prove missing costs no failing open.
    if (reads && r->absent) {
      r_.noteReadMiss(gamePath);
      errno = ENOENT;
      return failed(ENOENT), nullptr;
    }
    if (m->creates && !r->found && createRefused(r->host)) return nullptr;
    if (!r->lastIsLink) m->flags |= O_NOFOLLOW;  // a link made since the resolver looked is not followed
    const bool makes = m->creates && !r->found;
    const auto change = makes ? r_.beforeChange(r->parent) : common::PathResolver::FolderChange{};
    // O_NONBLOCK keeps a FIFO from blocking the open; it is cleared again for regular files.
    auto f = common::adoptPosixFile(folder_.open(r->host, m->flags | O_NONBLOCK, 0666), *m);
    if (!f) {
      // No errno: it opened, but is no regular file. EXDEV: the walk would have left the folder.
      failed(errno == EXDEV ? kOutside : errno ? std::generic_category().message(errno) : "not a regular file");
      if (reads) r_.noteReadMiss(gamePath);
      return nullptr;
    }
    if (makes) r_.afterChange(change, "", lastName(*r));  // a new name in that folder
    return f;
  }

  bool exists(std::string_view gamePath) override { return hostStat(gamePath).has_value(); }

  // Asked before a read (the video decoder's probe), so a no counts as a miss.
  bool isFile(std::string_view gamePath) override {
    auto st = hostStat(gamePath);
    const bool file = st && S_ISREG(st->st_mode);
    if (!file) r_.noteReadMiss(gamePath);
    return file;
  }

  bool isDir(std::string_view gamePath) override {
    auto st = hostStat(gamePath);
    return st && S_ISDIR(st->st_mode);
  }

  std::optional<FileStat> stat(std::string_view gamePath) override {
    auto st = hostStat(gamePath);
    if (!st) return std::nullopt;
    return describe(*st);
  }

  bool mkdir(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Write);
    if (!r) return failed(kOutside);
    if (r->host == r_.root()) return failed(EEXIST);
    if (createRefused(r->host)) return false;
    NameAt at(folder_, held_, r_.root(), r->host);
    const auto change = r_.beforeChange(r->parent);
    if (!at || ::mkdirat(at.dir(), at.name(), 0777) != 0) {
      const int err = errno;
      r_.invalidate(r->parent);
      return failed(err);
    }
    r_.afterChange(change, "", lastName(*r));
    return true;
  }

  bool rmdir(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Write);
    if (!r || r->host == r_.root()) return false;
    NameAt at(folder_, held_, r_.root(), r->host);
    bool ok = at && ::unlinkat(at.dir(), at.name(), AT_REMOVEDIR) == 0;
    if (ok) {
      r_.invalidate(r->parent);
      r_.invalidateTree(r->host);
    }
    return ok;
  }

  bool remove(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Write);
    if (!r) return false;
    NameAt at(folder_, held_, r_.root(), r->host);
    struct stat st;
    if (!at || !at.lstat(st) || S_ISDIR(st.st_mode)) return false;  // files only
    const auto change = r_.beforeChange(r->parent);
    bool ok = ::unlinkat(at.dir(), at.name(), 0) == 0;
    if (ok) r_.afterChange(change, lastName(*r), "");
    return ok;
  }

  // As the Windows runtime: fails when the target exists.
  bool rename(std::string_view from, std::string_view to) override {
    auto a = r_.resolve(from, Access::Write);
    auto b = r_.resolve(to, Access::Write);
    if (!a || !b || a->host == r_.root() || b->host == r_.root()) return false;
    NameAt src(folder_, held_, r_.root(), a->host), dst(folder_, held_, r_.root(), b->host);
    if (!src || !dst) return false;
    struct stat st;
    // A held folder's listing is this process's word (see Folder): it tells a link without a stat.
    const bool link = src.held() ? a->lastIsLink : src.lstat(st) && S_ISLNK(st.st_mode);
    const Move move = beforeMove(*a, *b);
    int rc = ::renameat2(src.dir(), src.name(), dst.dir(), dst.name(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {  // a file system without RENAME_NOREPLACE
      if (dst.lstat(st)) return false;
      rc = ::renameat(src.dir(), src.name(), dst.dir(), dst.name());
    }
    if (rc != 0) return false;
    // The listings take a plain name's move in place; a link's kind is read again.
    if (link) changed(*a, *b);
    else afterMove(move, *a, *b);
    return true;
  }

  bool exchange(std::string_view from, std::string_view to) override {
    auto a = r_.resolve(from, Access::Write, false);
    auto b = r_.resolve(to, Access::Write, false);
    if (!a || !b || a->host == r_.root() || b->host == r_.root()) return false;
    NameAt src(folder_, held_, r_.root(), a->host), dst(folder_, held_, r_.root(), b->host);
    struct stat sa, sb;
    if (!src || !dst || !src.lstat(sa) || !dst.lstat(sb)) return false;
    const Move move = beforeMove(*a, *b);
    if (::renameat2(src.dir(), src.name(), dst.dir(), dst.name(), RENAME_EXCHANGE) != 0) return false;
    if (S_ISLNK(sa.st_mode) || S_ISLNK(sb.st_mode)) {
      changed(*a, *b);
      return true;
    }
    // Both names stay: only the folders' stamps move.
    r_.afterChange(move.from, "", "");
    if (!move.beside) r_.afterChange(move.to, "", "");
    r_.invalidateTree(a->host);
    r_.invalidateTree(b->host);
    return true;
  }

  bool replaceFile(std::string_view tmp, std::string_view target) override {
    auto a = r_.resolve(tmp, Access::Write);
    auto b = r_.resolve(target, Access::Write);
    if (!a || !b || a->host == r_.root() || b->host == r_.root()) return false;
    NameAt src(folder_, held_, r_.root(), a->host), dst(folder_, held_, r_.root(), b->host);
    if (!src || !dst) return false;
    const Move move = beforeMove(*a, *b);
    // Atomic on one file system.
    if (::renameat(src.dir(), src.name(), dst.dir(), dst.name()) != 0) return false;
    afterMove(move, *a, *b);
    return true;
  }

  std::vector<DirEntry> list(std::string_view gamePath) override {
    std::vector<DirEntry> out;
    auto r = r_.resolve(gamePath, Access::Read);
    if (!r) return out;
    const int fd = folder_.open(r->host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
      if (fd >= 0) ::close(fd);
      return out;
    }
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      bool dir = e->d_type == DT_DIR;
      if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
        struct stat st;
        dir = ::fstatat(::dirfd(d), name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      out.push_back({cp936::fromUtf8Name(name), dir, e->d_type == DT_LNK || isLinkAt(::dirfd(d), name, e->d_type)});
    }
    ::closedir(d);
    return out;
  }

  // The link itself goes, wherever it points; only its folder must lie inside.
  bool removeLink(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Write, false);
    if (!r || r->host == r_.root()) return false;
    NameAt at(folder_, held_, r_.root(), r->host);
    struct stat st;
    if (!at || !at.lstat(st) || !S_ISLNK(st.st_mode)) return false;
    if (::unlinkat(at.dir(), at.name(), 0) != 0) return false;
    r_.invalidate(r->parent);
    return true;
  }

  std::optional<FileStat> linkStat(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Read, false);
    if (!r || r->absent) return std::nullopt;
    NameAt at(folder_, held_, r_.root(), r->host);
    struct stat st;
    if (!at || !at.lstat(st)) return std::nullopt;
    FileStat s = describe(st);
    s.isLink = S_ISLNK(st.st_mode);
    return s;
  }

  // Never through a link: a link's mode means nothing, and its target is not ours to change.
  bool setMode(std::string_view gamePath, uint32_t mode) override {
    auto r = r_.resolve(gamePath, Access::Write, false);
    if (!r) return failed(kOutside);
    NameAt at(folder_, held_, r_.root(), r->host);
    if (!at) return failed(errno);
    const int fd = ::openat(at.dir(), at.name(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISLNK(st.st_mode) &&
                    ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode & 07777) == 0;
    const int err = errno;
    ::close(fd);
    return ok || failed(err);
  }

  bool setModifiedTime(std::string_view gamePath, int64_t seconds) override {
    auto r = r_.resolve(gamePath, Access::Write, false);
    if (!r) return failed(kOutside);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    NameAt at(folder_, held_, r_.root(), r->host);
    if (!at || ::utimensat(at.dir(), at.name(), times, AT_SYMLINK_NOFOLLOW) != 0) return failed(errno);
    return true;
  }

  std::optional<FileIdentity> identity(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Read);
    if (!r) return std::nullopt;
    const int fd = folder_.open(r->host, O_PATH | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct statx sx {};
    const bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &sx) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    FileIdentity id;
    id.device = (uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
    id.inode = sx.stx_ino;
    // A kernel without mount ids: the device, which parts two file systems but not two mounts
    // of one.
    id.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : id.device;
    return id;
  }

  LockAttempt tryLock(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Read);
    if (!r) return {};
    // O_NONBLOCK: a FIFO under the name does not hold the open.
    return lockOpened(folder_.open(r->host, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  }

  std::optional<uint64_t> freeBytes(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Read);
    struct statvfs vfs;
    if (!r || ::statvfs(r->host.c_str(), &vfs) != 0) return std::nullopt;
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  }

  std::unique_ptr<Folder> openFolder(std::string_view gamePath) override {
    auto r = r_.resolve(gamePath, Access::Write);
    if (!r) return failed(kOutside), nullptr;
    const int fd = folder_.open(r->host, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(errno), nullptr;
    return std::make_unique<PosixFolder>(fd, r->host, r_, held_);
  }

  std::string lastError() override { return t_lastError; }
  std::string gameDir() override { return r_.root(); }
  std::string exePath() override { return common::executablePath(); }

 private:
  // The last part's name on disk, in its folder.
  static std::string lastName(const common::Resolved& r) {
    return r.host.substr(r.parent.size() + (r.parent == "/" ? 0 : 1));
  }

  static bool isLinkAt(int dir, const std::string& name, unsigned char type) {
    struct stat st;
    return type == DT_UNKNOWN && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
  }

  bool isRegular(const std::optional<common::Resolved>& r) const {
    if (!r || !r->found) return false;
    auto st = statOf(r->host);
    return st && S_ISREG(st->st_mode);
  }

  // What hostPath names, its last link followed, by a walk that stays inside.
  std::optional<struct stat> statOf(const std::string& hostPath) const {
    const int fd = folder_.open(hostPath, O_PATH | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return st;
  }

  // A name the listings prove missing costs no walk that fails.
  std::optional<struct stat> hostStat(std::string_view gamePath) {
    auto r = r_.resolve(gamePath, Access::Read);
    if (!r || r->absent) return std::nullopt;
    return statOf(r->host);
  }

  // A move's two folders (one when it stays in its folder), before it. Their listings take the
  // change in place, so that putting n files in place costs no n listings of their folder.
  struct Move {
    common::PathResolver::FolderChange from, to;
    bool beside = false;
  };
  Move beforeMove(const common::Resolved& a, const common::Resolved& b) {
    Move m;
    m.beside = a.parent == b.parent;
    m.from = r_.beforeChange(a.parent);
    m.to = m.beside ? m.from : r_.beforeChange(b.parent);
    return m;
  }
  // After a plain name moved from a to b.
  void afterMove(const Move& m, const common::Resolved& a, const common::Resolved& b) {
    if (m.beside) {
      r_.afterChange(m.from, lastName(a), lastName(b));
    } else {
      r_.afterChange(m.from, lastName(a), "");
      r_.afterChange(m.to, "", lastName(b));
    }
    r_.invalidateTree(a.host);
    r_.invalidateTree(b.host);
  }

  void changed(const common::Resolved& from, const common::Resolved& to) {
    r_.invalidate(from.parent);
    r_.invalidate(to.parent);
    r_.invalidateTree(from.host);
    r_.invalidateTree(to.host);
  }

  common::PathResolver r_;
  const common::FolderFd& folder_;
  HeldFolders held_;
};

}  // namespace

// Read where it stands, since asking the umask call changes it for every thread meanwhile.
uint32_t creationMask() {
  constexpr uint32_t kUsual = 022;
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kUsual;
  std::string text(8192, '\0');
  size_t have = 0;
  for (ssize_t n; have < text.size() && (n = ::read(fd, text.data() + have, text.size() - have)) > 0;)
    have += static_cast<size_t>(n);
  ::close(fd);
  text.resize(have);
  const size_t at = text.find("\nUmask:");
  if (at == std::string::npos) return kUsual;
  uint32_t mask = 0;
  size_t i = at + 8;
  while (i < text.size() && (text[i] == '\t' || text[i] == ' ')) ++i;
  const size_t first = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i)
    mask = mask * 8 + static_cast<uint32_t>(text[i] - '0');
  return i > first ? mask & 0777 : kUsual;
}

std::unique_ptr<IFileSystem> makePosixFileSystem(const std::string& rootUtf8, bool recordReadMisses) {
  return std::make_unique<PosixFileSystem>(rootUtf8, recordReadMisses);
}

}  // namespace plat
