/*
 * Builds the 400 x 300 small-map picture for the loaded map. It first closes the map windows and
 * their click and walk targets, then sets the scale factors from the map size. It then picks the
 * picture file whose index range holds the scene's small-map index, and decodes that file's frame
 * into a 16-bit bitmap. Files that are missing or unreadable leave the fill colour.
 */
#include "world/map/small_map.h"

#include <cstdlib>

#include "base/state/area_map_state.h"
#include "base/state/map_record.h"
#include "base/windows/window_contract.h"
#include "core/log/log.h"
#include "core/pak/pak.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/jpg/jpg_load.h"
#include "graphics/mda/mda.h"
#include "world/map/map_data.h"

SMALL_MAP small_map = {};

namespace {

constexpr uint16_t kSmallMapFill = 0;

// The small-map picture files and the indexes each holds.
struct PictureFile {
  const char* path;
  int32_t first, last;
};
// The ranges are consecutive, so each index from 0 to 51 falls in exactly one file, at frame index
// - first.
constexpr PictureFile kFiles[] = {
    {"system\\smallmap.mda", 0, 19},
    {"system\\smallmap02.mda", 20, 35},
    {"system\\smallmap03.mda", 36, 51},
};

void close_map_windows() {
  for (WindowKind kind : {WindowKind::AreaMap, WindowKind::NpcList, WindowKind::WorldMap})
    window_close_kind(kind, WindowCloseBy::Own);
  area_map_click_x = area_map_click_y = -1;
  area_map_walk_x = area_map_walk_y = -1;
}

void decode_picture(const char* path, int32_t frame) {
  // A map without its picture file keeps the fill quietly.
  PAK_FILE* file = pak_fopen(path, "rb");
  if (!file) return;
  pak_fclose(file);
  uint8_t* jpeg = nullptr;
  uint32_t size = 0;
  // The frame buffer is freed on failure too.
  if (mda_read_frame_sized(path, frame, &jpeg, &size) != 0) {
    mda_frame_buffer_free(&jpeg);
    return;
  }
  uint8_t* rgb = nullptr;
  size_t rgb_size = 0;
  if (jpeg_decode(jpeg, size, 0, 0, SMALL_MAP_WIDTH, SMALL_MAP_HEIGHT, &rgb, &rgb_size) == 0) {
    convert_rgb24_rows(rgb, small_map.bitmap, SMALL_MAP_WIDTH, SMALL_MAP_HEIGHT);
  } else {
    sys_log_printf(1, "%s file decode error", map_record.path);
  }
  std::free(rgb);
  mda_frame_buffer_free(&jpeg);
}

}  // namespace

void map_build_small_map() {
  close_map_windows();
  const float width = static_cast<float>(map_record.display.map_width);
  const float height = static_cast<float>(map_record.map_height);
  // Example: a 4000 x 3000 map gives sx = sy = 0.1 and px = 4000 * 0.0025 = 10, py = 3000 / 300 =
  // 10.
  small_map.sx = static_cast<float>(SMALL_MAP_WIDTH) / width;
  small_map.sy = static_cast<float>(SMALL_MAP_HEIGHT) / height;
  small_map.px = width * 0.0025f;
  small_map.py = height * 0.0033333334f;
  if (!small_map.bitmap) small_map.bitmap = bitmap16_create(SMALL_MAP_WIDTH, SMALL_MAP_HEIGHT);
  if (!small_map.bitmap) return;
  bitmap16_fill(small_map.bitmap, kSmallMapFill);
  // An index in no range leaves file_index -1 and the blank picture.
  small_map.file_index = -1;
  const int32_t index = map_state.values[0];
  for (const PictureFile& f : kFiles) {
    if (index < f.first || index > f.last) continue;
    small_map.from_first_file = f.first == 0 ? 1 : 0;
    // The file's position in kFiles: 0, 1 or 2.
    small_map.file_index = static_cast<int8_t>(&f - kFiles);
    decode_picture(f.path, index - f.first);
    return;
  }
}

MODULE_RESET("small map", [] {
  bitmap16_free(&small_map.bitmap);
  small_map = SMALL_MAP{};
  small_map.file_index = -1;
});
