// The end records read field by field from the archive's tail, and the directory walked a block at
// a time (a directory of 100,000 entries is some 6 MB).
#include "updater/engine/zip_directory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "plat/bytes.h"
#include "plat/files.h"
#include "plat/platform.h"

namespace updater {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kLocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kHeaderSignature = 0x02014b50;
constexpr uint64_t kCountTop = 0xFFFF;
constexpr size_t kCommentMax = 0xFFFF;
constexpr size_t kBlock = size_t(1) << 20;

constexpr plat::FieldSpec kEndRecord[] = {
    {"end signature", 0, 4},     {"disk", 4, 2},
    {"directory disk", 6, 2},    {"entries on the disk", 8, 2},
    {"entries", 10, 2},          {"directory size", 12, 4},
    {"directory offset", 16, 4}, {"comment length", 20, 2},
};
constexpr size_t kEndSize = 22;
static_assert(plat::checkLayout(kEndRecord, kEndSize));

constexpr plat::FieldSpec kLocator[] = {
    {"locator signature", 0, 4},
    {"zip64 record disk", 4, 4},
    {"zip64 record offset", 8, 8},
    {"disks", 16, 4},
};
constexpr size_t kLocatorSize = 20;
static_assert(plat::checkLayout(kLocator, kLocatorSize));

// The fixed part; a longer record carries data of its own after it.
constexpr plat::FieldSpec kZip64End[] = {
    {"zip64 signature", 0, 4},
    {"zip64 record size", 4, 8},
    {"made by", 12, 2},
    {"version needed", 14, 2},
    {"disk", 16, 4},
    {"directory disk", 20, 4},
    {"entries on the disk", 24, 8},
    {"entries", 32, 8},
    {"directory size", 40, 8},
    {"directory offset", 48, 8},
};
constexpr size_t kZip64EndSize = 56;
static_assert(plat::checkLayout(kZip64End, kZip64EndSize));

// An entry's header in the directory; its name, extra field and comment follow it.
constexpr plat::FieldSpec kHeader[] = {
    {"header signature", 0, 4},
    {"made by", 4, 2},
    {"version needed", 6, 2},
    {"flags", 8, 2},
    {"method", 10, 2},
    {"time", 12, 2},
    {"date", 14, 2},
    {"crc", 16, 4},
    {"compressed size", 20, 4},
    {"size", 24, 4},
    {"name length", 28, 2},
    {"extra length", 30, 2},
    {"comment length", 32, 2},
    {"start disk", 34, 2},
    {"internal attributes", 36, 2},
    {"external attributes", 38, 4},
    {"local header offset", 42, 4},
};
constexpr size_t kHeaderSize = 46;
static_assert(plat::checkLayout(kHeader, kHeaderSize));

template <size_t N>
constexpr bool plainWidths(const plat::FieldSpec (&fields)[N]) {
  for (const plat::FieldSpec& f : fields)
    if (f.width != 2 && f.width != 4 && f.width != 8) return false;
  return true;
}
static_assert(plainWidths(kEndRecord) && plainWidths(kLocator) && plainWidths(kZip64End) && plainWidths(kHeader));

// A record's fields in table order, each read under its name with its width.
template <size_t N>
class Record {
 public:
  Record(plat::ByteReader r, const plat::FieldSpec (&fields)[N]) : fields_(fields) {
    for (size_t i = 0; i < N; ++i) {
      const plat::FieldSpec& f = fields[i];
      values_[i] = f.width == 2 ? r.u16(f.name) : f.width == 4 ? r.u32(f.name) : r.u64(f.name);
    }
  }
  uint64_t operator[](std::string_view name) const {
    for (size_t i = 0; i < N; ++i)
      if (name == fields_[i].name) return values_[i];
    throw std::logic_error("no field " + std::string(name));
  }

