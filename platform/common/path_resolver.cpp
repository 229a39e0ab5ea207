// The one path resolver: separators, drive prefixes, "..", and letter case over cached listings.
#include "common/path_resolver.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/debug_out.h"
#include "plat/cp936.h"
#include "plat/test.h"

namespace plat::common {

namespace {

// UTF-8 bytes at or above 0x80 are never touched, so only ASCII letters fold.
std::string foldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string join(const std::string& dir, const std::string& name) {
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out += dir;
  if (dir != "/") out += '/';
  out += name;
  return out;
}

std::string realPathOf(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

constexpr size_t kMaxCachedFolders = 4096;

// The reads that found nothing, for plat::test::readMisses(): shared by every recording resolver.
struct ReadMisses {
  std::mutex m;
  std::vector<std::string> order;
  std::set<std::string> seen;
};

std::atomic<size_t> g_folderReads{0};

// How long a listing whose stamp we took after our own change answers misses without a read: a
// change by someone else in the same clock tick as ours is seen within this time, or within
// kOwnStampTrustReads times the listing's last read, whichever is longer. The second keeps a run
// of our changes in a large folder linear: it spends at most about one part in that many of its
// time reading the folder again, however many entries a read has to walk.
constexpr int64_t kOwnStampTrustNs = 200'000'000;
constexpr int64_t kOwnStampTrustReads = 16;

int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

ReadMisses& readMisses() {
  static ReadMisses* r = new ReadMisses;  // never destroyed: threads may read while the process ends
  return *r;
}

}  // namespace

PathResolver::PathResolver(std::string rootUtf8, bool recordMisses)
    : root_(trimmed(std::move(rootUtf8))), recordMisses_(recordMisses), folder_(root_) {
  rootCp936_ = cp936::fromUtf8(root_);
  realRoot_ = realPathOf(root_);
  if (realRoot_.empty()) realRoot_ = root_;
}

std::string PathResolver::trimmed(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// One stat by path, the only system call of a miss in a cached folder. It needs no walk that
// stays inside: the stamp is only compared, and a folder swapped for another (a link to one
// outside included) has another device and inode, so the listing is read again through the walk.
bool PathResolver::stampOf(const std::string& dirHost, FolderStamp& out) const {
  struct stat st;
  if (::stat(dirHost.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stampFrom(st, out);
  return true;
}

void PathResolver::stampFrom(const struct stat& st, FolderStamp& out) {
  out.mtimeSec = st.st_mtim.tv_sec;
  out.mtimeNsec = st.st_mtim.tv_nsec;
  out.ctimeSec = st.st_ctim.tv_sec;
  out.ctimeNsec = st.st_ctim.tv_nsec;
  out.ino = st.st_ino;
  out.dev = st.st_dev;
  out.size = static_cast<uint64_t>(st.st_size);
}

bool PathResolver::load(const std::string& dirHost, Listing& out) {
  out = Listing{};
  // File systems stamp a change with the coarse clock of its moment. A change in the same tick as
  // this read could leave the stamp as it was, so the listing is trusted only when the folder's
  // last change came before the tick in which reading starts; an untrusted one is read again on
  // its next miss. A stamp of whole seconds comes from a file system that keeps no finer time
  // (down to two seconds): it must lie two seconds back.
  timespec tick{};
  clock_gettime(CLOCK_REALTIME_COARSE, &tick);
  // The folder is read through a walk that stays inside the game folder, its stamp from the same
  // descriptor.
  const int fd = folder_.open(dirHost, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  stampFrom(st, out.stamp);
  const int64_t tickNs = int64_t{tick.tv_sec} * 1'000'000'000 + tick.tv_nsec;
  const int64_t changedNs = out.stamp.mtimeSec * 1'000'000'000 + out.stamp.mtimeNsec;
  const int64_t margin = out.stamp.mtimeNsec == 0 ? 2'000'000'000 : 0;
  out.trusted = changedNs + margin < tickNs;
  const int64_t startNs = monotonicNs();
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  g_folderReads.fetch_add(1, std::memory_order_relaxed);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool link = e->d_type == DT_LNK;
    if (e->d_type == DT_UNKNOWN) {
      struct stat entry;
      link = ::fstatat(::dirfd(d), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
    }
    out.exact.emplace(std::move(name), link);
  }
  closedir(d);
  out.folded.reserve(out.exact.size());
  for (const auto& [name, link] : out.exact) out.folded[foldAscii(name)].insert(name);
  // Byte order: the first of two look-alikes wins.
  for (const auto& [lowered, alike] : out.folded) {
    if (alike.size() < 2 || !foldNoted_.insert(join(dirHost, lowered)).second) continue;
    debugLine("path resolver: " + cp936::fromUtf8(join(dirHost, *std::next(alike.begin()))) + " differs from " +
              cp936::fromUtf8(*alike.begin()) + " only in case; using the latter");
  }
  out.readAtNs = monotonicNs();
  out.readNs = out.readAtNs - startNs;
  return true;
}

std::optional<PathResolver::Entry> PathResolver::lookup(const std::string& dirHost, const std::string& nameUtf8,
                                                        bool& listed) {
  listed = true;
  auto search = [&](const Listing& l) -> std::optional<Entry> {
    auto e = l.exact.find(nameUtf8);  // an exact match wins
    if (e == l.exact.end()) {
      auto f = l.folded.find(foldAscii(nameUtf8));
      if (f == l.folded.end() || f->second.empty()) return std::nullopt;
      e = l.exact.find(*f->second.begin());
    }
    return Entry{e->first, e->second};
  };
  auto it = cache_.find(dirHost);
  if (it != cache_.end()) {
    if (auto hit = search(it->second)) return hit;
    if (held_.count(dirHost)) return std::nullopt;
    // A name missing from a listing that is still the folder's content is missing: no re-read.
    FolderStamp now;
    if (it->second.trusted && !ownStampExpired(it->second) && stampOf(dirHost, now) && now == it->second.stamp)
      return std::nullopt;
  }
  // Otherwise a miss re-reads the folder once: the file may have been made behind the cache.
  Listing fresh;
  if (!load(dirHost, fresh)) {
    if (it != cache_.end()) cache_.erase(it);
    listed = false;
    return std::nullopt;
  }
  if (cache_.size() >= kMaxCachedFolders) cache_.clear();
  Listing& stored = cache_[dirHost] = std::move(fresh);
  return search(stored);
}

std::optional<std::string> PathResolver::find(const std::string& dirHost, const std::string& nameUtf8,
                                              const std::function<bool()>& exactThere) {
  std::lock_guard lock(m_);
  if (!cache_.count(dirHost) && exactThere()) return nameUtf8;
  bool listed = false;
  const std::optional<Entry> e = lookup(dirHost, nameUtf8, listed);
  if (!e) return std::nullopt;
  return e->name;
}

// The real path of hostPath, or of its deepest existing ancestor when it is not there yet, lies in
// the real game folder. A dangling link is refused: creating through it would follow it.
bool PathResolver::staysInside(std::string hostPath) const {
  for (;;) {
    char buf[PATH_MAX];
    if (::realpath(hostPath.c_str(), buf)) {
      std::string_view real(buf);
      if (real == realRoot_ || realRoot_ == "/") return true;
      return real.size() > realRoot_.size() && real.substr(0, realRoot_.size()) == realRoot_ &&
             real[realRoot_.size()] == '/';
    }
    struct stat st;
    if (errno != ENOENT || ::lstat(hostPath.c_str(), &st) == 0) return false;  // dangling, a loop, no access
    size_t cut = hostPath.rfind('/');
    if (hostPath.size() <= root_.size() || cut == std::string::npos || cut == 0) return true;  // no root: all fails
    hostPath.erase(cut);
  }
}

// Reads and writes meet the same wall, so the access does not change the answer.
std::optional<Resolved> PathResolver::resolve(std::string_view gamePath, Access, bool followLast) {
  bool drive = gamePath.size() >= 2 && gamePath[1] == ':' &&
               ((gamePath[0] >= 'A' && gamePath[0] <= 'Z') || (gamePath[0] >= 'a' && gamePath[0] <= 'z'));
  if (drive && !driveNoted_.exchange(true))
    debugLine("path resolver: drive prefix ignored in \"" + std::string(gamePath) +
              "\"; paths stay inside the game folder");

  std::vector<std::string> parts = splitGamePath(gamePath, rootCp936_);
  std::vector<std::string> names;  // host names below the root
  size_t missingFrom = SIZE_MAX;   // index in names of the first part not on disk
  bool missingListed = false;      // ... and a listing said so
  bool lastFound = true;
  std::vector<bool> links;  // per name: a symbolic link
  auto refuse = [&](const char* why) {
    debugLine(std::string("path resolver: ") + why + ", refused: " + std::string(gamePath));
    return std::nullopt;
  };
  {
    std::lock_guard lock(m_);
    std::string dir = root_;
    for (const std::string& part : parts) {
      if (part == "..") {
        if (names.empty()) return std::nullopt;  // may not leave the game folder
        names.pop_back();
        links.pop_back();
        if (missingFrom >= names.size()) missingFrom = SIZE_MAX, missingListed = false;
        dir = root_;
        for (const auto& n : names) dir = join(dir, n);
        lastFound = true;
        continue;
      }
      // Checked after conversion: that is the name the disk sees.
      std::optional<std::string> converted = diskName(part);
      if (!converted) return refuse("a part is no plain name on disk");
      std::string name = std::move(*converted);
      bool link = false;
      if (missingFrom == SIZE_MAX) {
        // Never list a folder outside through a link.
        if (!links.empty() && links.back() && !staysInside(dir)) return refuse("a link leads outside the game folder");
        bool listed = false;
        if (auto actual = lookup(dir, name, listed)) {
          name = actual->name;
          link = actual->isLink;
          lastFound = true;
        } else {
          missingFrom = names.size();  // a missing part keeps the case given, for creation
          missingListed = listed;
          lastFound = false;
        }
      } else {
        lastFound = false;
      }
      dir = join(dir, name);
      names.push_back(std::move(name));
      links.push_back(link);
    }
  }

  Resolved r;
  r.host = root_;
  r.parent = root_;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i + 1 == names.size()) r.parent = r.host;
    r.host = join(r.host, names[i]);
  }
  r.found = lastFound;
  r.absent = missingFrom != SIZE_MAX && missingListed;
  r.lastIsLink = !links.empty() && links.back();
  // No access of any kind follows a link out of the game folder. Paths without links skip the
  // real-path walk: the listings say which names are links.
  if (!followLast && !links.empty()) links.pop_back();
  bool throughLink = false;
  for (bool l : links) throughLink = throughLink || l;
  if (throughLink && !staysInside(followLast ? r.host : r.parent))
    return refuse("a link leads outside the game folder");
  return r;
}

void PathResolver::noteReadMiss(std::string_view gamePath) const {
  if (!recordMisses_) return;
  ReadMisses& r = readMisses();
  std::lock_guard lock(r.m);
  if (r.seen.emplace(gamePath).second) r.order.emplace_back(gamePath);
}

void PathResolver::invalidate(const std::string& hostDir) {
  std::lock_guard lock(m_);
  cache_.erase(hostDir);
}

bool PathResolver::ownStampExpired(const Listing& l) {
  return l.ownStamp && monotonicNs() - l.readAtNs > std::max(kOwnStampTrustNs, kOwnStampTrustReads * l.readNs);
}

PathResolver::FolderChange PathResolver::beforeChange(const std::string& hostDir) {
  FolderChange c;
  c.dir = &hostDir;
  std::lock_guard lock(m_);
  auto it = cache_.find(hostDir);
  c.held = held_.count(hostDir) > 0;
  c.current = it != cache_.end() && (c.held || (stampOf(hostDir, c.stamp) && c.stamp == it->second.stamp));
  return c;
}

void PathResolver::afterChange(const FolderChange& change, const std::string& removed, const std::string& added) {
  std::lock_guard lock(m_);
  if (!change.dir) return;
  auto it = cache_.find(*change.dir);
  if (it == cache_.end()) return;
  Listing& l = it->second;
  FolderStamp now;
  // Changed by anyone else since the listing (or by another of our threads in between): read again.
  // A held folder's listing takes our word.
  const bool held = change.held && held_.count(*change.dir) > 0;
  if (!change.current || (!held && (l.stamp != change.stamp || !stampOf(*change.dir, now)))) {
    cache_.erase(it);
    return;
  }
  if (!removed.empty()) erase(l, removed);
  // Made by a create, a mkdir or a rename of a plain file: no link.
  if (!added.empty()) put(l, added, false);
  if (held) return;
  // The new stamp cannot tell a change by someone else in the same clock tick as ours: it is
  // trusted for a short while only (see ownStampExpired), so that a run of our changes is not
  // followed by a read of the folder after each one.
  l.stamp = now;
  l.ownStamp = true;
  l.trusted = true;
}

void PathResolver::erase(Listing& l, const std::string& name) {
  if (!l.exact.erase(name)) return;
  auto f = l.folded.find(foldAscii(name));
  if (f != l.folded.end() && f->second.erase(name) && f->second.empty()) l.folded.erase(f);
}

void PathResolver::put(Listing& l, const std::string& name, bool link) {
  if (auto [e, added] = l.exact.try_emplace(name, link); !added) {
    e->second = link;
    return;
  }
  l.folded[foldAscii(name)].insert(name);
}

void PathResolver::heldChanged(const std::string& hostDir, const std::string& removed, const std::string& added) {
  std::lock_guard lock(m_);
  auto it = cache_.find(hostDir);
  if (it == cache_.end()) return;
  if (!held_.count(hostDir)) {
    cache_.erase(it);
    return;
  }
  if (!removed.empty()) erase(it->second, removed);
  if (!added.empty()) put(it->second, added, false);
}

// Every listing below dirHost/name, read again when next asked for.
void PathResolver::dropBelow(const std::string& dirHost, const std::string& name) {
  below_.assign(dirHost).append(dirHost == "/" ? "" : "/").append(name);
  const size_t length = below_.size();
  for (auto it = cache_.lower_bound(below_); it != cache_.end();) {
    const std::string& key = it->first;
    if (key.compare(0, length, below_) != 0) break;
    if (key.size() == length || key[length] == '/') it = cache_.erase(it);
    else ++it;  // "name-2" sorts among them
  }
}

void PathResolver::afterMove(const std::string& fromDir, const std::string& a, const std::string& toDir,
                             const std::string& b) {
  std::lock_guard lock(m_);
  cache_.erase(fromDir);
  cache_.erase(toDir);
  dropBelow(fromDir, a);
  dropBelow(toDir, b);
}

// The listing as it stands when the hold begins is read again first: it may be older than changes
// made behind the file layer, which no stat would tell from here on.
void PathResolver::hold(const std::string& hostDir) {
  std::lock_guard lock(m_);
  if (held_[hostDir]++ == 0) cache_.erase(hostDir);
}

void PathResolver::release(const std::string& hostDir) {
  std::lock_guard lock(m_);
  auto it = held_.find(hostDir);
  if (it == held_.end() || --it->second > 0) return;
  held_.erase(it);
  cache_.erase(hostDir);
}

void PathResolver::invalidateTree(const std::string& hostDir) {
  std::lock_guard lock(m_);
  const std::string prefix = hostDir + "/";
  for (auto it = cache_.lower_bound(hostDir); it != cache_.end();) {
    if (it->first == hostDir || it->first.compare(0, prefix.size(), prefix) == 0) it = cache_.erase(it);
    else if (it->first.compare(0, hostDir.size(), hostDir) == 0) ++it;  // e.g. "dir-2" sorts between
    else break;
  }
}

}  // namespace plat::common

namespace plat::test {

std::vector<std::string> readMisses() {
  common::ReadMisses& r = common::readMisses();
  std::lock_guard lock(r.m);
  return r.order;
}

size_t folderReads() { return common::g_folderReads.load(std::memory_order_relaxed); }

void clearReadMisses() {
  common::ReadMisses& r = common::readMisses();
  std::lock_guard lock(r.m);
  r.order.clear();
  r.seen.clear();
}

}  // namespace plat::test
