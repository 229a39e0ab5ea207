/*
 * Draws 16-bit source bitmaps, or filled boxes, onto a 16-bit target with the drawn area cut to
 * the target's bounds. clip works out the kept span; each and each_fill walk it and hand each
 * pixel pair to a lambda that applies one rule: copy, checkerboard, silhouette, outline, or a
 * pixel_ops combine. keyed, unkeyed, outline_with and fill_with bind a pixel_ops routine to those
 * walks. In the keyed, silhouette and outline modes, zero source pixels are skipped as
 * transparent.
 */
#include "graphics/clipblit/clipped_blit.h"

#include <algorithm>

#include "graphics/bitmap/bitmap16.h"
#include "graphics/pixel_ops/pixel_ops.h"

namespace {

using Combine = void (*)(const uint16_t*, uint16_t*);

struct Span {
  // The end of the kept span is exclusive on both axes.
  int32_t x0, y0, x1, y1;  // target columns and rows kept (end exclusive)
  int32_t sx, sy;          // source column and row of (x0, y0)
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Sides are clamped to BITMAP16_MAX_SIZE before they are turned into signed values.
int32_t side(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, BITMAP16_MAX_SIZE)); }

// The span is done in 64 bits, so x + w cannot wrap. For x = -3 and w = 10 on a target 5 wide, the
// span keeps columns 0 to 4, starting from source column 3. An area fully outside ends up with x1
// == x0, which empty() reports.
Span clip(int32_t x, int32_t y, int64_t w, int64_t h, const BITMAP16* target) {
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(x + w, side(target->width));
  const int64_t y1 = std::min<int64_t>(y + h, side(target->height));
  Span s{static_cast<int32_t>(x0),
         static_cast<int32_t>(y0),
         static_cast<int32_t>(std::max(x1, x0)),
         static_cast<int32_t>(std::max(y1, y0)),
         static_cast<int32_t>(x0 - x),
         static_cast<int32_t>(y0 - y)};
  return s;
}

// Calls f(source pixel, target pixel, source column, source row, target column, target row)
// over the visible part of source placed at (x, y).
template <class F>
void each(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, F f) {
  if (!source || !target) return;
  const Span s = clip(x, y, side(source->width), side(source->height), target);
  if (s.empty()) return;
  // The source row and column advance together with the target's, starting from the clipped
  // offset.
  for (int32_t ty = s.y0, sy = s.sy; ty < s.y1; ++ty, ++sy) {
    const uint16_t* src = source->rows[sy];
    uint16_t* dst = target->rows[ty];
    for (int32_t tx = s.x0, sx = s.sx; tx < s.x1; ++tx, ++sx) f(src[sx], dst + tx, sx, sy, tx, ty);
  }
}

template <class F>
void each_fill(int32_t x, int32_t y, int32_t w, int32_t h, BITMAP16* target, F f) {
  // Nothing is drawn for a null target or a box with no area.
  if (!target || w <= 0 || h <= 0) return;
  const Span s = clip(x, y, w, h, target);
  for (int32_t ty = s.y0; ty < s.y1; ++ty)
    for (int32_t tx = s.x0; tx < s.x1; ++tx) f(target->rows[ty] + tx, tx - s.x0, ty - s.y0);
}

// A pixel is an edge when any of its eight neighbours lies outside the source or is zero.
bool is_edge(const BITMAP16* source, int32_t sx, int32_t sy) {
  const int32_t w = side(source->width), h = side(source->height);
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (!dx && !dy) continue;
      const int32_t nx = sx + dx, ny = sy + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || source->rows[ny][nx] == 0) return true;
    }
  return false;
}

// Only non-zero source pixels reach op, which gets a pointer to a local copy of the pixel.
void keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, Combine op) {
  each(x, y, source, target, [op](uint16_t s, uint16_t* d, int32_t, int32_t, int32_t, int32_t) {
    if (s) op(&s, d);
  });
}

// Every source pixel goes through op, zero pixels included.
void unkeyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, Combine op) {
  each(x, y, source, target, [op](uint16_t s, uint16_t* d, int32_t, int32_t, int32_t, int32_t) { op(&s, d); });
}

// Non-zero interior pixels are copied as they are; only border pixels go through edge_op, and zero
// pixels are left alone.
template <class Edge>
void outline(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, Edge edge_op) {
  each(x, y, source, target, [&](uint16_t s, uint16_t* d, int32_t sx, int32_t sy, int32_t, int32_t) {
    if (!s) return;
    if (is_edge(source, sx, sy)) edge_op(s, d);
    else *d = s;
  });
}

void outline_with(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, Combine op) {
  outline(x, y, source, target, [op](uint16_t s, uint16_t* d) { op(&s, d); });
}

void fill_with(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target, Combine op) {
  each_fill(x, y, w, h, target, [op, colour](uint16_t* d, int32_t, int32_t) { op(&colour, d); });
}

}  // namespace

// out is made to share source's rows without copying pixels, so out->rows must hold h entries.
// Each row starts x pixels in, and rows past source's height, above or below, are null.
void blit16_view(int32_t x, int32_t y, int32_t w, int32_t h, BITMAP16* out, BITMAP16* source) {
  if (!out || !source || w < 0 || h < 0) return;
  out->width = static_cast<uint32_t>(w);
  out->height = static_cast<uint32_t>(h);
  out->pitch = source->pitch;
  for (int32_t r = 0; r < h; ++r) {
    const int64_t sy = static_cast<int64_t>(y) + r;
    out->rows[r] = (sy >= 0 && sy < side(source->height)) ? source->rows[sy] + x : nullptr;
  }
}

