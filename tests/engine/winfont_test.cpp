// WINFONT over the fake rasteriser: the tilde codes, exact pixels of every drawing mode and the
// glyph cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "tests/support/text_fixture.h"

namespace {

// Owns one BITMAP16 for a test: it is created at construction and handed to bitmap16_free on scope
// exit. Storage is row-major, so at(x, y) reads rows[y][x], and at does no bounds check.
struct BitmapHolder {
  BITMAP16* bm;
  BitmapHolder(int w, int h) : bm(bitmap16_create(w, h)) {}
  ~BitmapHolder() { bitmap16_free(&bm); }
  uint16_t at(int x, int y) const { return bm->rows[y][x]; }
  void fill(uint16_t c) { bitmap16_fill(bm, c); }
  // Pixels that differ from the fill colour.
  int changed(uint16_t fill) const {
    // Counts over the whole bitmap, so the exact totals below (5, 3, 108, 54, 31) include any
    // pixel drawn outside the glyph box, such as an outline.
    int n = 0;
    for (uint32_t y = 0; y < bm->height; ++y)
      for (uint32_t x = 0; x < bm->width; ++x) n += bm->rows[y][x] != fill;
    return n;
  }
};

// Pixels still equal to this value after a draw are counted as untouched, so every check that
// something was drawn depends on the font colours differing from it.
constexpr uint16_t kBackground = 0x1234;

class Winfont : public veldra_test::TextTest {
 protected:
  // Returns a reference to the live state, so reads made after each call see the values that call
  // left.
  const WINFONT_STATE& st() { return winfont_state(); }
  // Runs codes without drawing.
  void apply(const char* codes) { font_draw_text(0, 0, codes, 1, nullptr); }
};

// ---- codes ------------------------------------------------------------------------------------

struct CodeCase {
  // Lets a case start from a state other than the default, for example a slot already raised by
  // "~Z6" before "~Z+" is tried.
  const char* pre;   // applied first with a null target
  const char* text;  // drawn at x = 4 into a 200 x 40 bitmap
  // The state expected after the draw. Codes change the shared state, so it is read after drawing
  // and not from the return value.
  int index, slot, outline, mode, level;
  // The returned x minus the starting 4. For example, "~C4abc~C0" draws three 6-pixel glyphs and
  // the codes take no width, giving 18.
  int advance;       // result - 4
  bool ink;          // some pixel changed
};

TEST_F(Winfont, Codes) {
  // These are the values the table expects. A digit after ~Z picks a slot clamped to 0..5: ~Z9
  // gives 5, while ~Z0 and ~Z1 give 0. + and - step within that range, lowercase ~z works the same
  // way, and an unknown argument such as x gives 0. An unrecognised code (~F3, ~Ox, ~Q1, a lone ~,
  // a trailing ~C) is drawn as plain 6-pixel characters, so ~F3 advances 18. A lone lead byte
  // takes 6 pixels and the pair takes 12; in slot 1, "a" takes 8 and the pair takes 16.
  const CodeCase cases[] = {
      {"", "~C4abc~C0", 0, 0, 0, 0, 0, 18, true},
      {"~Z6", "~Z+", 0, 5, 0, 0, 0, 0, false},
      {"~Z1", "~Z-", 0, 0, 0, 0, 0, 0, false},
      {"~Z3", "~Zx", 0, 0, 0, 0, 0, 0, false},
      {"", "~Z9", 0, 5, 0, 0, 0, 0, false},
      {"~Z4", "~Z1", 0, 0, 0, 0, 0, 0, false},
      {"~Z4", "~Z0", 0, 0, 0, 0, 0, 0, false},
      {"~Z2", "~z+", 0, 2, 0, 0, 0, 0, false},
      {"", "~A5", 0, 0, 0, 0, 16, 0, false},
      {"", "~A9", 0, 0, 0, 0, 28, 0, false},
      {"", "~a1", 0, 0, 0, 0, 3, 0, false},
      {"", "~O3", 0, 0, 1, 0, 0, 0, false},
      {"~O3", "~O0", 0, 0, 0, 0, 0, 0, false},
      {"", "~F2", 0, 0, 2, 0, 0, 0, false},
      {"", "~F3", 0, 0, 0, 0, 0, 18, true},
      {"", "~Ox", 0, 0, 0, 0, 0, 18, true},
      {"", "~S2a", 0, 0, 0, 2, 0, 6, false},
      {"", "~Q1", 0, 0, 0, 0, 0, 18, true},
      {"", "~", 0, 0, 0, 0, 0, 6, true},
      {"", "ab~C", 0, 0, 0, 0, 0, 24, true},
      {"", "~C", 0, 0, 0, 0, 0, 12, true},
      {"", "\xB0", 0, 0, 0, 0, 0, 6, true},
      {"", "\xB0\xA1", 0, 0, 0, 0, 0, 12, true},
      {"", "~Z2a\xB0\xA1", 0, 1, 0, 0, 0, 8 + 16, true},
      {"", "", 0, 0, 0, 0, 0, 0, false},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(std::string("pre \"") + c.pre + "\" text \"" + c.text + "\"");
    // Each case rebuilds the font in the same order the two-dot test uses: reset, then face kind,
    // then init. This way no code applied by an earlier case leaks into the next one.
    winfont_reset();
    font_set_face_kind(4);
    winfont_module_init();
    apply(c.pre);
    BitmapHolder b(200, 40);
    b.fill(kBackground);
    const int32_t end = font_draw_text(4, 2, c.text, 1, b.bm);
    EXPECT_EQ(end - 4, c.advance);
    EXPECT_EQ(st().colour_index, c.index);
    EXPECT_EQ(st().font_slot, c.slot);
    EXPECT_EQ(st().outline_mode, c.outline);
    EXPECT_EQ(st().draw_mode, c.mode);
    EXPECT_EQ(st().level, c.level);
    // Only compares whether any pixel changed, not where or how many; exact placement is checked
    // in the pixel tests.
    EXPECT_EQ(b.changed(kBackground) > 0, c.ink);
  }
}

TEST_F(Winfont, ColourCodeDrawsInItsColourAndStatePersists) {
  BitmapHolder b(100, 20);
  b.fill(kBackground);
  font_draw_text(0, 0, "~C4abc~C0", 1, b.bm);
  // The fake's block fills each 6 x 12 glyph: a, b and c in colour 4.
  for (int x = 0; x < 18; ++x) EXPECT_EQ(b.at(x, 5), st().colours[4]) << x;
  // Column 18 is the first column past three 6-pixel glyphs, so "~C0" has ended the colour and
  // drawn nothing of its own.
  EXPECT_EQ(b.at(18, 5), kBackground);

  // Codes carry over to the next call.
  apply("~C2");
  b.fill(kBackground);
  font_draw_text(0, 0, "a", 1, b.bm);
  // (0, 0) lies inside the glyph because the fake fills the whole cell, so this pixel shows the
  // colour left by the earlier apply call.
  EXPECT_EQ(b.at(0, 0), st().colours[2]);

  // "~O" with a digit overwrites the second colour of the current index for later calls.
  apply("~C5~O3~F0");
  // ~C5 selects index 5, ~O3 copies colours[3] into second_colours[5], and ~F0 turns the outline
  // back off, so only the copy outlives this line.
  EXPECT_EQ(st().second_colours[5], st().colours[3]);
  apply("~C0");
  // Moving the index away does not restore the overwritten entry.
  EXPECT_EQ(st().second_colours[5], st().colours[3]);
}

// The expected defaults go through pixel_ops.pack_rgb, so the test follows whichever pixel-packing
// routine is installed rather than fixed 16-bit values.
TEST_F(Winfont, ColourTableIsPackedWithTheInstalledRoutine) {
  struct Case {
    bool second;
    int index;
    uint32_t rgb;
  } cases[] = {{false, 0, 0xFFFFFF}, {false, 4, 0xFFFF00}, {true, 2, 0x0000FF}, {false, 15, 0xE0E0E0}, {true, 15, 0x202020}};
  for (const Case& c : cases) {
    const uint16_t* table = c.second ? st().second_colours : st().colours;
    EXPECT_EQ(table[c.index], pixel_ops.pack_rgb(c.rgb)) << (c.second ? "second " : "text ") << c.index;
  }
  // The width depends on the slot: 12 in the default slot and 32 once "~Z6" has raised it to slot
  // 5.
  EXPECT_EQ(font_char_width(), 12);
  apply("~Z6");
  EXPECT_EQ(font_char_width(), 32);
}

// ---- pixels -----------------------------------------------------------------------------------

TEST_F(Winfont, PixelGoldens) {
  BitmapHolder b(40, 40);
  const uint16_t white = st().colours[0];
  const uint16_t black = st().second_colours[0];

  {
    SCOPED_TRACE("solid box");
    b.fill(kBackground);
    // In the fake, "o" is a hollow rectangle over the 6 x 12 cell at (3, 4), covering x 3..8 and y
    // 4..15. The return value is 3 + 6 = 9.
    EXPECT_EQ(font_draw_text(3, 4, "o", 1, b.bm), 9);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool border = x >= 3 && x <= 8 && y >= 4 && y <= 15 && (x == 3 || x == 8 || y == 4 || y == 15);
        ASSERT_EQ(b.at(x, y), border ? white : kBackground) << x << "," << y;
      }
  }
  {
    SCOPED_TRACE("blend at ~A5");
    b.fill(kBackground);
    // "." is a single pixel at (1, 1) of the cell, so it lands at (11, 11). The trailing ~S0~A0
    // restores solid mode and level 0 so later sections start from the defaults.
    font_draw_text(10, 10, "~A5~S1.~S0~A0", 1, b.bm);
    uint16_t expected = kBackground;
    pixel_ops.blend(&white, &expected, 128);
    // Guards against a blend that leaves the background unchanged, which would make the pixel
    // check unable to tell drawing from no drawing.
    ASSERT_NE(expected, kBackground);
    EXPECT_EQ(b.at(11, 11), expected);
    EXPECT_EQ(b.changed(kBackground), 1);
  }
  {
    SCOPED_TRACE("outline 1 around a dot");
    b.fill(kBackground);
    // Outline 1 paints the four edge neighbours of each ink pixel in the second colour and leaves
    // the diagonals alone, so a dot changes 1 + 4 = 5 pixels.
    font_draw_text(10, 10, "~F1.~F0", 1, b.bm);
    EXPECT_EQ(b.at(11, 11), white);
    EXPECT_EQ(b.at(10, 11), black);
    EXPECT_EQ(b.at(12, 11), black);
    EXPECT_EQ(b.at(11, 10), black);
    EXPECT_EQ(b.at(11, 12), black);
    EXPECT_EQ(b.at(10, 10), kBackground);
    EXPECT_EQ(b.at(12, 12), kBackground);
    EXPECT_EQ(b.changed(kBackground), 5);
  }
  {
    SCOPED_TRACE("shadow 2 of a dot");
    b.fill(kBackground);
    // Shadow 2 paints only the right and lower neighbours, giving 1 + 2 = 3 pixels.
    font_draw_text(10, 10, "~F2.~F0", 1, b.bm);
    EXPECT_EQ(b.at(11, 11), white);
    EXPECT_EQ(b.at(12, 11), black);
    EXPECT_EQ(b.at(11, 12), black);
    EXPECT_EQ(b.changed(kBackground), 3);
  }
  {
    SCOPED_TRACE("outline 1 of a block reaches outside the glyph box");
    b.fill(kBackground);
    font_draw_text(10, 10, "~F1a~F0", 1, b.bm);
    // Glyph 6 x 12 at (10, 10); the outline is one pixel around it, without the corners.
    for (int y = 9; y <= 22; ++y)
      for (int x = 9; x <= 16; ++x) {
        const bool in_x = x >= 10 && x <= 15, in_y = y >= 10 && y <= 21;
        uint16_t want = kBackground;
        if (in_x && in_y) want = white;
        else if (in_x || in_y) want = black;
        ASSERT_EQ(b.at(x, y), want) << x << "," << y;
      }
    // 6 x 12 = 72 glyph pixels, plus a 12-pixel column on each side and a 6-pixel row above and
    // below, with no corners, for 108 in all.
    EXPECT_EQ(b.changed(kBackground), 72 + 2 * 12 + 2 * 6);
  }
  {
    SCOPED_TRACE("opaque text with the background from the style");
    b.fill(kBackground);
    const uint16_t bg = 0x0841;
    // The background colour travels in the upper 16 bits of the style, and the low bits are 0. The
    // draw stores it in second_colours[0] and fills the whole 6 x 12 cell before the dot at (1,
    // 1).
    font_draw_text(0, 0, ".", static_cast<uint32_t>(bg) << 16, b.bm);
    EXPECT_EQ(st().second_colours[0], bg);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 7; ++x) {
        uint16_t want = (x < 6 && y < 12) ? bg : kBackground;
        if (x == 1 && y == 1) want = white;
        ASSERT_EQ(b.at(x, y), want) << x << "," << y;
      }
    // Style 0 makes the background black, and "~F" does not outline opaque text.
    b.fill(kBackground);
    // With style 0 the cell is opaque and black, and "~F1" leaves outline_mode at 0. (0, 0) is
    // background fill, not ink, while (6, 0) and (0, 12) lie just outside the cell.
    font_draw_text(0, 0, "~F1.", 0, b.bm);
    EXPECT_EQ(st().second_colours[0], 0);
    EXPECT_EQ(st().outline_mode, 0);
    EXPECT_EQ(b.at(0, 0), 0);
    EXPECT_EQ(b.at(6, 0), kBackground);
    EXPECT_EQ(b.at(0, 12), kBackground);
  }
}

