// font_draw_text: the byte walk with its tilde codes, and the pixel loops of transparent text
// (with outline or shadow) and opaque text.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/winfont/winfont_internal.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/pixel_ops/pixel_ops.h"

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// Applies "~<letter><arg>" when the letter takes the argument; false leaves the tilde to be
// drawn as a character.
bool apply_code(WINFONT_STATE& s, uint8_t letter, uint8_t arg, bool opaque) {
  // Letters match in either case. Each code takes exactly one argument byte; an argument out of
  // range returns false, so "~Ax" draws the tilde and the two letters as text.
  switch (upper(letter)) {
    case 'A':
      if (!is_digit(arg)) return false;
      // One digit is scaled to 0..28: "~A9" gives 9 x 32 / 10 = 28 and "~A5" gives 16; the blend
      // later uses level x 8.
      s.level = (arg - '0') * 32 / 10;
      return true;
    case 'C':
      if (!is_digit(arg)) return false;
      s.colour_index = arg - '0';
      return true;
    case 'F':
      if (arg < '0' || arg > '2') return false;
      // The code is consumed even in opaque text, where it changes nothing.
      if (!opaque) s.outline_mode = arg - '0';  // opaque text has no outline
      return true;
    case 'O':
      if (!is_digit(arg)) return false;
      if (arg == '0') {
        s.outline_mode = 0;
      } else {
        s.outline_mode = 1;
        // The second colour of the current text colour becomes text colour arg. The change stays
        // in the shared table after this text ends, like every other code's change.
        s.second_colours[s.colour_index] = s.colours[arg - '0'];
      }
      return true;
    case 'S':
      if (arg < '0' || arg > '2') return false;
      s.draw_mode = arg - '0';
      return true;
    case 'Z':
      if (arg == '+') {
        s.font_slot += 1;
      } else if (arg == '-') {
        s.font_slot -= 1;
      } else if (arg >= '1' && arg <= '9') {
        // '1'..'9' pick slots 0..8 before the clamp, so "~Z9" ends at slot 5. Any other argument
        // resets to slot 0 and is still taken as a code.
        s.font_slot = arg - '1';
      } else {
        s.font_slot = 0;
      }
      if (s.font_slot > WINFONT_SLOTS - 1) s.font_slot = WINFONT_SLOTS - 1;
      if (s.font_slot < 0) s.font_slot = 0;
      return true;
    default: return false;
  }
}

struct Target {
  BITMAP16* bm;
  int32_t w, h;
  // Only put checks bounds. at writes wherever it is told, so its callers clip first.
  bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint16_t* at(int64_t x, int64_t y) const { return bm->rows[y] + x; }
  void put(int64_t x, int64_t y, uint16_t colour) const {
    if (inside(x, y)) *at(x, y) = colour;
  }
  // cell(r, k, px, py) for every cell (row r < rows, column k < cols) of a glyph placed at
  // (x, y) that lands on the target.
  template <class Cell>
  void each_cell(int64_t x, int64_t y, int cols, int rows, Cell cell) const {
    for (int r = 0; r < rows; ++r) {
      const int64_t py = y + r;
      if (py < 0 || py >= h) continue;
      for (int k = 0; k < cols; ++k) {
        const int64_t px = x + k;
        if (px < 0 || px >= w) continue;
        cell(r, k, px, py);
      }
    }
  }
};

// Column k of a row is bit 31 - k, so the leftmost pixel is the high bit.
inline bool bit(const uint32_t* rows, int r, int k) { return (rows[r] >> (31 - k)) & 1u; }

// Without an outline only the glyph's own pixels change: the set bits of each row are visited
// and the rest of the cell is passed over.
void draw_glyph_bits(const WINFONT_STATE& s, const Target& t, int64_t x, int64_t y, const uint32_t* rows, int gw,
                     int h) {
  // Mode 2 draws no glyph pixels.
  if (s.draw_mode != 0 && s.draw_mode != 1) return;
  const uint16_t colour = s.colours[s.colour_index];
  const int blend_level = s.level * 8;
  // Keeps only the glyph's first gw columns; with gw 6 the mask is the top six bits. A gw of 32 or
  // more is handled apart because shifting a 32-bit value by 32 is undefined.
  const uint32_t columns = gw >= 32 ? ~0u : ~(~0u >> gw);
  for (int r = 0; r < h; ++r) {
    const int64_t py = y + r;
    if (py < 0 || py >= t.h) continue;
    for (uint32_t bits = rows[r] & columns; bits != 0;) {
      // countl_zero names the leftmost remaining set bit. It is cleared before the clip test, so
      // the loop still ends when that pixel is off the target.
      const int k = std::countl_zero(bits);
      bits &= ~(0x80000000u >> k);
      const int64_t px = x + k;
      if (px < 0 || px >= t.w) continue;
      if (s.draw_mode == 0) {
        *t.at(px, py) = colour;
      } else {
        pixel_ops.blend(&colour, t.at(px, py), blend_level);
      }
    }
  }
}

