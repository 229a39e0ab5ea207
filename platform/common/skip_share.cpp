// The shared count of skipped time: one 8-byte word in a file mapped by every process of a run.
#include "plat/skip_share.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

SkipShare::~SkipShare() {
  if (count_) munmap(count_, sizeof(uint64_t));
}

bool SkipShare::open(const std::string& hostPath) {
  if (count_) return true;
  const int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "skip share: cannot open %s: %s\n", hostPath.c_str(), std::strerror(errno));
    return false;
  }
  // Growing a shorter file fills zeros; a longer one keeps its count in the first word.
  struct stat st {};
  const bool sized = fstat(fd, &st) == 0 && (st.st_size >= 8 || ftruncate(fd, sizeof(uint64_t)) == 0);
  void* at = sized ? mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  const int error = errno;
  ::close(fd);
  if (at == MAP_FAILED) {
    std::fprintf(stderr, "skip share: cannot map %s: %s\n", hostPath.c_str(), std::strerror(error));
    return false;
  }
  count_ = static_cast<uint64_t*>(at);
  return true;
}

void SkipShare::add(uint64_t us) {
  if (count_) std::atomic_ref<uint64_t>(*count_).fetch_add(us);
}

uint64_t SkipShare::load() const { return count_ ? std::atomic_ref<uint64_t>(*count_).load() : 0; }

}  // namespace plat
