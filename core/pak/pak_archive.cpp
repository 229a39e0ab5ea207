// The archive index: open, close, the current archive and the entry look-up.
#include <algorithm>

#include "core/log/log.h"
#include "core/pak/pak_internal.h"
#include "core/reset/module_resets.h"
#include "plat/bytes.h"
#include "plat/platform.h"

namespace {

// Holds every live archive, the current one and the decode counters; archives are listed here
// without being owned.
PakState g_state;

constexpr plat::FieldSpec kHeadLayout[] = {
    {"magic", 0, 4}, {"id", 4, 4}, {"version", 8, 4}, {"unused", 12, 4}, {"count", 16, 4}};
static_assert(plat::checkLayout(kHeadLayout, PAK_HEAD_SIZE));
constexpr plat::FieldSpec kEntryLayout[] = {{"hash", 0, 4}, {"offset", 4, 4}, {"size", 8, 4}};
static_assert(plat::checkLayout(kEntryLayout, PAK_ENTRY_SIZE));

// Only archives still listed in g_state count, so a pointer already released is ignored by close
// and set-current rather than used.
bool is_live(const PAK_ARCHIVE* archive) {
  const auto& all = g_state.archives;
  return std::find(all.begin(), all.end(), archive) != all.end();
}

}  // namespace

PakState& pak_state() { return g_state; }

PAK_ARCHIVE* pak_open_archive(const char* path) {
  if (!path) return nullptr;
  std::unique_ptr<plat::File> f = plat::get().files().open(path, "rb");
  if (!f) return nullptr;
  auto archive = std::make_unique<PAK_ARCHIVE>();
  archive->path = path;
  archive->bytes = f->mapRead();
  // An empty mapping is treated as no mapping, so the bytes are read into copy and viewed from
  // there.
  if (archive->bytes.empty()) {
    // No mapping (an empty file, or a file that cannot be mapped): its bytes are read once.
    const int64_t size = f->size();
    if (size > 0) {
      archive->copy.resize(static_cast<size_t>(size));
      // copy is shrunk to what was actually read, so a short read leaves a shorter archive and
      // never unread bytes.
      archive->copy.resize(f->read(archive->copy.data(), archive->copy.size()));
    }
    archive->bytes = archive->copy;
  }
  archive->file = std::move(f);
  uint8_t head[PAK_HEAD_SIZE];
  // A file shorter than the header fails here; archive is still a unique_ptr, so every early
  // return frees it.
  if (!pak_read_at(*archive, 0, head, sizeof head)) {
    sys_log_printf(1, "read head error of file %s", path);
    return nullptr;
  }
  plat::ByteReader r(head, sizeof head);
  const auto magic = r.bytes(4, "magic");
  const auto id = r.bytes(4, "id");
  const uint32_t version = r.u32("version");
  r.skip(4, "unused");
  const uint32_t count = r.u32("count");
  // Only the first four bytes of each literal are compared, never its terminating zero.
  if (!std::equal(magic.begin(), magic.end(), "VORN")) {
    sys_log_printf(1, "error copyright of file %s", path);
    return nullptr;
  }
  if (!std::equal(id.begin(), id.end(), "PAK ")) {
    sys_log_printf(1, "error file id of file %s", path);
    return nullptr;
  }
  if (version != PAK_VERSION) {
    sys_log_printf(1, "error file version %s", path);
    return nullptr;
  }
  // The entry count is trusted by nothing: the table must lie inside the file.
  std::vector<uint8_t> table;
  // Computed in 64 bits, so even the largest 32-bit count cannot wrap. The head read above proved
  // the archive is at least PAK_HEAD_SIZE long, so the subtraction below cannot underflow.
  const uint64_t table_size = uint64_t{count} * PAK_ENTRY_SIZE;
  if (table_size > archive->bytes.size() - PAK_HEAD_SIZE ||
      (table.resize(table_size), !pak_read_at(*archive, PAK_HEAD_SIZE, table.data(), table.size()))) {
    sys_log_printf(1, "error entry table of file %s", path);
    return nullptr;
  }
  // Entries stay in file order; pak_find_entry's binary search expects them stored in ascending
  // hash order.
  archive->entries.resize(count);
  plat::ByteReader er(table.data(), table.size(), PAK_HEAD_SIZE);
  for (PakEntry& e : archive->entries) {
    e.hash = er.u32("hash");
    e.offset = er.u32("offset");
    e.size = er.u32("size");
  }
  pak_cache_create();
  g_state.archives.push_back(archive.get());
  // A new archive becomes current, and the earlier current one stays live until it is closed.
  g_state.current = archive.get();
  // The caller takes the pointer; the archive is deleted only through close, release or reset.
  return archive.release();
}

void pak_release_archive(PAK_ARCHIVE* archive) {
  auto& all = g_state.archives;
  all.erase(std::remove(all.begin(), all.end(), archive), all.end());
  if (g_state.current == archive) g_state.current = nullptr;
  delete archive;
  // The shared cache is freed only when no archive is current and no open entry holds a slot.
  if (!g_state.current && !pak_cache_has_owner()) pak_cache_destroy();
}

void pak_close_archive(PAK_ARCHIVE* archive) {
  // An unknown, null or already closed archive is left alone, so closing twice does nothing.
  if (!archive || !is_live(archive) || archive->closed) return;
  if (g_state.current == archive) {
    g_state.current = nullptr;
    if (!pak_cache_has_owner()) pak_cache_destroy();
  }
  // A closed archive can no longer become current; it lingers only for its open entries.
  archive->closed = true;
  // Entries still open keep reading through the archive's file until they close.
  if (archive->open_entries == 0) pak_release_archive(archive);
}

void pak_set_current_archive(PAK_ARCHIVE* archive) {
  if (archive && (!is_live(archive) || archive->closed)) return;
  g_state.current = archive;
}

PAK_ARCHIVE* pak_current_archive() { return g_state.current; }

long pak_find_entry(const PAK_ARCHIVE* archive, uint32_t hash) {
  // Signed indices: with no entries, high = -1 and the loop never runs.
  long low = 0;
  long high = static_cast<long>(archive->entries.size()) - 1;
  while (low <= high) {
    // The midpoint is taken from low so that low + high cannot overflow.
    const long middle = low + (high - low) / 2;
    const uint32_t h = archive->entries[static_cast<size_t>(middle)].hash;
    if (h == hash) return middle;
    if (hash > h) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

PakDecodeStats pak_decode_stats() { return g_state.stats; }

// Deletes every listed archive, whether or not it has open entries, then clears the current
// archive, the counters and the cache.
void pak_reset() {
  while (!g_state.archives.empty()) {
    PAK_ARCHIVE* a = g_state.archives.back();
    g_state.archives.pop_back();
    delete a;
  }
  g_state.current = nullptr;
  g_state.stats = {};
  pak_cache_destroy();
}

MODULE_RESET("PAK", pak_reset);