void draw_transparent(const WINFONT_STATE& s, const Target& t, int64_t x, int64_t y, const uint32_t* rows, int gw,
                      int h) {
  const uint16_t colour = s.colours[s.colour_index];
  const uint16_t second = s.second_colours[s.colour_index];
  const int blend_level = s.level * 8;
  const int outline = s.outline_mode;
  if (outline == 0) {
    draw_glyph_bits(s, t, x, y, rows, gw, h);
    return;
  }
  // With an outline, every cell of the glyph box is visited, because blank cells next to a glyph
  // pixel take the second colour. Glyph pixels on the box's edge put their outline just outside it
  // through the bounds-checked put. In mode 2 the glyph pixels are skipped but the outline is
  // still drawn.
  t.each_cell(x, y, gw, h, [&](int r, int k, int64_t px, int64_t py) {
    if (bit(rows, r, k)) {
      if (s.draw_mode == 0) {
        *t.at(px, py) = colour;
      } else if (s.draw_mode == 1) {
        pixel_ops.blend(&colour, t.at(px, py), blend_level);
      }
      if (outline == 1) {
        if (k == 0) t.put(px - 1, py, second);
        if (k == gw - 1) t.put(px + 1, py, second);
        if (r == 0) t.put(px, py - 1, second);
        if (r == h - 1) t.put(px, py + 1, second);
      } else if (outline == 2) {
        if (k == gw - 1) t.put(px + 1, py, second);
        if (r == h - 1) t.put(px, py + 1, second);
      }
    } else if (outline == 1) {
      // Outline: a blank cell with a glyph pixel above, to the right, below or to the left of it.
      if ((r > 0 && bit(rows, r - 1, k)) || (k < gw - 1 && bit(rows, r, k + 1)) || (r < h - 1 && bit(rows, r + 1, k)) ||
          (k > 0 && bit(rows, r, k - 1))) {
        *t.at(px, py) = second;
      }
    } else if (outline == 2) {
      // Shadow: a glyph pixel only above or to the left, so the second colour falls below and to
      // the right. A lone pixel at column 2, row 3 shades column 3 of that row and column 2 of the
      // next row.
      if ((r > 0 && bit(rows, r - 1, k)) || (k > 0 && bit(rows, r, k - 1))) *t.at(px, py) = second;
    }
  });
}

void draw_opaque(const WINFONT_STATE& s, const Target& t, int64_t x, int64_t y, const uint32_t* rows, int gw, int h) {
  if (s.draw_mode == 2) return;
  const uint16_t colour = s.colours[s.colour_index];
  const uint16_t background = s.second_colours[s.background_index];
  const int blend_level = s.level * 8;
  // Every cell of the box is written, blank ones with the background, so the text covers what was
  // beneath. Mode 1 blends the background too.
  t.each_cell(x, y, gw, h, [&](int r, int k, int64_t px, int64_t py) {
    const uint16_t c = bit(rows, r, k) ? colour : background;
    if (s.draw_mode == 0) {
      *t.at(px, py) = c;
    } else {
      pixel_ops.blend(&c, t.at(px, py), blend_level);
    }
  });
}

}  // namespace

int32_t font_draw_text(int32_t x, int32_t y, const char* text, uint32_t style, BITMAP16* target) {
  WINFONT_STATE& s = winfont_mutable_state();
  const bool opaque = style != 1;
  if (opaque) {
    // The style's high 16 bits become the background: 0x001F0000 gives second colour 0 = 0x001F.
    // This is set before the null-text check, so it holds even when nothing is drawn.
    s.second_colours[0] = static_cast<uint16_t>(style >> 16);
    s.background_index = 0;
  }
  if (!text) return x;
  // A null target gives a 0 x 0 box. Codes are still applied and the pen still advances.
  const Target t{target, target ? static_cast<int32_t>(target->width) : 0,
                 target ? static_cast<int32_t>(target->height) : 0};
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  // Positions run in 64 bits so that text placed near the ends of the range cannot overflow.
  int64_t pen = x;
  size_t i = 0;
  while (p[i] != 0) {
    const uint8_t b = p[i];
    // p[i + 1] is tested before p[i + 2], so a text ending in "~" or "~C" is never read past its
    // terminator.
    if (b == '~' && p[i + 1] != 0 && p[i + 2] != 0 && apply_code(s, p[i + 1], p[i + 2], opaque)) {
      i += 3;
      continue;
    }
    const int32_t cell = winfont_cell(s.font_slot);
    uint16_t character;
    int32_t gw;
    // A byte of 128 or more with a byte after it forms one double-byte character, a full cell
    // wide. Otherwise the byte goes in the high half and is half a cell wide. With a cell of 16,
    // "A" advances 8 and a double-byte pair 16. A lead byte just before the terminator is drawn
    // alone.
    if (b >= 128 && p[i + 1] != 0) {
      character = static_cast<uint16_t>(b << 8 | p[i + 1]);
      gw = cell;
      i += 2;
    } else {
      character = static_cast<uint16_t>(b << 8);
      gw = cell / 2;
      i += 1;
    }
    if (target && s.fonts_ready) {
      // The cache may reuse this node on its next call, so the rows are drawn before any other
      // lookup.
      const uint32_t* rows = font_glyph(character);
      // Glyph rows stop at 32, so a taller cell draws only 32 rows but still advances by gw.
      const int h = cell < WINFONT_GLYPH_ROWS ? cell : WINFONT_GLYPH_ROWS;
      if (opaque) {
        draw_opaque(s, t, pen, y, rows, gw, h);
      } else {
        draw_transparent(s, t, pen, y, rows, gw, h);
      }
    }
    pen += gw;
  }
  // The pen is clamped to INT32_MAX on return.
  if (pen > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(pen);
}
