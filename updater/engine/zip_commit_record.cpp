// The commit's record and pointer: their bytes, their checks, and their files.
#include "updater/engine/zip_commit_record.h"

#include <memory>

#include "plat/platform.h"
#include "updater/engine/safe_path.h"
#include "updater/engine/zip_staging.h"

namespace updater {

namespace {

// "VCR1" and "VCRE" as little-endian words: the record's first and last four bytes.
constexpr uint32_t kRecordMagic = 0x31524356;
// The word Finish writes after the last entry. ParseCommitRecord refuses a record that does not
// end with it, or that has bytes after it.
constexpr uint32_t kRecordEnd = 0x45524356;
// The longest name readName takes. A larger length throws before any bytes are taken, so a damaged
// length cannot ask for a huge string.
constexpr uint32_t kNameMax = 65536;
// ParseCommitPointer refuses a pointer that counts more levels than this.
constexpr uint32_t kLevelsMax = 4096;

// The record's first 12 bytes: the magic word, then how many entries follow.
struct RECORD_HEAD {
  uint32_t magic = kRecordMagic;
  uint64_t entries = 0;
};
constexpr plat::FieldSpec RECORD_HEAD_FIELDS[] = {{"magic", 0, 4}, {"entries", 4, 8}};
constexpr size_t RECORD_HEAD_SIZE = 12;
static_assert(plat::checkLayout(RECORD_HEAD_FIELDS, RECORD_HEAD_SIZE));
constexpr auto RECORD_HEAD_WALK = [](auto& r, auto& v) {
  v.u32(r.magic);
  v.u64(r.entries);
};
static_assert(plat::walkMatchesLayout<RECORD_HEAD>(RECORD_HEAD_FIELDS, RECORD_HEAD_WALK));

// Each entry: this head, then its three names.
struct ENTRY_HEAD {
  uint64_t inode = 0;
  uint32_t stagedLength = 0;
  uint32_t asideLength = 0;
  uint32_t targetLength = 0;
};
constexpr plat::FieldSpec ENTRY_HEAD_FIELDS[] = {
    {"inode", 0, 8}, {"staged length", 8, 4}, {"aside length", 12, 4}, {"target length", 16, 4}};
// 8 + 4 + 4 + 4 bytes. An entry is this head followed by its staged, aside and target names, with
// no separators, each as long as its length field says.
constexpr size_t ENTRY_HEAD_SIZE = 20;
static_assert(plat::checkLayout(ENTRY_HEAD_FIELDS, ENTRY_HEAD_SIZE));
constexpr auto ENTRY_HEAD_WALK = [](auto& r, auto& v) {
  v.u64(r.inode);
  v.u32(r.stagedLength);
  v.u32(r.asideLength);
  v.u32(r.targetLength);
};
static_assert(plat::walkMatchesLayout<ENTRY_HEAD>(ENTRY_HEAD_FIELDS, ENTRY_HEAD_WALK));

// Room for a staging folder's name: the prefix and 16 characters after it. The field has a fixed
// width, so a pointer is always POINTER_SIZE bytes.
constexpr size_t kFolderNameSize = STAGING_PREFIX.size() + 16;
struct POINTER_RECORD {
  uint32_t levels = 0;
  char recordFolder[kFolderNameSize] = {};
};
constexpr plat::FieldSpec POINTER_FIELDS[] = {{"levels", 0, 4}, {"record folder", 4, kFolderNameSize}};
constexpr size_t POINTER_SIZE = 4 + kFolderNameSize;
static_assert(plat::checkLayout(POINTER_FIELDS, POINTER_SIZE));
constexpr auto POINTER_WALK = [](auto& r, auto& v) {
  v.u32(r.levels);
  v.bytes(r.recordFolder, kFolderNameSize);
};
static_assert(plat::walkMatchesLayout<POINTER_RECORD>(POINTER_FIELDS, POINTER_WALK));

// The length is checked first; a name the remaining bytes cannot hold ends ParseCommitRecord as
// "cut short" at the field named here.
std::string readName(plat::ByteReader& r, uint32_t length, const char* field) {
  if (length > kNameMax) throw plat::MalformedInput(field, r.offset(), length, kNameMax);
  const std::span<const uint8_t> bytes = r.bytes(length, field);
  return std::string(bytes.begin(), bytes.end());
}

// A name counts only when SafeRelativePath leaves it exactly as it is. A name it would rewrite is
// refused, not used in its rewritten form.
bool isSafe(const std::string& name) { return SafeRelativePath(name) == name; }

// The folder a path ends in ("a/b/" of "a/b/c"), without its separator.
PathParts above(std::string_view path) { return SplitFolder(FolderAbove(path, false), false); }

// A staged file of some staging folder: "<folders>/.unzip-<hex>/<digits>/<digits>", or
// "<folders>/.unzip-<hex>/<digits>" as runs before the numbered folders staged them.
bool isStagedPath(const std::string& name) {
  // The last part must be a staged file's name. Its folder is either a staging folder (the older
  // form) or a numbered folder directly inside one.
  if (!isSafe(name) || !IsStagedFileName(SplitFolder(name, false).name)) return false;
  const PathParts folder = above(name);
  if (IsStagingFolderName(folder.name)) return true;
  return IsStagedFileName(folder.name) && IsStagingFolderName(above(folder.folder).name);
}

}  // namespace

// The head carries the count before any entry exists. Add must be called exactly that many times
// before Finish, because ParseCommitRecord reads exactly that many entries and then expects the
// end word.
CCommitRecordWriter::CCommitRecordWriter(uint64_t entries) {
  RECORD_HEAD head;
  head.entries = entries;
  plat::writeFields(w_, head, RECORD_HEAD_WALK);
}

void CCommitRecordWriter::Add(std::string_view staged, std::string_view aside, std::string_view target,
                              uint64_t inode) {
  ENTRY_HEAD h;
  h.inode = inode;
  h.stagedLength = static_cast<uint32_t>(staged.size());
  h.asideLength = static_cast<uint32_t>(aside.size());
  h.targetLength = static_cast<uint32_t>(target.size());
  plat::writeFields(w_, h, ENTRY_HEAD_WALK);
  w_.bytes(staged.data(), staged.size());
  w_.bytes(aside.data(), aside.size());
  w_.bytes(target.data(), target.size());
}

// The end word closes the record; take hands back the bytes written so far.
std::vector<uint8_t> CCommitRecordWriter::Finish() {
  w_.u32(kRecordEnd);
  return w_.take();
}

std::vector<uint8_t> EncodeCommitRecord(const std::vector<COMMIT_ENTRY>& entries) {
  CCommitRecordWriter w(entries.size());
  for (const COMMIT_ENTRY& e : entries) w.Add(e.staged, e.aside, e.target, e.inode);
  return w.Finish();
}

std::optional<std::vector<COMMIT_ENTRY>> ParseCommitRecord(std::span<const uint8_t> bytes, std::string& why) {
  try {
    plat::ByteReader r(bytes);
    RECORD_HEAD head;
    plat::readFields(r, RECORD_HEAD_FIELDS, head, RECORD_HEAD_WALK);
    // The comma expression sets `why` and returns nullopt in one statement, as the other refusals
    // below do.
    if (head.magic != kRecordMagic) return why = "not a commit record", std::nullopt;
    // Each entry takes its head and a staged name at least: a count the bytes cannot hold is a lie.
    if (head.entries > r.remaining() / (ENTRY_HEAD_SIZE + 1))
      return why = "it counts more entries than it holds", std::nullopt;
    // The check above bounds this allocation. For example, 210 remaining bytes allow at most 210 /
    // 21 = 10 entries.
    std::vector<COMMIT_ENTRY> entries(static_cast<size_t>(head.entries));
    for (COMMIT_ENTRY& e : entries) {
      ENTRY_HEAD h;
      plat::readFields(r, ENTRY_HEAD_FIELDS, h, ENTRY_HEAD_WALK);
      e.inode = h.inode;
      e.staged = readName(r, h.stagedLength, "staged");
      e.aside = readName(r, h.asideLength, "aside");
      e.target = readName(r, h.targetLength, "target");
      // Every staged name, and any aside name that is not empty, must be a staged file's path, and
      // every target must be safe. This way a sweep moves only files out of staging folders, onto
      // safe targets.
      if (!isStagedPath(e.staged) || (!e.aside.empty() && !isStagedPath(e.aside)) || !isSafe(e.target))
        return why = "an entry names " + e.target + " from " + e.staged + ", not ours to move", std::nullopt;
    }
    // The end word must come right after the last entry, with nothing after it.
    if (r.u32("end") != kRecordEnd || !r.empty()) return why = "its end is not where it counts", std::nullopt;
    return entries;
  } catch (const plat::MalformedInput& e) {
    // Any field read past the end of the bytes lands here, and the message names that field.
    why = std::string("cut short at ") + e.field();
    return std::nullopt;
  }
}

std::vector<uint8_t> EncodeCommitPointer(const COMMIT_POINTER& pointer) {
  POINTER_RECORD p;
  p.levels = pointer.levels;
  // At most kFolderNameSize characters are copied and no terminator is added. A shorter name
  // leaves the rest of the field as the zero bytes it started with.
  pointer.recordFolder.copy(p.recordFolder, kFolderNameSize);
  plat::ByteWriter w;
  plat::writeFields(w, p, POINTER_WALK);
  return w.take();
}

std::optional<COMMIT_POINTER> ParseCommitPointer(std::span<const uint8_t> bytes, std::string& why) {
  try {
    plat::ByteReader r(bytes);
    POINTER_RECORD p;
    plat::readFields(r, POINTER_FIELDS, p, POINTER_WALK);
    COMMIT_POINTER out;
    out.levels = p.levels;
    out.recordFolder.assign(p.recordFolder, kFolderNameSize);
    // Only exactly POINTER_SIZE bytes are taken as a pointer, with its levels in range and a
    // staging folder's name.
    if (!r.empty() || out.levels > kLevelsMax || !IsStagingFolderName(out.recordFolder))
      return why = "not a pointer to a commit record", std::nullopt;
    return out;
  } catch (const plat::MalformedInput& e) {
    why = std::string("cut short at ") + e.field();
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path, uint64_t max) {
  std::unique_ptr<plat::File> f = plat::get().files().open(path, "rb");
  if (!f) return std::nullopt;
  const int64_t size = f->size();
  // A negative size means the size is not known, and the file is refused like one that is too
  // large.
  if (size < 0 || static_cast<uint64_t>(size) > max) return std::nullopt;
  // One byte more than the size: a file that grew since is read to its end or refused.
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t n = f->read(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  if (got > static_cast<uint64_t>(size)) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

bool WriteOwnFile(plat::Folder& in, std::string_view name, std::span<const uint8_t> bytes) {
  std::unique_ptr<plat::File> f = in.create(name, 0666);
  if (!f) return false;
  // A failed flush counts as a failed write. The file is closed first, then removed, so no partial
  // record is left under its name.
  const bool ok = f->write(bytes.data(), bytes.size()) == bytes.size() && f->flush();
  f.reset();
  if (!ok) in.remove(name);
  return ok;
}

}  // namespace updater
