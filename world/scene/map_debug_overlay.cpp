// The debug overlay: outlines of the marked cells in view, region numbers and names, object names.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>

#include "base/state/debug_flags.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/primitives/gfx16_lines.h"
#include "world/map/map_data.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_draw_parts.h"

namespace {

// These are indexes into debug_flags, each turning one overlay layer on.
enum DebugSwitch { kBlocked = 1, kRegions = 2, kWander = 3, kShaded = 4, kObjectNames = 6 };
// Names are centred at 4 pixels per byte and raised 16 pixels above the object.
constexpr int32_t kNumberEvery = 5, kObjectNameByte = 4, kObjectNameRise = 16;

void outline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t inset, int32_t colour, BITMAP16* target) {
  gfx16_draw_rect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, scene_colour(colour), target);
}

const MAP_REGION* region_of(int32_t number) {
  for (const MAP_REGION& r : map_record.regions)
    if (r.number == number) return &r;
  return nullptr;
}

void draw_cells(BITMAP16* target) {
  const int32_t cw = map_record.display.cell_width, ch = map_record.display.cell_height;
  const size_t cells = static_cast<size_t>(std::max(map_record.cells_across, 0)) *
                       static_cast<size_t>(std::max(map_record.cells_down, 0));
  // Nothing is drawn unless the cell vector holds the whole grid, with negative sizes counted as
  // 0.
  if (cw <= 0 || ch <= 0 || cells == 0 || map_record.cells.size() < cells) return;
  const int32_t vx = scene_view_origin.x, vy = scene_view_origin.y;
  // The visible cells cover an 800 by 600 view. With vx 100 and cw 32, columns 3 to 28 are drawn,
  // capped at the last column.
  const int32_t x0 = std::max(vx / cw, 0), y0 = std::max(vy / ch, 0);
  const int32_t x1 = std::min((vx + 800) / cw, map_record.cells_across - 1);
  const int32_t y1 = std::min((vy + 600) / ch, map_record.cells_down - 1);
  // Each region's name is drawn only once per call, at the first of its cells met in view, row by
  // row.
  std::bitset<256> named;
  for (int32_t cy = y0; cy <= y1; ++cy) {
    for (int32_t cx = x0; cx <= x1; ++cx) {
      const uint16_t cell = map_record.cells[static_cast<size_t>(cy) * static_cast<size_t>(map_record.cells_across) +
                                             static_cast<size_t>(cx)];
      const int32_t x = cx * cw - vx, y = cy * ch - vy;
      // Different insets keep the outlines of several flags on one cell apart.
      if (debug_flags[kBlocked] && (cell & MAP_CELL_BLOCKED)) outline(x, y, cw, ch, 0, SCENE_COLOUR_BLOCKED, target);
      if (debug_flags[kWander] && (cell & MAP_CELL_WANDER)) outline(x, y, cw, ch, 2, SCENE_COLOUR_WANDER, target);
      if (debug_flags[kShaded] && (cell & MAP_CELL_SHADED)) outline(x, y, cw, ch, 3, SCENE_COLOUR_SHADED, target);
      if (!debug_flags[kRegions] || !(cell & MAP_CELL_REGION)) continue;
      outline(x, y, cw, ch, 1, SCENE_COLOUR_REGION, target);
      // The low byte is the region number, 0 to 255, which always fits the bitset.
      const int32_t number = cell & 0xFF;
      // Numbers go only on cells whose column and row are both multiples of 5.
      if (cx % kNumberEvery == 0 && cy % kNumberEvery == 0) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", number);
        scene_text_shadowed(x + 2, y + 2, text, SCENE_COLOUR_REGION, target);
      }
      if (named[static_cast<size_t>(number)]) continue;
      named.set(static_cast<size_t>(number));
      if (const MAP_REGION* r = region_of(number)) scene_text_shadowed(x, y, r->name, SCENE_COLOUR_REGION, target);
    }
  }
}

void draw_object_names(BITMAP16* target) {
  for (const MAP_OBJECT& o : map_record.objects) {
    // Object places come from the map file: worked out in 64 bits, and a name far off the screen
    // is not drawn.
    const int64_t width = static_cast<int64_t>(std::strlen(o.name)) * kObjectNameByte;
    const int64_t x = int64_t{o.x} - scene_view_origin.x - width / 2;
    const int64_t y = int64_t{o.y} - scene_view_origin.y - kObjectNameRise;
    // Names lying wholly off the target are skipped before the coordinates are narrowed back to 32
    // bits.
    if (x < -width || x > target->width || y < -kObjectNameRise || y > target->height) continue;
    scene_text_shadowed(static_cast<int32_t>(x), static_cast<int32_t>(y), o.name, 0, target);
  }
}

}  // namespace

void map_debug_overlay(BITMAP16* target) {
  // Nothing is drawn without the master debug flag or a target.
  if (!debug_flags[DEBUG_FLAG_MODE] || !target) return;
  draw_cells(target);
  if (debug_flags[kObjectNames]) draw_object_names(target);
}
