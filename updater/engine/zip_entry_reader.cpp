// The entries' bytes through zlib's raw inflater, the archive read forward a block at a time.
#include "updater/engine/zip_entry_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace updater {

namespace {

// Each refill reads up to 256 KiB ahead, so the headers and data of many small entries come from
// one read.
constexpr size_t kArchiveBlock = 256 * 1024;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x1;

}  // namespace

// Made once, reset for each entry: its window and tables stay allocated.
struct CZipReader::Inflater {
  z_stream z{};
  bool ready = false;
  // A negative window size asks zlib for raw deflate with no zlib header, as the archive stores
  // it; when this fails, ready stays false and Open refuses every deflated entry.
  Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

CZipReader::CZipReader(std::unique_ptr<plat::File> archive)
    : file_(std::move(archive)), block_(kArchiveBlock), inflater_(std::make_unique<Inflater>()) {}

CZipReader::~CZipReader() = default;

std::span<const uint8_t> CZipReader::bytesAt(uint64_t at, size_t n) {
  // Refills when `at` lies before the block, past its filled end (checked before the subtraction
  // so it cannot wrap), or with fewer than `n` bytes left in it. Example: blockAt_ 0, blockSize_
  // 262,144, at 262,140 and n 30 leave 4 bytes, so the block is read again from 262,140.
  if (at < blockAt_ || at - blockAt_ > blockSize_ || blockSize_ - (at - blockAt_) < n) {
    blockAt_ = at;
    blockSize_ = 0;
    // A failed seek or an offset above INT64_MAX leaves blockSize_ at 0, and the span returned is
    // empty.
    if (file_ && at <= INT64_MAX && file_->seek(static_cast<int64_t>(at), SEEK_SET))
      while (blockSize_ < block_.size()) {
        const size_t got = file_->read(block_.data() + blockSize_, block_.size() - blockSize_);
        if (got == 0) break;
        blockSize_ += got;
      }
  }
  const size_t from = static_cast<size_t>(at - blockAt_);
  return {block_.data() + from, blockSize_ - from};
}

std::span<const uint8_t> CZipReader::packedBytes() {
  const std::span<const uint8_t> there = bytesAt(pos_, 1);
  // Capped at left_ so that neither the inflater nor the copy runs on into the next entry's bytes.
  return there.first(static_cast<size_t>(std::min<uint64_t>(there.size(), left_)));
}

bool CZipReader::Open(const ZIP_ENTRY& e, std::string& why) {
  if ((e.flags & kFlagEncrypted) != 0) return why = "it is encrypted", false;
  if (e.method != kMethodStored && e.method != kMethodDeflated)
    return why = "it is packed by method " + std::to_string(e.method), false;
  const std::optional<uint64_t> start = ZipDataStart(bytesAt(e.header, ZIP_LOCAL_HEADER_SIZE), e, why);
  if (!start) return false;
  stored_ = e.method == kMethodStored;
  if (!stored_ && (!inflater_->ready || inflateReset(&inflater_->z) != Z_OK)) return why = "no inflater", false;
  // Clears input left over from the previous entry, whose pointer may lead into a block read over
  // since.
  inflater_->z.avail_in = 0;
  ended_ = false;
  pos_ = *start;
  left_ = e.packed;
  crc_ = static_cast<uint32_t>(crc32_z(0, nullptr, 0));
  return true;
}

int64_t CZipReader::Read(uint8_t* out, size_t n) {
  if (ended_ || n == 0) return 0;
  size_t made = 0;
  if (stored_) {
    while (made < n && left_ > 0) {
      const std::span<const uint8_t> in = packedBytes();
      if (in.empty()) break;
      const size_t take = std::min(in.size(), n - made);
      std::memcpy(out + made, in.data(), take);
      made += take;
      pos_ += take;
      left_ -= take;
    }
  } else {
    z_stream& z = inflater_->z;
    z.next_out = out;
    // avail_out is 32 bits: a larger request is filled in part, and the caller reads again.
    z.avail_out = static_cast<uInt>(std::min<size_t>(n, UINT32_MAX));
    for (;;) {
      if (z.avail_in == 0 && left_ > 0) {
        const std::span<const uint8_t> in = packedBytes();
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
      }
      const uInt given = z.avail_in;
      const int rc = inflate(&z, Z_NO_FLUSH);
      // Only what inflate took counts: bytes it left stay in avail_in for the next call.
      pos_ += given - z.avail_in;
      left_ -= given - z.avail_in;
      if (rc == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      if (rc != Z_OK && rc != Z_BUF_ERROR) return -1;
      // Full, or nothing more to give it: the packed bytes ran out before the stream's end.
      if (z.avail_out == 0 || (z.avail_in == 0 && left_ == 0) || (rc == Z_BUF_ERROR && z.avail_in == 0)) break;
    }
    made = static_cast<size_t>(z.next_out - out);
  }
  // Once a call yields nothing, later calls return 0 at once.
  if (made == 0) ended_ = true;
  crc_ = static_cast<uint32_t>(crc32_z(crc_, out, made));
  return static_cast<int64_t>(made);
}

}  // namespace updater
