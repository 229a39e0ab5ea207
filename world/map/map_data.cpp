/*
 * Holds the loaded map record and the map scene's bitmaps, together with two partial clears and a
 * module reset that frees the bitmaps and rebuilds the record.
 */
#include "world/map/map_data.h"

#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/mda/mda.h"

MAP_RECORD map_record = {};
BITMAP16* map_layers[MAP_LAYERS] = {};
BITMAP16* map_control_bitmap = nullptr;
int32_t map_point_handle = -1;

void map_pages_clear_edges() {
  for (MAP_PAGE_SLOT& s : map_record.pages) {
    s.left = s.top = s.right = s.bottom = MAP_PAGE_UNUSED;
  }
}

void map_control_free() {
  map_record.display = MAP_DISPLAY{16, 8, 600, 0};
  std::vector<MAP_IMAGE>().swap(map_record.images);
  std::vector<uint16_t>().swap(map_record.cells);
  std::vector<MAP_REGION>().swap(map_record.regions);
  for (MAP_OBJECT& o : map_record.objects) {
    // A look other than -1 is a media handle, so it is released before the objects vector is
    // dropped.
    if (o.look != -1) mda_object_release(&o.look);
  }
  std::vector<MAP_OBJECT>().swap(map_record.objects);
}

// Bitmaps go with the process state; media handles with the media table's own reset.
MODULE_RESET("map data", [] {
  for (BITMAP16*& b : map_layers) bitmap16_free(&b);
  bitmap16_free(&map_control_bitmap);
  for (MAP_PAGE_SLOT& s : map_record.pages) bitmap16_free(&s.bitmap);
  map_point_handle = -1;
  map_record = MAP_RECORD{};
  // The record is replaced whole, so every slot's edges are set back to the unused value
  // afterwards.
  map_pages_clear_edges();
});
