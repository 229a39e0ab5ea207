// The view follows the player: it moves all but one pixel of the way each frame, then jumps the
// last pixel, and loads the background pages its corners come to need.
#include <algorithm>
#include <cstdlib>

#include "graphics/img256/scene_view_origin.h"
#include "world/map/map_data.h"
#include "world/map/map_pages.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_draw.h"

namespace {

constexpr int32_t kViewW = 800, kViewH = 600;

int32_t clamp_to(int64_t v, int32_t extent, int32_t view) {
  const int64_t top = std::max<int64_t>(int64_t{extent} - view, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, top));
}

// All but one pixel of the distance.
int32_t step_towards(int32_t from, int32_t to) {
  if (to > from) return to - 1;
  if (to < from) return to + 1;
  return from;
}

void load_page_at(int32_t x, int32_t y) {
  if (map_page_missing(x, y) != 0) return;
  int32_t slot = map_page_pick_slot(scene_view_origin.x + kViewW / 2, scene_view_origin.y + kViewH / 2);
  if (slot < 0) slot = 0;  // every slot touches the view: the first gives way
  map_page_load(x / MAP_PAGE_WIDTH * MAP_PAGE_WIDTH, y / MAP_PAGE_HEIGHT * MAP_PAGE_HEIGHT, slot);
}

// The view's corners whose pages are not cached.
void load_corner_pages() {
  const int32_t x = scene_view_origin.x, y = scene_view_origin.y;
  const int32_t far_x = x + kViewW >= map_record.display.map_width ? x - kViewW : x + kViewW;
  const int32_t far_y = y + kViewH >= map_record.map_height ? y - kViewH : y + kViewH;
  load_page_at(x, y);
  load_page_at(far_x, y);
  load_page_at(x, far_y);
  load_page_at(far_x, far_y);
}

}  // namespace

void scene_update_view() {
  const int32_t player = scene_player_slot();
  if (player < 0) return;
  const int32_t width = map_record.display.map_width, height = map_record.map_height;
  const int32_t tx = clamp_to(int64_t{scene_chars[player].x} - kViewW / 2, width, kViewW);
  const int32_t ty = clamp_to(int64_t{scene_chars[player].y} - kViewH / 2, height, kViewH);
  scene_view_origin.x = clamp_to(scene_view_origin.x, width, kViewW);
  scene_view_origin.y = clamp_to(scene_view_origin.y, height, kViewH);
  if (tx == scene_view_origin.x && ty == scene_view_origin.y) return;
  if (map_record.images.empty() || map_record.images[0].data.empty()) return;
  const bool jump = std::abs(tx - scene_view_origin.x) <= 1 && std::abs(ty - scene_view_origin.y) <= 1;
  scene_view_origin.x = jump ? tx : step_towards(scene_view_origin.x, tx);
  load_corner_pages();
  scene_view_origin.y = jump ? ty : step_towards(scene_view_origin.y, ty);
  load_corner_pages();
}
