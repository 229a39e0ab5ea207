// The glyph cache: 99 nodes in one list headed by directory entry 0, keyed by character and
// cell. A hit keeps its place; a miss takes a free entry or the last node and goes to the front.
// Hits are found through a direct index by slot and character, not by walking the list.
#include <cstring>

#include "engine/winfont/winfont_internal.h"
#include "plat/glyphs.h"

namespace {

constexpr uint32_t kFaceKindBits = 0xF;

// The node that last took each slot's character. Only a hint: a hit is what the directory says
// the node holds now, so a node reused or a directory cleared since can never be served.
uint8_t g_node_of[WINFONT_SLOTS][65536];
static_assert(WINFONT_GLYPH_ENTRIES <= 256);

bool holds(const WINFONT_GLYPH_ENTRY& e, uint16_t c, uint32_t cell) {
  return e.character == c && e.cell_width == cell && e.cell_height == cell;
}

void render_into(WINFONT_STATE& s, int idx, uint16_t c, int32_t cell) {
  uint32_t* rows = s.glyph_rows[idx];
  std::memset(rows, 0, sizeof s.glyph_rows[idx]);
  if (!s.fonts_ready) return;
  plat::IGlyphRasteriser& r = plat::glyphs();
  plat::GlyphRows out;
  const int rows_used = cell < WINFONT_GLYPH_ROWS ? cell : WINFONT_GLYPH_ROWS;
  if ((s.face_kind & kFaceKindBits) == 0) {
    // No face selected: the two dots ".." stand in for every character.
    plat::GlyphRows dot;
    r.render(static_cast<uint16_t>('.' << 8), cell, true, dot);
    const int shift = cell / 2;
    for (int i = 0; i < rows_used; ++i) rows[i] = dot.row[i] | (dot.row[i] >> shift);
    return;
  }
  const bool single = (c & 0xFF) == 0;
  uint16_t code = c;
  if (!single && (s.face_kind & 1) && (c >> 8) >= 161 && (c & 0xFF) >= 64 && s.conversion) {
    code = font_convert_gb(code);
  }
  r.render(code, cell, single, out);
  for (int i = 0; i < rows_used; ++i) rows[i] = out.row[i];
}

}  // namespace

const uint32_t* font_glyph(uint16_t c) {
  WINFONT_STATE& s = winfont_mutable_state();
  // Character 0 marks a free entry; it is never cached.
  static const uint32_t blank[WINFONT_GLYPH_ROWS] = {};
  if (c == 0) return blank;
  WINFONT_GLYPH_ENTRY* dir = s.directory;
  const uint32_t cell = static_cast<uint32_t>(winfont_cell(s.font_slot));

  uint8_t unindexed = 0;  // a slot out of range (never set so) goes by the list alone
  uint8_t& hint = s.font_slot >= 0 && s.font_slot < WINFONT_SLOTS ? g_node_of[s.font_slot][c] : unindexed;
  if (hint != 0 && holds(dir[hint], c, cell)) return s.glyph_rows[hint];

  // A miss: the list is walked for its last two nodes (and any node the hint lost).
  int prev = 0;
  int last = 0, before_last = 0;
  for (int n = dir[0].next, guard = 0; n != 0 && guard < WINFONT_GLYPH_ENTRIES; n = dir[n].next, ++guard) {
    if (holds(dir[n], c, cell)) {
      hint = static_cast<uint8_t>(n);
      return s.glyph_rows[n];
    }
    before_last = prev;
    last = n;
    prev = n;
  }

  int idx = 0;
  for (int i = 1; i < WINFONT_GLYPH_ENTRIES; ++i) {
    if (dir[i].character == 0) {
      idx = i;
      break;
    }
  }
  if (idx == 0) {
    // Every node is in use: the last of the list is reused.
    idx = last;
    dir[before_last].next = 0;
  }
  render_into(s, idx, c, static_cast<int32_t>(cell));
  dir[idx].character = c;
  dir[idx].cell_width = cell;
  dir[idx].cell_height = cell;
  dir[idx].next = dir[0].next;
  dir[0].next = static_cast<int16_t>(idx);
  hint = static_cast<uint8_t>(idx);
  return s.glyph_rows[idx];
}
