// File over a POSIX descriptor: whole reads and writes, text mode CRLF translation.
#include "common/posix_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "plat/test.h"

namespace plat::common {

namespace {

ssize_t readSome(int fd, void* dst, size_t n) {
  ssize_t got;
  do got = ::read(fd, dst, n);
  while (got < 0 && errno == EINTR);
  return got;
}

bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A shared writable mapping whose start is page-aligned below the bytes asked for.
class PosixFileMapping final : public FileMapping {
 public:
  PosixFileMapping(void* base, size_t length, size_t skip, uint64_t start)
      : base_(base), length_(length), skip_(skip), start_(start) {}
  ~PosixFileMapping() override { ::munmap(base_, length_); }

  std::span<uint8_t> bytes() override { return {static_cast<uint8_t*>(base_) + skip_, length_ - skip_}; }

  bool back(size_t from, size_t n) override {
    if (from > length_ - skip_ || n > length_ - skip_ - from) return false;
    if (n == 0) return true;
    const int64_t room = test::mappingRoom();
    if (room >= 0 && start_ + skip_ + from + n > static_cast<uint64_t>(room)) return false;
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t start = (skip_ + from) / page * page;
    int rc;
    do rc = ::madvise(static_cast<uint8_t*>(base_) + start, skip_ + from + n - start, MADV_POPULATE_WRITE);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
  }

 private:
  void* base_;
  size_t length_;
  size_t skip_;
  uint64_t start_;  // the file offset of base_
};

class PosixFile final : public File {
 public:
  PosixFile(int fd, bool text) : fd_(fd), text_(text) {}
  ~PosixFile() override {
    if (map_ != nullptr) ::munmap(map_, mapSize_);
    ::close(fd_);
  }

  size_t read(void* dst, size_t n) override {
    return text_ ? readText(static_cast<char*>(dst), n) : readBinary(dst, n);
  }

  size_t write(const void* src, size_t n) override {
    const char* s = static_cast<const char*>(src);
    if (!text_) {
      size_t done = 0;
      while (done < n) {
        ssize_t w = ::write(fd_, s + done, n - done);
        if (w < 0) {
          if (errno == EINTR) continue;
          break;
        }
        done += static_cast<size_t>(w);
      }
      return done;
    }
    // Text mode: "\n" goes out as "\r\n"; the count is of the caller's bytes.
    constexpr size_t kBlock = 4096;
    std::string out;
    size_t done = 0;
    while (done < n) {
      size_t take = n - done < kBlock ? n - done : kBlock;
      out.clear();
      for (size_t i = 0; i < take; ++i) {
        if (s[done + i] == '\n') out += '\r';
        out += s[done + i];
      }
      if (!writeAll(fd_, out.data(), out.size())) break;
      done += take;
    }
    return done;
  }

  // Binary bytes as they are, whatever the mode: the positioned writer is a binary one.
  size_t writeAt(const void* src, size_t n, int64_t offset) override {
    const char* s = static_cast<const char*>(src);
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::pwrite(fd_, s + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (w < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (w == 0) break;
      done += static_cast<size_t>(w);
    }
    return done;
  }

  bool seek(int64_t offset, int whence) override { return ::lseek(fd_, offset, whence) >= 0; }
  int64_t tell() override { return ::lseek(fd_, 0, SEEK_CUR); }
  int64_t size() override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  }
  uint64_t inode() override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
  }
  bool flush() override { return true; }  // nothing is buffered here
  bool truncate(int64_t length) override {
    if (length < 0) return false;
    int rc;
    do rc = ::ftruncate(fd_, static_cast<off_t>(length));
    while (rc != 0 && errno == EINTR);
    return rc == 0;
  }

  std::span<const uint8_t> mapRead() override {
    if (map_ == nullptr && !mapTried_) {
      mapTried_ = true;
      struct stat st;
      if (::fstat(fd_, &st) == 0 && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= SIZE_MAX) {
        void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
        if (at != MAP_FAILED) {
          map_ = at;
          mapSize_ = static_cast<size_t>(st.st_size);
        }
      }
    }
    return {static_cast<const uint8_t*>(map_), map_ ? mapSize_ : 0};
  }

  std::unique_ptr<FileMapping> mapWrite(int64_t offset, size_t n) override {
    static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    struct stat st;
    if (offset < 0 || n == 0 || test::mappingRoom() == 0 || ::fstat(fd_, &st) != 0 ||
        static_cast<uint64_t>(offset) > static_cast<uint64_t>(st.st_size) ||
        n > static_cast<uint64_t>(st.st_size) - static_cast<uint64_t>(offset))
      return nullptr;
    const uint64_t start = static_cast<uint64_t>(offset) / page * page;
    const size_t skip = static_cast<size_t>(static_cast<uint64_t>(offset) - start);
    if (n > SIZE_MAX - skip) return nullptr;
    void* at = ::mmap(nullptr, n + skip, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(start));
    if (at == MAP_FAILED) return nullptr;
    return std::make_unique<PosixFileMapping>(at, n + skip, skip, start);
  }

