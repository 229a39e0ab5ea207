// Glyphs of known shapes for exact-pixel tests of text drawing.
#include "plat/glyphs.h"

namespace plat {

// Codes carry the character in the high byte with a zero low byte, so '.' (0x2E) is keyed as
// 0x2E00. Any code not in the map draws a solid block.
FakeRasteriser::FakeRasteriser() {
  shapes_[static_cast<uint16_t>(' ' << 8)] = Shape::Blank;
  shapes_[static_cast<uint16_t>('.' << 8)] = Shape::Dot;
  shapes_[static_cast<uint16_t>('o' << 8)] = Shape::Box;
}

bool FakeRasteriser::open(std::string*) { return true; }

// Rows are left-aligned in 32-bit words, with bit 31 as the leftmost pixel. Width and height are
// capped at 32, and a half-width cell of 1 px gives w=0 and fails.
bool FakeRasteriser::render(uint16_t code, int cellPx, bool halfWidth, GlyphRows& out) {
  out = GlyphRows{};
  if (cellPx <= 0) return false;
  ++renders_;
  int w = halfWidth ? cellPx / 2 : cellPx;
  int h = cellPx;
  if (w > 32) w = 32;
  if (h > 32) h = 32;
  if (w <= 0) return false;
  auto it = shapes_.find(code);
  const Shape shape = it == shapes_.end() ? Shape::Block : it->second;
  // For w=5 this gives 0xF8000000. w=32 is special-cased because shifting a 32-bit value by 32 is
  // undefined.
  const uint32_t full = w == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> w);
  // Only the leftmost and rightmost columns are set. For w=5 this is 0x88000000, and for w=1 both
  // bits coincide.
  const uint32_t edges = 0x80000000u | (0x80000000u >> (w - 1));
  switch (shape) {
    // Blank draws nothing and reports false, leaving out cleared.
    case Shape::Blank: return false;
    case Shape::Dot:
      if (w < 2 || h < 2) return false;
      // The dot is the single pixel at row 1, column 1.
      out.row[1] = 0x80000000u >> 1;
      return true;
    case Shape::Block:
      for (int r = 0; r < h; ++r) out.row[r] = full;
      return true;
    case Shape::Box:
      for (int r = 0; r < h; ++r) out.row[r] = (r == 0 || r == h - 1) ? full : edges;
      return true;
  }
  return false;
}

}  // namespace plat
