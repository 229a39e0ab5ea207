// An archive's central directory, found from its end record (and the zip64 end record where the
// archive has one) and walked header by header: the entries the archive really holds.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace updater {

// An entry as its header in the directory describes it: what unpacking it takes but its bytes.
struct ZIP_ENTRY {
  std::string name;  // the stored name's bytes
  uint16_t madeBy = 0, flags = 0, method = 0, time = 0, date = 0;
  uint32_t crc = 0, external = 0;
  uint64_t packed = 0, size = 0;  // its bytes in the archive, and inflated
  uint64_t header = 0;            // where its local header starts in the file
};

struct ZIP_DIRECTORY {
  uint64_t recorded = 0;  // the end record's count, the zip64 end record's where there is one
  uint64_t offset = 0;    // where the records say the directory starts
  uint64_t walked = 0;    // the headers the directory holds
  bool zip64 = false;
  std::vector<ZIP_ENTRY> entries;  // each header's, in the directory's order, when asked for
};

// The directory of the archive at `zipPath` (a game path), with its entries when `withEntries`.
// nullopt with `why` set when there is no end record, a zip64 locator points at no zip64 end
// record, or the directory does not lie whole before its end record or is not filled exactly by
// its headers. Sizes and places too large for a header come from its zip64 extra field; bytes
// before the archive (a self-extracting one) move every local header as far as the directory.
std::optional<ZIP_DIRECTORY> ReadZipDirectory(const std::string& zipPath, std::string& why, bool withEntries = false);

// An entry's local header, right before its data: its fixed part, then its name and extra field.
constexpr size_t ZIP_LOCAL_HEADER_SIZE = 30;

// Where the entry's data begins, from the fixed part of its local header (read at e.header);
// nullopt with `why` set when the bytes are no local header or disagree with the directory's
// header (another method or name length).
std::optional<uint64_t> ZipDataStart(std::span<const uint8_t> localHeader, const ZIP_ENTRY& e, std::string& why);

// Whether the recorded count stands for the walked headers: the same number or, in an archive
// without a zip64 end record, the 16-bit count at its top (65,535) for that many or more, as
// writers leave it that never write zip64.
bool ZipCountAgrees(const ZIP_DIRECTORY& directory);

}  // namespace updater
