// The record a commit keeps in a staging folder while it moves files, so that the next run can put
// back what a run killed half way moved: which staged file goes over which target, where the file
// it replaces waits, and how to know the staged file wherever it is. Read and written field by
// field; names are game paths relative to the folder the record's staging folder stands in.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plat/bytes.h"
#include "plat/files.h"

namespace updater {

// The record, in the staging folder of the archive's own folder from before the first move until
// the last: written whole under the temporary name, then moved to its own, so that a record under
// COMMIT_RECORD_NAME is complete and one under the temporary name means no move began.
constexpr std::string_view COMMIT_RECORD_NAME = ".commit";
constexpr std::string_view COMMIT_RECORD_TEMP = ".commit-new";
// In each other staging folder the commit moves files from: where its record is.
constexpr std::string_view COMMIT_POINTER_NAME = ".commit-at";

struct COMMIT_ENTRY {
  std::string staged;  // the staged file: "<folders>/.unzip-<hex>/<digits>"
  std::string aside;   // where the replaced file goes when the two cannot swap; "" for a new target
  std::string target;
  uint64_t inode = 0;  // the staged file's
};

// The record's bytes made entry by entry, for as many entries as the head counts.
class CCommitRecordWriter {
 public:
  explicit CCommitRecordWriter(uint64_t entries);
  void Add(std::string_view staged, std::string_view aside, std::string_view target, uint64_t inode);
  std::vector<uint8_t> Finish();

 private:
  plat::ByteWriter w_;
};

std::vector<uint8_t> EncodeCommitRecord(const std::vector<COMMIT_ENTRY>& entries);
// The entries, or nullopt with `why` set when the bytes are not a whole record or name anything
// but staged files in staging folders and safe targets.
std::optional<std::vector<COMMIT_ENTRY>> ParseCommitRecord(std::span<const uint8_t> bytes, std::string& why);

// The pointer: the record's staging folder, found `levels` folders above the folder holding the
// pointer's staging folder.
struct COMMIT_POINTER {
  uint32_t levels = 0;
  std::string recordFolder;  // a staging folder's name
};

std::vector<uint8_t> EncodeCommitPointer(const COMMIT_POINTER& pointer);
std::optional<COMMIT_POINTER> ParseCommitPointer(std::span<const uint8_t> bytes, std::string& why);

// A file of ours read whole, up to `max` bytes; nullopt when it cannot be opened or is larger.
std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path, uint64_t max);
// Created where nothing is, in a folder held open, and written whole; false (and nothing left)
// otherwise.
bool WriteOwnFile(plat::Folder& in, std::string_view name, std::span<const uint8_t> bytes);

}  // namespace updater