TEST_F(Winfont, ClipsAtEveryEdge) {
  BitmapHolder b(40, 40);
  const uint16_t white = st().colours[0];
  const uint16_t black = st().second_colours[0];
  // Applied once for the whole test, since codes persist between calls, so each section below
  // draws with outline 1.
  apply("~F1");
  {
    SCOPED_TRACE("right and bottom");
    b.fill(kBackground);
    // The cell would span x 36..41 and y 30..41. Clipped to the bitmap it is 4 x 10 = 40 pixels,
    // plus 10 outline pixels at x 35 and 4 at y 29. The right and bottom outline fall off the
    // bitmap.
    font_draw_text(36, 30, "a", 1, b.bm);
    // Columns 36..39 and rows 30..39 of the glyph; outline left at 35 and above at 29.
    for (int y = 29; y < 40; ++y)
      for (int x = 35; x < 40; ++x) {
        uint16_t want = kBackground;
        if (x >= 36 && y >= 30) want = white;
        else if (x == 35 && y >= 30) want = black;
        else if (y == 29 && x >= 36) want = black;
        ASSERT_EQ(b.at(x, y), want) << x << "," << y;
      }
    EXPECT_EQ(b.changed(kBackground), 40 + 10 + 4);
  }
  {
    SCOPED_TRACE("left and top");
    b.fill(kBackground);
    // The cell spans x -3..2 and y -5..6. That leaves 3 x 7 = 21 visible pixels, 7 outline pixels
    // in column 3 and 3 outline pixels in row 7.
    font_draw_text(-3, -5, "a", 1, b.bm);
    // Columns 0..2 and rows 0..6 of the glyph, outline right at 3 and below at 7.
    EXPECT_EQ(b.at(0, 0), white);
    EXPECT_EQ(b.at(2, 6), white);
    EXPECT_EQ(b.at(3, 0), black);
    EXPECT_EQ(b.at(0, 7), black);
    EXPECT_EQ(b.at(3, 7), kBackground);
    EXPECT_EQ(b.changed(kBackground), 21 + 7 + 3);
  }
  {
    SCOPED_TRACE("wholly outside");
    b.fill(kBackground);
    font_draw_text(40, 0, "abc", 1, b.bm);
    font_draw_text(0, 41, "abc", 1, b.bm);
    // The three glyphs cover x -20..-3 and y -20..-9. The outline reaches at most x -2 and y -8,
    // so nothing lands on the bitmap.
    font_draw_text(-20, -20, "abc", 1, b.bm);
    EXPECT_EQ(b.changed(kBackground), 0);
  }
}