// Zero pixels leave the target unchanged.
void blit16_copy_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  each(x, y, source, target, [](uint16_t s, uint16_t* d, int32_t, int32_t, int32_t, int32_t) {
    if (s) *d = s;
  });
}

// The colour goes where the offsets from the clipped corner add up to an even number.
void blit16_checker_fill(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  each_fill(x, y, w, h, target, [colour](uint16_t* d, int32_t cx, int32_t cy) {
    if (((cx + cy) & 1) == 0) *d = colour;
  });
}

// Here the parity comes from source coordinates, so the pattern stays fixed to the source as it is
// cut.
void blit16_checker_copy(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  each(x, y, source, target, [](uint16_t s, uint16_t* d, int32_t sx, int32_t sy, int32_t, int32_t) {
    if (((sx + sy) & 1) == 0) *d = s;
  });
}

void blit16_checker_copy_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  each(x, y, source, target, [](uint16_t s, uint16_t* d, int32_t sx, int32_t sy, int32_t, int32_t) {
    if (s && ((sx + sy) & 1) == 0) *d = s;
  });
}

// Every non-zero source pixel becomes the colour.
void blit16_silhouette(int32_t x, int32_t y, uint16_t colour, BITMAP16* source, BITMAP16* target) {
  each(x, y, source, target, [colour](uint16_t s, uint16_t* d, int32_t, int32_t, int32_t, int32_t) {
    if (s) *d = colour;
  });
}

// Border pixels of the shape get the colour, and interior pixels are copied.
void blit16_outline_colour(int32_t x, int32_t y, uint16_t colour, BITMAP16* source, BITMAP16* target) {
  outline(x, y, source, target, [colour](uint16_t, uint16_t* d) { *d = colour; });
}

// level is passed to pixel_ops.blend for each non-zero pixel.
void blit16_blend_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, int level) {
  each(x, y, source, target, [level](uint16_t s, uint16_t* d, int32_t, int32_t, int32_t, int32_t) {
    if (s) pixel_ops.blend(&s, d, level);
  });
}

void blit16_outline_blend(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target, int level) {
  outline(x, y, source, target, [level](uint16_t s, uint16_t* d) { pixel_ops.blend(&s, d, level); });
}

// Zero pixels are passed to grey like any other.
void blit16_grey(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  unkeyed(x, y, source, target, pixel_ops.grey);
}
void blit16_outline_grey(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.grey);
}

// The fill routines combine the one colour with every pixel of the clipped box through the named
// pixel_ops routine.
void fill16_add(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  fill_with(x, y, w, h, colour, target, pixel_ops.add);
}
void fill16_sub(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  fill_with(x, y, w, h, colour, target, pixel_ops.sub);
}
void fill16_min(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  fill_with(x, y, w, h, colour, target, pixel_ops.min);
}
void fill16_max(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  fill_with(x, y, w, h, colour, target, pixel_ops.max);
}
void fill16_mix(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour, BITMAP16* target) {
  fill_with(x, y, w, h, colour, target, pixel_ops.mix);
}

// The keyed routines combine only non-zero source pixels with the target.
void blit16_add_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  keyed(x, y, source, target, pixel_ops.add);
}
void blit16_sub_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  keyed(x, y, source, target, pixel_ops.sub);
}
void blit16_min_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  keyed(x, y, source, target, pixel_ops.min);
}
void blit16_max_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  keyed(x, y, source, target, pixel_ops.max);
}
void blit16_mix_keyed(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  keyed(x, y, source, target, pixel_ops.mix);
}
void blit16_sub(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  unkeyed(x, y, source, target, pixel_ops.sub);
}
void blit16_min(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  unkeyed(x, y, source, target, pixel_ops.min);
}
void blit16_max(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  unkeyed(x, y, source, target, pixel_ops.max);
}
void blit16_outline_add(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.add);
}
void blit16_outline_sub(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.sub);
}
void blit16_outline_min(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.min);
}
void blit16_outline_max(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.max);
}
void blit16_outline_mix(int32_t x, int32_t y, BITMAP16* source, BITMAP16* target) {
  outline_with(x, y, source, target, pixel_ops.mix);
}

// n is passed to pixel_ops.scale for each pixel of the clipped box.
void fill16_scale(int32_t x, int32_t y, int32_t w, int32_t h, BITMAP16* target, int n) {
  each_fill(x, y, w, h, target, [n](uint16_t* d, int32_t, int32_t) { pixel_ops.scale(d, n); });
}

void blit16_stretch_keyed(int32_t x, int32_t y, int32_t w, int32_t h, BITMAP16* source, BITMAP16* target) {
  // Target cells outside the target, and samples that fall past the source, are skipped one by one
  // instead of being clipped as a span.
  if (!source || !target || w < 1 || h < 1) return;
  const int64_t sw = side(source->width), sh = side(source->height);
  const int64_t tw = side(target->width), th = side(target->height);
  for (int64_t i = 0; i + 1 < h; ++i) {
    const int64_t ty = y + i;
    if (ty < 0 || ty >= th) continue;
    // The source row is (i + 1) * sh / h. For h = 4 over 8 source rows, i runs 0 to 2 and reads
    // rows 2, 4 and 6; columns are mapped the same way.
    const int64_t sy = (i + 1) * sh / h;
    if (sy >= sh) continue;
    for (int64_t j = 0; j + 1 < w; ++j) {
      const int64_t tx = x + j;
      if (tx < 0 || tx >= tw) continue;
      const int64_t sx = (j + 1) * sw / w;
      if (sx >= sw) continue;
      const uint16_t s = source->rows[sy][sx];
      // Zero source pixels leave the target unchanged.
      if (s) target->rows[ty][tx] = s;
    }
  }
}
