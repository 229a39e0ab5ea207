// Loading the item and scene tables through the file-system interface, read-only. The whole
// file is read and walked with the bounded reader, so a damaged file never reads past its end.
#include "items/common/item_bin.h"

#include <cstring>
#include <vector>

#include "base/items/item_def.h"
#include "core/grow_array.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/interface/filesystem_binding.h"
#include "plat/cp936.h"

namespace {

GrowArray<SCENE_NAME_RECORD> g_scenes;
MODULE_RESET("scene names", [] { g_scenes.free(); });

// The file's bytes, or false when it does not open.
bool read_whole(const char* path, std::vector<uint8_t>* out) {
  plat::IVFileSystem* fs = filesystem_interface();
  if (!fs || !path) return false;
  plat::VFile* f = fs->open(path, "rb+", nullptr);
  if (!f) return false;
  out->resize(fs->size(f));
  out->resize(out->empty() ? 0 : fs->read(out->data(), static_cast<uint32_t>(out->size()), f));
  fs->close(f);
  return true;
}

// Calls take(reader) for each complete record the count promises and the file holds; false when
// the file does not open.
template <class Take>
bool load_records(const char* path, size_t record_size, Take take) {
  std::vector<uint8_t> file;
  if (!read_whole(path, &file)) return false;
  plat::ByteReader r(file.data(), file.size());
  int32_t count = 0;
  try {
    r.seek(ITEM_TABLE_HEADER_SIZE, "header");
    count = r.i32("count");
  } catch (const plat::MalformedInput&) {
    sys_log_printf(1, "%s: no record count (%zu bytes)", path, file.size());
    return true;
  }
  if (count <= 0) return true;
  const size_t held = r.remaining() / record_size;
  if (static_cast<size_t>(count) > held)
    sys_log_printf(1, "%s: %d records counted, %zu complete in the file", path, count, held);
  const size_t n = std::min(static_cast<size_t>(count), held);
  for (size_t i = 0; i < n; ++i) {
    plat::ByteReader rec = r.sub(record_size, "record");
    take(rec);
  }
  return true;
}

}  // namespace

void item_load_item_bin(const char* path) {
  load_records(path, ITEM_DEF_SIZE, [](plat::ByteReader& r) {
    ITEM_DEF def;
    r.copy(def.bytes, ITEM_HEAD_SIZE, "head");
    r.copy(def.bytes + ITEM_HEAD_SIZE, ITEM_BODY_SIZE, "body");
    item_defs_append(def);
  });
}

int scene_load_scene_bin(const char* path) {
  g_scenes.count = 0;
  const bool opened = load_records(path, SCENE_NAME_RECORD_SIZE, [](plat::ByteReader& r) {
    SCENE_NAME_RECORD rec;
    rec.id = r.u32(SCENE_NAME_FIELDS[0].name);
    r.copy(rec.name, SCENE_NAME_SIZE, SCENE_NAME_FIELDS[1].name);
    g_scenes.append(rec);
  });
  return opened ? 0 : -1;
}

const SCENE_NAME_RECORD* scene_names() { return g_scenes.data; }
int32_t scene_name_count() { return g_scenes.count; }

std::string_view scene_name_text(const SCENE_NAME_RECORD& record) {
  const void* nul = std::memchr(record.name, 0, SCENE_NAME_SIZE);
  const std::string_view text(record.name,
                              nul ? static_cast<size_t>(static_cast<const char*>(nul) - record.name) : SCENE_NAME_SIZE);
  return text.substr(0, plat::cp936::wholeLength(text, text.size()));
}