// Text without an outline changes exactly the glyph's visible pixels, solid or blended, at every
// edge; "~S2" draws none of them.
TEST_F(Winfont, TextWithoutOutlineClipsAtEveryEdge) {
  struct Case {
    int x, y;
    const char* text;  // a block 6 x 12, or 12 x 12 for the double-byte character
    int x0, y0, x1, y1;  // the visible rectangle, end exclusive
  };
  // The visible rectangle is the cell clipped to 40 x 40. For example, (38, -2) keeps x 38..39 and
  // y 0..9, and the double-byte glyph at 30 is cut at 40. At (-6, 0) the cell ends exactly at x 0,
  // so its empty rectangle expects no change.
  const Case cases[] = {
      {10, 10, "a", 10, 10, 16, 22},       {36, 30, "a", 36, 30, 40, 40},      {-3, -5, "a", 0, 0, 3, 7},
      {38, -2, "a", 38, 0, 40, 10},        {30, 0, "\xB0\xA1", 30, 0, 40, 12}, {40, 0, "a", 0, 0, 0, 0},
      {0, 40, "a", 0, 0, 0, 0},            {-6, 0, "a", 0, 0, 0, 0},
  };
  BitmapHolder b(40, 40);
  const uint16_t white = st().colours[0];
  uint16_t blended = kBackground;
  // The same blend the ~A5 pixel test expects, computed once for mode 1.
  pixel_ops.blend(&white, &blended, 128);
  for (int mode = 0; mode < 3; ++mode) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
      b.fill(kBackground);
      // Every mode sets both the draw mode and, where it matters, the level, so a setting left by
      // an earlier iteration cannot leak. ~S2 draws nothing, so its ink is the background.
      apply(mode == 0 ? "~S0~A0" : mode == 1 ? "~S1~A5" : "~S2");
      font_draw_text(c.x, c.y, c.text, 1, b.bm);
      const uint16_t ink = mode == 0 ? white : mode == 1 ? blended : kBackground;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          ASSERT_EQ(b.at(x, y), inside ? ink : kBackground) << x << "," << y;
        }
    }
  }
  // Puts back solid mode and level 0, because the last iteration leaves ~S2 set.
  apply("~S0~A0");
}

