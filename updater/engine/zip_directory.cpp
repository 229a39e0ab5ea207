// The end records read field by field from the archive's tail, and the directory walked a block at
// a time (a directory of 100,000 entries is some 6 MB).
#include "updater/engine/zip_directory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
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
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint64_t kCountTop = 0xFFFF;
constexpr size_t kCommentMax = 0xFFFF;
constexpr size_t kBlock = size_t(1) << 20;
constexpr uint16_t kZip64Tag = 0x0001;
constexpr uint64_t kTop32 = 0xFFFFFFFF;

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

constexpr plat::FieldSpec kLocal[] = {
    {"local signature", 0, 4}, {"local version", 4, 2},      {"local flags", 6, 2},         {"local method", 8, 2},
    {"local time", 10, 2},     {"local date", 12, 2},        {"local crc", 14, 4},          {"local packed", 18, 4},
    {"local size", 22, 4},     {"local name length", 26, 2}, {"local extra length", 28, 2},
};
static_assert(plat::checkLayout(kLocal, ZIP_LOCAL_HEADER_SIZE));

template <size_t N>
constexpr bool plainWidths(const plat::FieldSpec (&fields)[N]) {
  for (const plat::FieldSpec& f : fields)
    if (f.width != 2 && f.width != 4 && f.width != 8) return false;
  return true;
}
static_assert(plainWidths(kEndRecord) && plainWidths(kLocator) && plainWidths(kZip64End) && plainWidths(kHeader) &&
              plainWidths(kLocal));

// A field's place in its table, found as the code is compiled.
template <size_t N>
consteval size_t field(const plat::FieldSpec (&fields)[N], std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (name == fields[i].name) return i;
  throw "no such field";
}

// A record's fields in table order: its bytes taken whole from the reader, each field little-endian
// at its offset with its width (the tables are contiguous, see checkLayout).
template <size_t N>
class Record {
 public:
  Record(plat::ByteReader r, const plat::FieldSpec (&fields)[N]) {
    const std::span<const uint8_t> bytes = r.bytes(fields[N - 1].offset + fields[N - 1].width, fields[0].name);
    for (size_t i = 0; i < N; ++i) {
      uint64_t v = 0;
      for (size_t k = fields[i].width; k-- > 0;) v = v << 8 | bytes[fields[i].offset + k];
      values_[i] = v;
    }
  }
  uint64_t operator[](size_t at) const { return values_[at]; }

 private:
  std::array<uint64_t, N> values_{};
};

// The fields a header of the directory is read for.
constexpr size_t kSignature = field(kHeader, "header signature"), kMadeBy = field(kHeader, "made by"),
                 kFlags = field(kHeader, "flags"), kMethod = field(kHeader, "method"), kTime = field(kHeader, "time"),
                 kDate = field(kHeader, "date"), kCrc = field(kHeader, "crc"),
                 kPacked = field(kHeader, "compressed size"), kSize = field(kHeader, "size"),
                 kNameLength = field(kHeader, "name length"), kExtraLength = field(kHeader, "extra length"),
                 kCommentLength = field(kHeader, "comment length"), kExternal = field(kHeader, "external attributes"),
                 kLocalHeader = field(kHeader, "local header offset");

// A 32-bit size or place at its top stands for the zip64 extra field's value, which holds those
// at their top in this order: the size, the packed size, the local header's place.
void takeZip64(plat::ByteReader extra, ZIP_ENTRY& e) {
  while (extra.remaining() >= 4) {
    const uint16_t tag = extra.u16("extra tag");
    plat::ByteReader data = extra.sub(extra.u16("extra length"), "extra data");
    if (tag != kZip64Tag) continue;
    for (uint64_t* v : {&e.size, &e.packed, &e.header})
      if (*v == kTop32) *v = data.u64("zip64 value");
    return;
  }
}

bool readAt(plat::File& f, uint64_t at, size_t n, std::vector<uint8_t>& out) {
  out.resize(n);
  return f.seek(static_cast<int64_t>(at), SEEK_SET) && f.read(out.data(), n) == n;
}

std::optional<ZIP_DIRECTORY> failed(std::string& why, std::string text) {
  why = std::move(text);
  return std::nullopt;
}

