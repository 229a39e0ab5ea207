// Decoding one stored block of an archive entry: raw, or LZO1X with every length checked.
#include <lzo/lzo1x.h>

#include <cstring>

#include "core/log/log.h"
#include "core/pak/pak_internal.h"

namespace {

bool lzo_ready() {
  static const bool ok = lzo_init() == LZO_E_OK;
  return ok;
}

}  // namespace

bool pak_read_at(const PAK_ARCHIVE& archive, uint64_t offset, void* dst, size_t n) {
  const std::span<const uint8_t> bytes = archive.bytes;
  if (offset > bytes.size() || n > bytes.size() - offset) return false;
  if (n == 0) return true;
  auto copy = [&] { std::memcpy(dst, bytes.data() + offset, n); };
  return plat::readMapped(copy) && pak_bytes_hold(archive, offset + n);
}

bool pak_bytes_hold(const PAK_ARCHIVE& archive, uint64_t end) {
  // A copy read once cannot change; a mapping shows zeros where its file was cut.
  return !archive.copy.empty() || archive.file->reaches(end);
}

bool pak_decode_block(PAK_FILE* file, uint32_t block, uint8_t* dst, bool direct) {
  PAK_ARCHIVE* archive = file->archive;
  PakState& st = pak_state();
  ++st.stats.decodes;
  if (direct) ++st.stats.direct;
  const uint64_t start = uint64_t{block} << PAK_BLOCK_SHIFT;
  const uint64_t rest = file->size - start;
  const lzo_uint expected = rest < PAK_BLOCK_SIZE ? static_cast<lzo_uint>(rest) : PAK_BLOCK_SIZE;
  const uint16_t length = file->lengths[block];
  const uint64_t offset = file->offsets[block];
  bool ok;
  // Only the entry's own bytes are written: a raw block's padding past the entry's end is never
  // served, and a decoded block longer than expected is an overrun, so dst may be the caller's
  // buffer with exactly `expected` bytes of room. Both kinds go from the archive's bytes to dst
  // in one pass.
  if (length == 0) {
    ok = pak_read_at(*archive, offset, dst, expected);
  } else {
    const std::span<const uint8_t> bytes = archive->bytes;
    lzo_uint out = expected;
    int rc = LZO_E_ERROR;
    auto decode = [&] { rc = lzo1x_decompress_safe(bytes.data() + offset, length, dst, &out, nullptr); };
    ok = lzo_ready() && offset <= bytes.size() && length <= bytes.size() - offset && plat::readMapped(decode) &&
         pak_bytes_hold(*archive, offset + length) && rc == LZO_E_OK && out == expected;
  }
  if (!ok) sys_log_printf(1, "error block %d of file %s", static_cast<int>(block), archive->path.c_str());
  return ok;
}