 private:
  const plat::FieldSpec (&fields_)[N];
  std::array<uint64_t, N> values_{};
};

bool readAt(plat::File& f, uint64_t at, size_t n, std::vector<uint8_t>& out) {
  out.resize(n);
  return f.seek(static_cast<int64_t>(at), SEEK_SET) && f.read(out.data(), n) == n;
}

std::optional<ZIP_DIRECTORY> failed(std::string& why, std::string text) {
  why = std::move(text);
  return std::nullopt;
}

// The headers from `start` to `end`, each whole, the last ending at `end`.
std::optional<uint64_t> walkHeaders(plat::File& f, uint64_t start, uint64_t end, std::string& why) {
  std::vector<uint8_t> block;
  uint64_t blockAt = start;
  uint64_t count = 0;
  for (uint64_t at = start; at != end;) {
    if (at > end || end - at < kHeaderSize) {
      why = "the central directory's entry " + std::to_string(count) + " runs past its end";
      return std::nullopt;
    }
    if (at + kHeaderSize > blockAt + block.size()) {
      if (!readAt(f, at, static_cast<size_t>(std::min<uint64_t>(kBlock, end - at)), block)) {
        why = "cannot read the central directory";
        return std::nullopt;
      }
      blockAt = at;
    }
    const Record header(plat::ByteReader(block.data() + (at - blockAt), kHeaderSize, static_cast<size_t>(at)), kHeader);
    if (header["header signature"] != kHeaderSignature) {
      why = "no entry header at byte " + std::to_string(at) + " of the central directory";
      return std::nullopt;
    }
    at += kHeaderSize + header["name length"] + header["extra length"] + header["comment length"];
    ++count;
  }
  return count;
}

}  // namespace

std::optional<ZIP_DIRECTORY> ReadZipDirectory(const std::string& zipPath, std::string& why) {
  std::unique_ptr<plat::File> f = plat::get().files().open(zipPath, "rb");
  if (!f) return failed(why, "cannot open it");
  const int64_t size = f->size();
  if (size < static_cast<int64_t>(kEndSize)) return failed(why, "no end record");
  // The last end signature with a whole record after it, where the zip library looks too.
  const uint64_t tailAt = static_cast<uint64_t>(size) - std::min<uint64_t>(size, kEndSize + kCommentMax);
  std::vector<uint8_t> tail;
  if (!readAt(*f, tailAt, static_cast<size_t>(static_cast<uint64_t>(size) - tailAt), tail))
    return failed(why, "cannot read its end");
  size_t found = tail.size();
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0 && found == tail.size();)
    if (plat::ByteReader(tail.data() + i, 4).u32() == kEndSignature) found = i;
  if (found == tail.size()) return failed(why, "no end record");
  const uint64_t endAt = tailAt + found;
  const Record end(plat::ByteReader(tail.data() + found, kEndSize, static_cast<size_t>(endAt)), kEndRecord);

  ZIP_DIRECTORY d;
  d.recorded = end["entries"];
  d.offset = end["directory offset"];
  uint64_t directorySize = end["directory size"];
  uint64_t directoryEnd = endAt;
  uint64_t onDisk = end["entries on the disk"];
  // A zip64 end record, where the archive has one, is named by the locator right before the end
  // record and holds the counts and places that did not fit there.
  std::vector<uint8_t> bytes;
  if (endAt >= kLocatorSize && readAt(*f, endAt - kLocatorSize, kLocatorSize, bytes)) {
    const Record locator(plat::ByteReader(bytes.data(), kLocatorSize, static_cast<size_t>(endAt - kLocatorSize)),
                         kLocator);
    if (locator["locator signature"] == kLocatorSignature) {
      const uint64_t recordAt = locator["zip64 record offset"];
      if (recordAt > endAt - kLocatorSize || endAt - kLocatorSize - recordAt < kZip64EndSize ||
          !readAt(*f, recordAt, kZip64EndSize, bytes) || plat::ByteReader(bytes.data(), 4).u32() != kZip64EndSignature)
        return failed(why, "no zip64 end record at byte " + std::to_string(recordAt) + ", where its locator points");
      const Record record(plat::ByteReader(bytes.data(), kZip64EndSize, static_cast<size_t>(recordAt)), kZip64End);
      d.zip64 = true;
      d.recorded = record["entries"];
      d.offset = record["directory offset"];
      directorySize = record["directory size"];
      directoryEnd = recordAt;
      onDisk = record["entries on the disk"];
    }
  }
  if (onDisk != d.recorded)
    return failed(why, "its end record counts " + std::to_string(onDisk) + " entries on its disk and " +
                           std::to_string(d.recorded) + " in all");
  // Bytes before the archive (a self-extracting one) put the directory that far past its offset.
  if (directorySize > directoryEnd || directoryEnd - directorySize < d.offset)
    return failed(why, "its central directory of " + std::to_string(directorySize) + " bytes at byte " +
                           std::to_string(d.offset) + " does not lie before its end record");
  const std::optional<uint64_t> walked = walkHeaders(*f, directoryEnd - directorySize, directoryEnd, why);
  if (!walked) return std::nullopt;
  d.walked = *walked;
  return d;
}

bool ZipCountAgrees(const ZIP_DIRECTORY& directory) {
  return directory.walked == directory.recorded ||
         (!directory.zip64 && directory.recorded == kCountTop && directory.walked > kCountTop);
}

}  // namespace updater