// The headers from `start` to `end`, each whole, the last ending at `end`; with `entries`, each
// header's entry (its local header `shift` bytes on from where it says).
std::optional<uint64_t> walkHeaders(plat::File& f, uint64_t start, uint64_t end, uint64_t shift,
                                    std::vector<ZIP_ENTRY>* entries, std::string& why) {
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
    if (header[kSignature] != kHeaderSignature) {
      why = "no entry header at byte " + std::to_string(at) + " of the central directory";
      return std::nullopt;
    }
    const uint64_t nameLength = header[kNameLength], extraLength = header[kExtraLength];
    const uint64_t length = kHeaderSize + nameLength + extraLength + header[kCommentLength];
    if (entries) {
      // The name and extra field lie within the directory, and whole in the block read from here.
      if (end - at < kHeaderSize + nameLength + extraLength) {
        why = "the central directory's entry " + std::to_string(count) + " runs past its end";
        return std::nullopt;
      }
      if (at + kHeaderSize + nameLength + extraLength > blockAt + block.size()) {
        if (!readAt(f, at, static_cast<size_t>(std::min<uint64_t>(kBlock, end - at)), block)) {
          why = "cannot read the central directory";
          return std::nullopt;
        }
        blockAt = at;
      }
      plat::ByteReader rest(block.data() + (at - blockAt) + kHeaderSize, static_cast<size_t>(nameLength + extraLength),
                            static_cast<size_t>(at + kHeaderSize));
      ZIP_ENTRY& e = entries->emplace_back();
      const std::span<const uint8_t> name = rest.bytes(static_cast<size_t>(nameLength), "name");
      e.name.assign(name.begin(), name.end());
      e.madeBy = static_cast<uint16_t>(header[kMadeBy]);
      e.flags = static_cast<uint16_t>(header[kFlags]);
      e.method = static_cast<uint16_t>(header[kMethod]);
      e.time = static_cast<uint16_t>(header[kTime]);
      e.date = static_cast<uint16_t>(header[kDate]);
      e.crc = static_cast<uint32_t>(header[kCrc]);
      e.external = static_cast<uint32_t>(header[kExternal]);
      e.packed = header[kPacked];
      e.size = header[kSize];
      e.header = header[kLocalHeader];
      try {
        takeZip64(rest.sub(static_cast<size_t>(extraLength), "extra field"), e);
      } catch (const plat::MalformedInput& bad) {
        why = "the central directory's entry " + std::to_string(count) + " has a damaged " + bad.field();
        return std::nullopt;
      }
      // Past the file's end it is read as nothing; the sum only may not wrap.
      e.header = e.header > UINT64_MAX - shift ? UINT64_MAX : e.header + shift;
    }
    at += length;
    ++count;
  }
  return count;
}

}  // namespace

std::optional<ZIP_DIRECTORY> ReadZipDirectory(const std::string& zipPath, std::string& why, bool withEntries) {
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
  d.recorded = end[field(kEndRecord, "entries")];
  d.offset = end[field(kEndRecord, "directory offset")];
  uint64_t directorySize = end[field(kEndRecord, "directory size")];
  uint64_t directoryEnd = endAt;
  uint64_t onDisk = end[field(kEndRecord, "entries on the disk")];
  // A zip64 end record, where the archive has one, is named by the locator right before the end
  // record and holds the counts and places that did not fit there.
  std::vector<uint8_t> bytes;
  if (endAt >= kLocatorSize && readAt(*f, endAt - kLocatorSize, kLocatorSize, bytes)) {
    const Record locator(plat::ByteReader(bytes.data(), kLocatorSize, static_cast<size_t>(endAt - kLocatorSize)),
                         kLocator);
    if (locator[field(kLocator, "locator signature")] == kLocatorSignature) {
      const uint64_t recordAt = locator[field(kLocator, "zip64 record offset")];
      if (recordAt > endAt - kLocatorSize || endAt - kLocatorSize - recordAt < kZip64EndSize ||
          !readAt(*f, recordAt, kZip64EndSize, bytes) || plat::ByteReader(bytes.data(), 4).u32() != kZip64EndSignature)
        return failed(why, "no zip64 end record at byte " + std::to_string(recordAt) + ", where its locator points");
      const Record record(plat::ByteReader(bytes.data(), kZip64EndSize, static_cast<size_t>(recordAt)), kZip64End);
      d.zip64 = true;
      d.recorded = record[field(kZip64End, "entries")];
      d.offset = record[field(kZip64End, "directory offset")];
      directorySize = record[field(kZip64End, "directory size")];
      directoryEnd = recordAt;
      onDisk = record[field(kZip64End, "entries on the disk")];
    }
  }
  if (onDisk != d.recorded)
    return failed(why, "its end record counts " + std::to_string(onDisk) + " entries on its disk and " +
                           std::to_string(d.recorded) + " in all");
  // Bytes before the archive (a self-extracting one) put the directory that far past its offset.
  if (directorySize > directoryEnd || directoryEnd - directorySize < d.offset)
    return failed(why, "its central directory of " + std::to_string(directorySize) + " bytes at byte " +
                           std::to_string(d.offset) + " does not lie before its end record");
  const uint64_t start = directoryEnd - directorySize;
  if (withEntries) d.entries.reserve(static_cast<size_t>(std::min<uint64_t>(directorySize / kHeaderSize, 1u << 20)));
  const std::optional<uint64_t> walked = walkHeaders(*f, start, directoryEnd, start - d.offset,
                                                     withEntries ? &d.entries : nullptr, why);
  if (!walked) return std::nullopt;
  d.walked = *walked;
  return d;
}

std::optional<uint64_t> ZipDataStart(std::span<const uint8_t> localHeader, const ZIP_ENTRY& e, std::string& why) {
  if (localHeader.size() < ZIP_LOCAL_HEADER_SIZE)
    return failed(why, "its local header runs past the archive's end"), std::nullopt;
  const Record local(plat::ByteReader(localHeader.data(), ZIP_LOCAL_HEADER_SIZE, static_cast<size_t>(e.header)),
                     kLocal);
  if (local[field(kLocal, "local signature")] != kLocalSignature)
    return failed(why, "no local header at byte " + std::to_string(e.header)), std::nullopt;
  if (local[field(kLocal, "local method")] != e.method || local[field(kLocal, "local name length")] != e.name.size())
    return failed(why, "its local header disagrees with its header in the directory"), std::nullopt;
  return e.header + ZIP_LOCAL_HEADER_SIZE + local[field(kLocal, "local name length")] +
         local[field(kLocal, "local extra length")];
}

bool ZipCountAgrees(const ZIP_DIRECTORY& directory) {
  return directory.walked == directory.recorded ||
         (!directory.zip64 && directory.recorded == kCountTop && directory.walked > kCountTop);
}

}  // namespace updater