  // The system call, not the C library's: that one writes zeros where the call is refused.
  bool reserve(int64_t offset, int64_t length) override {
    if (offset < 0 || length <= 0) return false;
    if (allocate(0, offset, length)) return true;
    // A refused call can keep what it had taken before it ran out.
    release(offset, length);
    return false;
  }

  bool release(int64_t offset, int64_t length) override {
    return offset >= 0 && length > 0 && allocate(FALLOC_FL_PUNCH_HOLE, offset, length);
  }

  bool setMode(uint32_t mode) override { return ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0; }

  bool setModifiedTime(int64_t seconds) override {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::futimens(fd_, times) == 0;
  }

  bool inMemory() override {
    if (const int forced = test::filesInMemory(); forced >= 0) return forced != 0;
    struct statfs fs;
    return ::fstatfs(fd_, &fs) == 0 && fs.f_type == TMPFS_MAGIC;
  }

  bool reaches(uint64_t end) override {
    static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t next = (end + page - 1) / page * page;
    if (map_ != nullptr && next < mapSize_) {
      // The page after the bytes is still backed, so the file goes on past them.
      const volatile uint8_t* probe = static_cast<const uint8_t*>(map_) + next;
      auto touch = [probe] { (void)*probe; };
      if (readMapped(touch)) return true;
    }
    return File::reaches(end);
  }

 private:
  size_t readBinary(void* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
      ssize_t got = readSome(fd_, static_cast<char*>(dst) + done, n - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  // "\r\n" reads as "\n"; a lone '\r' stays. A '\r' ending a chunk peeks one byte ahead and
  // steps back when it is not '\n', so tell() stays the file position.
  size_t readText(char* d, size_t n) {
    size_t out = 0;
    while (out < n) {
      ssize_t got = readSome(fd_, d + out, n - out);
      if (got <= 0) break;
      size_t end = out + static_cast<size_t>(got), w = out;
      for (size_t i = out; i < end; ++i) {
        char c = d[i];
        if (c == '\r') {
          if (i + 1 < end) {
            if (d[i + 1] == '\n') continue;
          } else {
            char next;
            if (readSome(fd_, &next, 1) == 1) {
              if (next == '\n') c = '\n';
              else ::lseek(fd_, -1, SEEK_CUR);
            }
          }
        }
        d[w++] = c;
      }
      out = w;
    }
    return out;
  }

  // Size kept in every case: the caller sizes the file itself.
  bool allocate(int mode, int64_t offset, int64_t length) {
    int rc;
    do rc = ::fallocate(fd_, mode | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
    while (rc != 0 && errno == EINTR);
    return rc == 0;
  }

  int fd_;
  bool text_;
  void* map_ = nullptr;
  size_t mapSize_ = 0;
  bool mapTried_ = false;
};

}  // namespace

std::optional<OpenMode> parseOpenMode(const char* mode) {
  if (!mode) return std::nullopt;
  OpenMode m;
  int access;
  bool exclusive = false, keep = false;
  switch (mode[0]) {
    case 'r': access = O_RDONLY; break;
    case 'w': access = O_WRONLY, m.flags |= O_CREAT | O_TRUNC, m.creates = true; break;
    case 'a': access = O_WRONLY, m.flags |= O_CREAT | O_APPEND, m.creates = true; break;
    default: return std::nullopt;
  }
  for (const char* p = mode + 1; *p; ++p) {
    switch (*p) {
      case '+': access = O_RDWR; break;
      case 'b': m.text = false; break;
      case 't': m.text = true; break;
      case 'x': exclusive = true; break;
      case 'k': keep = true; break;
      default: break;  // runtime extensions ("c", "n", "S", ...) change nothing here
    }
  }
  // Only a creating mode can create exclusively or keep what an existing file holds.
  if (m.creates && exclusive) m.flags |= O_EXCL;
  if (m.creates && keep) m.flags &= ~O_TRUNC;
  m.flags |= access | O_CLOEXEC;
  return m;
}

std::unique_ptr<File> openPosixFile(const std::string& hostPath, const OpenMode& mode) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is cleared again for regular files.
  int fd;
  do fd = ::open(hostPath.c_str(), mode.flags | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  return adoptPosixFile(fd, mode);
}

std::unique_ptr<File> adoptPosixFile(int fd, const OpenMode& mode) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = 0;
    return nullptr;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return std::make_unique<PosixFile>(fd, mode.text);
}

std::unique_ptr<File> madePosixFile(int fd) {
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd, false);
}

}  // namespace plat::common
