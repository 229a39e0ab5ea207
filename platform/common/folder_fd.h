// A descriptor of the game folder, and opens that the kernel keeps below it.
#pragma once
#include <string>

namespace plat::common {

class FolderFd {
 public:
  explicit FolderFd(std::string rootHost);
  ~FolderFd();
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;

  // Opens hostPath (the folder itself or a path below it, as the resolver gives it) with open(2)
  // flags. Every step of the walk, a link swapped into any part of the path included, stays below
  // the folder: a path that would leave it fails with EXDEV or ELOOP. Where the kernel cannot
  // confine a walk (no openat2), the same walk is made here one part at a time (see walk()).
  // -1 with errno on failure.
  int open(const std::string& hostPath, int flags, unsigned mode = 0) const;
  // The folder holding hostPath, opened as above (O_PATH), and the last part's name in it, for
  // the *at() calls that act on a name without following it. -1 for the folder itself.
  int openParent(const std::string& hostPath, std::string& name) const;
  // The folder's own descriptor (O_PATH), -1 when it could not be opened; it stays ours.
  int fd() const { return fd_; }

 private:
  int openConfined(const std::string& rel, int flags, unsigned mode, unsigned long long resolve) const;
  // The walk without openat2: from the folder's descriptor, each part opened with O_NOFOLLOW and
  // checked by fstat on what was opened; a link met is read and its target walked the same way,
  // ".." never climbs above the folder. Each step holds a descriptor of what it reached, so a name
  // swapped for a link after that step moves nothing.
  int walk(const std::string& rel, int flags, unsigned mode) const;

  std::string root_;
  std::string realRoot_;
  int fd_ = -1;
};

}  // namespace plat::common