TEST_F(Winfont, NullTargetAppliesCodesAndDrawsNothing) {
  fake().resetRenders();
  // The codes take no width, so starting at 5, "ab" advances 12 and ends at 17.
  EXPECT_EQ(font_draw_text(5, 0, "~C2ab", 1, nullptr), 17);
  EXPECT_EQ(st().colour_index, 2);
  EXPECT_EQ(fake().renders(), 0u);
}

TEST_F(Winfont, WithoutAFaceKindEveryCharacterIsTwoDots) {
  winfont_reset();
  font_set_face_kind(0);
  winfont_module_init();
  // Each entry of rows is one 32-bit row mask whose most significant bit is column 0, so a shift
  // right by n marks column n.
  const uint32_t* rows = font_glyph(0xB0A1);
  // Two dots: column 1 and column 1 + 6, row 1.
  EXPECT_EQ(rows[1], (0x80000000u >> 1) | (0x80000000u >> 7));
  EXPECT_EQ(rows[0], 0u);
  EXPECT_EQ(rows[2], 0u);
}

// ---- cache ------------------------------------------------------------------------------------

std::vector<int> list_order() {
  std::vector<int> order;
  const WINFONT_STATE& s = winfont_state();
  // Walks the directory as a linked list from the head held in entry 0 until a next of 0. The cap
  // of 200 stops a cyclic list from looping forever.
  for (int n = s.directory[0].next; n != 0 && order.size() < 200; n = s.directory[n].next) order.push_back(n);
  return order;
}

