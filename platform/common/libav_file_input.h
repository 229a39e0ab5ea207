// A file of the game folder as libavformat reads it: through the file layer, so its open meets
// the game folder's wall like every other (a host path handed to libavformat would be opened
// again, behind it). Built with libav* only, used once libAv() has answered.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "common/libav_library.h"
#include "plat/files.h"

namespace plat::common {

class FileInput {
 public:
  // False when the file does not open or libavformat has no room for the reader.
  bool open(IFileSystem& fs, std::string_view winPath) {
    file_ = fs.open(winPath, "rb");
    if (!file_) return false;
    auto* buffer = static_cast<uint8_t*>(lav().av_malloc(kBuffer));
    if (buffer)
      avio_ = lav().avio_alloc_context(buffer, kBuffer, 0, file_.get(), &FileInput::read, nullptr, &FileInput::seek);
    if (!avio_) {
      lav().av_free(buffer);
      file_.reset();
    }
    return avio_ != nullptr;
  }
  // The open file as a format context reading through this input (the name only hints at the
  // format, by its extension); null, with the input closed again, when libavformat cannot.
  AVFormatContext* openFormat(std::string_view winPath) {
    AVFormatContext* fmt = lav().avformat_alloc_context();
    if (fmt) {
      fmt->pb = avio_;
      if (lav().avformat_open_input(&fmt, std::string(winPath).c_str(), nullptr, nullptr) == 0) return fmt;
      // A failed open has freed the context.
    }
    close();
    return nullptr;
  }
  // After the format context that used it has closed.
  void close() {
    if (avio_) {
      lav().av_freep(&avio_->buffer);
      lav().avio_context_free(&avio_);
    }
    file_.reset();
  }
  ~FileInput() { close(); }

 private:
  static constexpr int kBuffer = 32 * 1024;
  static int read(void* opaque, uint8_t* buf, int size) {
    const size_t got = static_cast<File*>(opaque)->read(buf, static_cast<size_t>(size));
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    File& f = *static_cast<File*>(opaque);
    if (whence & AVSEEK_SIZE) return f.size();
    if (!f.seek(offset, whence & ~AVSEEK_FORCE)) return -1;  // SEEK_SET, SEEK_CUR and SEEK_END as stdio's
    return f.tell();
  }

  std::unique_ptr<File> file_;
  AVIOContext* avio_ = nullptr;
};

}  // namespace plat::common
