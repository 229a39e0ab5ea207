// Opens confined by the kernel: openat2 below a descriptor of the game folder.
#include "common/folder_fd.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <vector>

#include "plat/test.h"

namespace plat::common {

namespace {

// Learnt at the first ENOSYS (or a sandbox's EPERM for the folder itself): the kernel has no
// openat2 to give, and asking again only costs a call.
std::atomic<bool> g_noOpenat2{false};

// How often a confined open raced by renames elsewhere is asked again before the own walk takes it.
constexpr int kRacedTries = 8;

bool kernelConfines() { return !g_noOpenat2.load(std::memory_order_relaxed) && !test::openat2Missing(); }

int plainOpen(const std::string& hostPath, int flags, unsigned mode) {
  int fd;
  do fd = ::open(hostPath.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// path below root as a relative path ("." for root itself); false when it is not below.
bool below(const std::string& root, const std::string& path, std::string& rel) {
  if (path == root) {
    rel = ".";
    return true;
  }
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  rel = path.substr(prefix.size());
  return true;
}

std::string realPathOf(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

void pushParts(std::deque<std::string>& todo, const std::string& path) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= path.size();) {
    size_t cut = path.find('/', at);
    if (cut == std::string::npos) cut = path.size();
    if (cut > at) parts.push_back(path.substr(at, cut - at));
    at = cut + 1;
  }
  todo.insert(todo.begin(), parts.begin(), parts.end());
}

// The target of the link `name` in dir ("" with an O_PATH descriptor of the link itself); false
// when it is no link.
bool readLink(int dir, const char* name, std::string& target) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlinkat(dir, name, buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  target.assign(buf, static_cast<size_t>(n));
  return true;
}

// Descriptors of the folders walked through below the game folder, closed when it goes.
struct WalkStack {
  explicit WalkStack(int root) : root(root) {}
  ~WalkStack() { clear(); }
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  int top() const { return fds.empty() ? root : fds.back(); }
  void clear() {
    for (int fd : fds) ::close(fd);
    fds.clear();
  }
  int root;
  std::vector<int> fds;
};

int failWith(int err) {
  errno = err;
  return -1;
}

}  // namespace

FolderFd::FolderFd(std::string rootHost) : root_(std::move(rootHost)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  // The folder reached through a link is the folder: the descriptor holds what the link names now.
  fd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  realRoot_ = realPathOf(root_);
  // A sandbox that filters system calls may answer openat2 with EPERM instead of ENOSYS: the folder
  // itself is asked for once, and a refusal there means the kernel's confinement is not to be had.
  if (fd_ >= 0 && kernelConfines()) {
    const int probe = openConfined(".", O_PATH | O_DIRECTORY, 0, RESOLVE_BENEATH);
    if (probe >= 0) {
      ::close(probe);
    } else if (errno == EPERM) {
      g_noOpenat2.store(true, std::memory_order_relaxed);
    }
  }
}

FolderFd::~FolderFd() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderFd::openConfined(const std::string& rel, int flags, unsigned mode, unsigned long long resolve) const {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags) | O_CLOEXEC;
  // A mode without a file to create is refused by the call.
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  how.mode = creates ? mode : 0;
  how.resolve = resolve;
  // A walk through ".." is answered EAGAIN when any rename or mount anywhere on the system raced
  // it (the kernel cannot then vouch for the climb); asking again is what the call expects.
  long fd;
  int raced = 0;
  do fd = ::syscall(SYS_openat2, fd_, rel.c_str(), &how, sizeof how);
  while (fd < 0 && (errno == EINTR || (errno == EAGAIN && ++raced < kRacedTries)));
  if (fd < 0 && errno == ENOSYS) g_noOpenat2.store(true, std::memory_order_relaxed);
  return static_cast<int>(fd);
}

int FolderFd::walk(const std::string& rel, int flags, unsigned mode) const {
  WalkStack stack(fd_);
  std::deque<std::string> todo;
  pushParts(todo, rel);
  int links = 0;
  // A link's target takes the link's place among the parts left; an absolute one must name the
  // game folder or a place in it, and is walked from the folder.
  auto follow = [&](const std::string& target) {
    if (++links > kMaxLinks) return failWith(ELOOP);
    if (!target.empty() && target[0] == '/') {
      std::string inside;
      if (!below(root_, target, inside) && (realRoot_.empty() || !below(realRoot_, target, inside)))
        return failWith(EXDEV);
      stack.clear();
      pushParts(todo, inside);
    } else {
      pushParts(todo, target);
    }
    return 0;
  };
  while (!todo.empty()) {
    const std::string part = std::move(todo.front());
    todo.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (stack.fds.empty()) return failWith(EXDEV);
      ::close(stack.fds.back());
      stack.fds.pop_back();
      continue;
    }
    std::string target;
    if (todo.empty()) {
      // The last part: opened as asked, never through a link; a link is followed only when the
      // caller follows it, by walking its target.
      const int fd = ::openat(stack.top(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
      if (flags & O_NOFOLLOW) return fd;
      if (fd >= 0) {
        struct stat st;
        // O_PATH opens the link itself.
        if (!(flags & O_PATH) || ::fstat(fd, &st) != 0 || !S_ISLNK(st.st_mode)) return fd;
        const bool isLink = readLink(fd, "", target);
        ::close(fd);
        if (!isLink) return failWith(ELOOP);
      } else {
        const int err = errno;
        if ((err != ELOOP && err != ENOTDIR) || !readLink(stack.top(), part.c_str(), target)) return failWith(err);
      }
      if (follow(target) != 0) return -1;
      continue;
    }
    const int fd = ::openat(stack.top(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      return failWith(err);
    }
    if (S_ISDIR(st.st_mode)) {
      stack.fds.push_back(fd);
      continue;
    }
    const bool isLink = S_ISLNK(st.st_mode) && readLink(fd, "", target);
    ::close(fd);
    if (!isLink) return failWith(ENOTDIR);
    if (follow(target) != 0) return -1;
  }
  // Nothing left to name: the folder reached is what is opened (the game folder for ".").
  return ::openat(stack.top(), ".", flags | O_CLOEXEC, mode);
}

int FolderFd::open(const std::string& hostPath, int flags, unsigned mode) const {
  if (fd_ < 0) return plainOpen(hostPath, flags, mode);
  std::string rel;
  if (!below(root_, hostPath, rel)) {
    errno = EXDEV;
    return -1;
  }
  if (!kernelConfines()) return walk(rel, flags, mode);
  int fd = openConfined(rel, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
  if (fd >= 0) return fd;
  // Still racing after its tries: the own walk confines the same way and takes no lock to race.
  if (errno == ENOSYS || errno == EAGAIN) return walk(rel, flags, mode);
  if (errno != EXDEV) return -1;
  // The walk met a link written as an absolute path (or one climbing out and back in), which the
  // confined walk refuses even when it leads back inside. Its real path, when that lies inside,
  // opens with no link at all allowed on the way, so nothing swapped in since can lead out. The
  // last part is followed only when the caller follows it.
  const int err = errno;
  std::string real;
  if (rel == ".") {
    real = realRoot_;
  } else {
    const size_t cut = hostPath.rfind('/');
    const std::string folder = realPathOf(cut == 0 ? "/" : hostPath.substr(0, cut));
    if (folder.empty()) return errno = err, -1;
    real = (folder == "/" ? folder : folder + "/") + hostPath.substr(cut + 1);
    if (!(flags & O_NOFOLLOW)) {
      const std::string target = realPathOf(real);
      if (!target.empty()) real = target;
    }
  }
  std::string realRel;
  if (realRoot_.empty() || !below(realRoot_, real, realRel)) return errno = err, -1;
  return openConfined(realRel, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
}

int FolderFd::openParent(const std::string& hostPath, std::string& name) const {
  std::string rel;
  if (!below(root_, hostPath, rel) || rel == ".") {
    errno = EINVAL;
    return -1;
  }
  const size_t cut = hostPath.rfind('/');
  name = hostPath.substr(cut + 1);
  return open(cut == 0 ? "/" : hostPath.substr(0, cut), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace plat::common