// Gives a distinct two-byte character for each i, so every call with a new i is a cache miss.
uint16_t pair(int i) { return static_cast<uint16_t>(0xB001 + i); }

TEST_F(Winfont, Cache) {
  fake().resetRenders();
  // 99 distinct characters fill entries 1..99, and each miss renders exactly once.
  for (int i = 0; i < 99; ++i) font_glyph(pair(i));
  EXPECT_EQ(fake().renders(), 99u);
  const std::vector<int> order = list_order();
  ASSERT_EQ(order.size(), 99u);
  // Each miss goes to the front: the first character is at the end, in entry 1.
  EXPECT_EQ(order.front(), 99);
  EXPECT_EQ(order.back(), 1);

  // Hits render nothing and leave the order.
  for (int i = 98; i >= 0; --i) font_glyph(pair(i));
  EXPECT_EQ(fake().renders(), 99u);
  EXPECT_EQ(list_order(), order);

  // The 100th character reuses the last node (the first character's entry).
  font_glyph(pair(99));
  EXPECT_EQ(fake().renders(), 100u);
  EXPECT_EQ(winfont_state().directory[1].character, pair(99));
  EXPECT_EQ(list_order().front(), 1);
  EXPECT_EQ(list_order().back(), 2);
  EXPECT_EQ(list_order().size(), 99u);
  font_glyph(pair(0));  // evicted: renders again
  EXPECT_EQ(fake().renders(), 101u);
}

