// An archive's entries read one after another from the file: each one's local header checked
// against its header in the directory, its bytes inflated (or taken as they are, when stored) and
// their CRC summed. The archive is read forward in large blocks, and one inflater serves every
// entry, so a small entry costs no allocation and no read of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/files.h"
#include "updater/engine/zip_directory.h"

namespace updater {

class CZipReader {
 public:
  explicit CZipReader(std::unique_ptr<plat::File> archive);
  ~CZipReader();
  CZipReader(const CZipReader&) = delete;
  CZipReader& operator=(const CZipReader&) = delete;

  // Begins the entry; false, with `why` set, when its local header is not where the directory
  // says or disagrees with it, its data is encrypted, or it is packed by a method other than
  // stored (0) or deflated (8).
  bool Open(const ZIP_ENTRY& e, std::string& why);
  // Up to `n` more of the entry's bytes into `out`: how many, 0 once its data ends (or runs out),
  // -1 when the data is damaged.
  int64_t Read(uint8_t* out, size_t n);
  // The CRC-32 of the bytes read since Open.
  uint32_t Crc() const { return crc_; }

 private:
  struct Inflater;
  // The archive's bytes from `at` on, at least `n` of them where the file holds them.
  std::span<const uint8_t> bytesAt(uint64_t at, size_t n);
  // The entry's next packed bytes, from pos_ up to the block's end or the entry's.
  std::span<const uint8_t> packedBytes();

  std::unique_ptr<plat::File> file_;
  std::vector<uint8_t> block_;
  uint64_t blockAt_ = 0;
  size_t blockSize_ = 0;  // bytes of block_ that hold the file's
  std::unique_ptr<Inflater> inflater_;
  bool stored_ = false;
  bool ended_ = false;
  uint64_t pos_ = 0;   // the entry's next packed byte in the file
  uint64_t left_ = 0;  // its packed bytes not yet taken
  uint32_t crc_ = 0;
};

}  // namespace updater
