#include "updater/engine/zip_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "plat/files.h"
#include "plat/platform.h"

namespace updater {

namespace {

constexpr size_t kWindowBytes = 64 * 1024;

// A read-only archive with its position, and two windows of its bytes: one follows the central
// directory, the other the entry being read; the one used longest ago is refilled.
class Stream {
 public:
  explicit Stream(std::unique_ptr<plat::File> file) : file_(std::move(file)) {}

  size_t read(uint8_t* dst, size_t n) {
    // The reader takes headers a byte or a few at a time: the window it read last mostly holds them.
    if (last_ && pos_ >= last_->start &&
        pos_ + static_cast<int64_t>(n) <= last_->start + static_cast<int64_t>(last_->bytes.size())) {
      const uint8_t* from = last_->bytes.data() + (pos_ - last_->start);
      if (n == 1) dst[0] = from[0];
      else std::memcpy(dst, from, n);
      pos_ += static_cast<int64_t>(n);
      return n;
    }
    size_t done = 0;
    while (done < n) {
      // Reads as large as a window go straight to the file.
      if (n - done >= kWindowBytes) {
        const size_t got = readAt(dst + done, n - done, pos_);
        pos_ += static_cast<int64_t>(got);
        return done + got;
      }
      Window* w = windowAt(pos_);
      if (!w) return done;
      const size_t from = static_cast<size_t>(pos_ - w->start);
      const size_t take = std::min(n - done, w->bytes.size() - from);
      std::memcpy(dst + done, w->bytes.data() + from, take);
      done += take;
      pos_ += static_cast<int64_t>(take);
    }
    return done;
  }

  bool seek(int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = pos_;
    else if (whence == SEEK_END) base = file_->size();
    if (base < 0 || (offset < 0 && base + offset < 0)) return false;
    pos_ = base + offset;
    return true;
  }

  int64_t tell() const { return pos_; }

 private:
  struct Window {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    uint64_t used = 0;
  };

  size_t readAt(uint8_t* dst, size_t n, int64_t at) {
    if (!file_->seek(at, SEEK_SET)) return 0;
    size_t done = 0;
    while (done < n) {
      const size_t got = file_->read(dst + done, n - done);
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  // The window holding the byte at `at`, refilled from there when none does; null at the end.
  Window* windowAt(int64_t at) {
    ++clock_;
    for (Window& w : windows_)
      if (at >= w.start && at < w.start + static_cast<int64_t>(w.bytes.size())) return w.used = clock_, last_ = &w;
    Window& w = windows_[0].used <= windows_[1].used ? windows_[0] : windows_[1];
    w.bytes.resize(kWindowBytes);
    w.bytes.resize(readAt(w.bytes.data(), kWindowBytes, at));
    w.start = at;
    w.used = clock_;
    last_ = w.bytes.empty() ? nullptr : &w;
    return last_;
  }

  std::unique_ptr<plat::File> file_;
  int64_t pos_ = 0;
  Window windows_[2];
  Window* last_ = nullptr;  // the window read from last
  uint64_t clock_ = 0;
};

Stream* streamOf(voidpf stream) { return static_cast<Stream*>(stream); }

voidpf openFile(voidpf, const void* name, int mode) {
  if (!name || (mode & ZLIB_FILEFUNC_MODE_WRITE)) return nullptr;
  std::unique_ptr<plat::File> f = plat::get().files().open(static_cast<const char*>(name), "rb");
  return f ? new Stream(std::move(f)) : nullptr;
}

uLong readFile(voidpf, voidpf stream, void* buf, uLong size) {
  return static_cast<uLong>(streamOf(stream)->read(static_cast<uint8_t*>(buf), size));
}

uLong writeFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T tellFile(voidpf, voidpf stream) { return static_cast<ZPOS64_T>(streamOf(stream)->tell()); }

long seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = SEEK_SET;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
  return streamOf(stream)->seek(static_cast<int64_t>(offset), whence) ? 0 : -1;
}

int closeFile(voidpf, voidpf stream) {
  delete streamOf(stream);
  return 0;
}

int errorFile(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def PlatformZipIo() {
  zlib_filefunc64_def io{};
  io.zopen64_file = openFile;
  io.zread_file = readFile;
  io.zwrite_file = writeFile;
  io.ztell64_file = tellFile;
  io.zseek64_file = seekFile;
  io.zclose_file = closeFile;
  io.zerror_file = errorFile;
  io.opaque = nullptr;
  return io;
}

}  // namespace updater