TEST_F(Winfont, CacheKeysByCellAndSingleBytesByTheirByteTimes256) {
  fake().resetRenders();
  font_draw_text(0, 0, "a", 1, nullptr);  // a null target renders nothing
  BitmapHolder b(100, 40);
  // Only two renders for three "a"s: the slot-1 "a" is keyed by a different cell width, and
  // switching back to slot 0 hits the first entry. Single bytes are keyed by their byte times 256.
  font_draw_text(0, 0, "a~Z2a~Z1a", 1, b.bm);
  EXPECT_EQ(fake().renders(), 2u);
  bool found = false;
  for (const WINFONT_GLYPH_ENTRY& e : winfont_state().directory) found |= e.character == 'a' * 256 && e.cell_width == 16;
  EXPECT_TRUE(found);
}

TEST_F(Winfont, SettersAndBadIndexes) {
  font_set_color(0x1111);
  EXPECT_EQ(st().colours[0], 0x1111);
  EXPECT_EQ(font_get_color(), 0x1111);
  font_set_bg_color(0x2222);
  EXPECT_EQ(st().second_colours[0], 0x2222);
  font_set_table_color(3, 0x3333);
  font_set_outline_color(3, 0x4444);
  EXPECT_EQ(st().colours[3], 0x3333);
  EXPECT_EQ(st().second_colours[3], 0x4444);
  // Snapshots the whole state so the out-of-range calls below (16, -1, 99) can be shown to change
  // no byte of it.
  const WINFONT_STATE before = st();
  font_set_table_color(16, 1);
  font_set_table_color(-1, 1);
  font_set_outline_color(99, 1);
  EXPECT_EQ(std::memcmp(&before, &st(), sizeof before), 0);
  // For these inputs both conversions return the code unchanged.
  EXPECT_EQ(font_convert_gb(0xB0A1), 0xB0A1);
  EXPECT_EQ(font_convert_big5(0xA440), 0xA440);
}

}  // namespace
