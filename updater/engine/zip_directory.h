// An archive's central directory, found from its end record (and the zip64 end record where the
// archive has one) and walked header by header: the entries the archive really holds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace updater {

struct ZIP_DIRECTORY {
  uint64_t recorded = 0;  // the end record's count, the zip64 end record's where there is one
  uint64_t offset = 0;    // where the records say the directory starts
  uint64_t walked = 0;    // the headers the directory holds
  bool zip64 = false;
};

// The directory of the archive at `zipPath` (a game path). nullopt with `why` set when there is
// no end record, a zip64 locator points at no zip64 end record, or the directory does not lie
// whole before its end record or is not filled exactly by its headers.
std::optional<ZIP_DIRECTORY> ReadZipDirectory(const std::string& zipPath, std::string& why);

// Whether the recorded count stands for the walked headers: the same number or, in an archive
// without a zip64 end record, the 16-bit count at its top (65,535) for that many or more, as
// writers leave it that never write zip64.
bool ZipCountAgrees(const ZIP_DIRECTORY& directory);

}  // namespace updater
