// The zoom of the map view: the mouse wheel steps the level, the back surface is blown up.
#include "world/scene/scene_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/input/input.h"
#include "graphics/bitmap/blit_scaled.h"
#include "graphics/bitmap/screen_buffers.h"
#include "world/scene/scene_chars.h"
#include "world/world_probes.h"

namespace {
constexpr uint8_t kWheelUp = 253, kWheelDown = 254;
constexpr int32_t kZoomMax = 14, kScreenW = 800, kScreenH = 600;
}  // namespace

void scene_update_zoom() {
  if (world_probes.scene_update_zoom) world_probes.scene_update_zoom();
  const uint8_t event = input_get_event_u8();
  if (event == kWheelUp) {
    input_clear_key();
    if (scene_zoom_level >= 1) --scene_zoom_level;
  } else if (event == kWheelDown) {
    input_clear_key();
    if (scene_zoom_level < kZoomMax) ++scene_zoom_level;
  }
  const int32_t z = scene_zoom_level;
  if (z == 0 || !screen_back || !screen_work) return;
  // The same rectangle frame_zoom_mouse maps the mouse into.
  gfx16_blit_scaled(0, 0, kScreenW, kScreenH, screen_work, 8 * z, 6 * z, kScreenW - 16 * z, kScreenH - 12 * z,
                    screen_back);
  // Back at the same size: row copies.
  const uint32_t rows = std::min<uint32_t>({uint32_t{kScreenH}, screen_back->height, screen_work->height});
  const uint32_t cols = std::min<uint32_t>({uint32_t{kScreenW}, screen_back->width, screen_work->width});
  for (uint32_t y = 0; y < rows; ++y) std::memcpy(screen_back->rows[y], screen_work->rows[y], cols * sizeof(uint16_t));
}
