/*
 * Draws each launcher picture on 24-bit canvases from a few shared primitives. mix blends two
 * colours channel by channel, and lighter and darker blend towards white or black by a percentage.
 * Gradients, bevels and centred text built from these make the panels, bars, plates, indicators
 * and button faces. drawUpdaterArt collects them in a fixed order as Art records named
 * "IDR_..._JPG", and marks only the closed line's indicator as grey. Each helper returns a new
 * canvas by value, so the pictures share nothing but their colour constants.
 */
#include "tools/mkupdres/updater_art.h"

#include <algorithm>

namespace updres {

namespace {

using plat::Canvas24;
using plat::Rect;

// Moves each 8-bit channel of a towards b by num/den in integer arithmetic, e.g. mix(0x000000,
// 0xFFFFFF, 1, 2) gives 255 * 1 / 2 = 127 per channel, so 0x7F7F7F; den is clamped to 1 so a
// one-pixel-high gradient, whose den is height - 1 = 0, cannot divide by zero.
uint32_t mix(uint32_t a, uint32_t b, int num, int den) {
  auto ch = [&](int shift) {
    const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    return static_cast<uint32_t>(x + (y - x) * num / std::max(den, 1)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// amount is a percentage: 0 returns c unchanged and 100 returns pure white (or, for darker,
// black).
uint32_t lighter(uint32_t c, int amount) { return mix(c, 0xFFFFFF, amount, 100); }
uint32_t darker(uint32_t c, int amount) { return mix(c, 0x000000, amount, 100); }

void verticalGradient(Canvas24& c, uint32_t top, uint32_t bottom) {
  // Fills one-pixel rows; the last row gets num == den, so it is exactly the bottom colour.
  for (int y = 0; y < c.height(); ++y) c.fill(Rect{0, y, c.width(), y + 1}, mix(top, bottom, y, c.height() - 1));
}

// Light top and left edges with dark bottom and right edges look raised; the pressed button face
// calls this again with the colours swapped to look sunken.
void bevel(Canvas24& c, uint32_t light, uint32_t dark) {
  const int w = c.width(), h = c.height();
  c.line(0, 0, w - 1, 0, light, plat::LineEnd::Drawn);
  c.line(0, 0, 0, h - 1, light, plat::LineEnd::Drawn);
  c.line(0, h - 1, w - 1, h - 1, dark, plat::LineEnd::Drawn);
  c.line(w - 1, 0, w - 1, h - 1, dark, plat::LineEnd::Drawn);
}

// Centres by integer halving of the spare width and height, then shifts by dx and dy; the pressed
// face uses this shift to move its label.
void centredText(Canvas24& c, std::string_view text, uint32_t rgb, int dx = 0, int dy = 0) {
  const plat::TextExtent e = c.measure(text);
  c.text((c.width() - e.cx) / 2 + dx, (c.height() - e.cy) / 2 + dy, text, rgb);
}

Canvas24 background() {
  Canvas24 c(800, 600);
  c.setCellSize(28);
  verticalGradient(c, 0x1C2E58, 0x05080F);
  // A band of hills behind the panels and a star field above them.
  for (int x = 0; x < 800; ++x) {
    // The hill top depends only on x, so every run draws the same outline: (x*37)%23 adds 0 to 22
    // and x/7%11 adds 0 to 10, so the top lies between rows 430 and 462.
    const int top = 430 + ((x * 37) % 23) + (x / 7 % 11);
    // The shade restarts every 97 columns, since x % 97 runs from 0 to 96 over a den of 96.
    c.fill(Rect{x, top, x + 1, 600}, mix(0x14281A, 0x050A06, x % 97, 96));
  }
  // Modular steps place 140 stars inside 800 by 380, which is above the lowest hill top at row
  // 430, with brightness lifted by 0 to 59 percent.
  for (int i = 0; i < 140; ++i) c.setPixel((i * 211) % 800, (i * 97) % 380, lighter(0x8090C0, i % 60));
  c.fill(Rect{0, 0, 800, 24}, 0x0A0F1E);
  c.text(60, 40, "VELDRA SAGA", 0xE8C870);
  c.frame(Rect{0, 0, 800, 600}, 0x6A5A30);
  return c;
}

Canvas24 panel(uint32_t face, uint32_t border) {
  // The face darkens by 12 percent from top to bottom, with an outer border and a second frame 3
  // px inside it that is 30 percent lighter.
  Canvas24 c(524, 365);
  verticalGradient(c, face, darker(face, 12));
  c.frame(Rect{0, 0, 524, 365}, border);
  c.frame(Rect{3, 3, 521, 362}, lighter(border, 30));
  return c;
}

Canvas24 serverPanel() {
  Canvas24 c = panel(0x22304A, 0xA08840);
  // The grid area the server buttons sit on (from the panel's point (112, 67)).
  c.fill(Rect{108, 63, 108 + 400, 63 + 248}, 0x18223A);
  c.frame(Rect{108, 63, 108 + 400, 63 + 248}, 0x50607A);
  return c;
}

Canvas24 bar(uint32_t from, uint32_t to) {
  Canvas24 c(509, 16);
  // A left-to-right gradient across all 509 columns, with a lighter strip over the top 4 rows.
  for (int x = 0; x < c.width(); ++x) c.fill(Rect{x, 0, x + 1, 16}, mix(from, to, x, c.width() - 1));
  c.fill(Rect{0, 0, 509, 4}, lighter(from, 25));
  return c;
}

Canvas24 plate(int w, int h, uint32_t face) {
  Canvas24 c(w, h);
  verticalGradient(c, lighter(face, 10), darker(face, 20));
  bevel(c, lighter(face, 40), darker(face, 50));
  return c;
}

Canvas24 indicator(uint32_t colour) {
  Canvas24 c(58, 7);
  c.fill(Rect{0, 0, 58, 7}, colour);
  c.frame(Rect{0, 0, 58, 7}, darker(colour, 40));
  return c;
}

// A labelled button's three faces: normal, hover (lighter), pressed (darker, text moved).
void buttonFaces(std::vector<Art>& out, const std::string& stem, int w, int h, uint32_t face, std::string_view label) {
  // States 1 to 3 are normal, hover and pressed, and the number goes into the name, e.g.
  // "IDR_EXIT2_JPG" for the hover face.
  for (int state = 1; state <= 3; ++state) {
    const uint32_t f = state == 2 ? lighter(face, 25) : state == 3 ? darker(face, 25) : face;
    Canvas24 c = plate(w, h, f);
    // Drawn over the plate's own bevel, with dark on the top and left, so the pressed face looks
    // pushed in.
    if (state == 3) bevel(c, darker(f, 50), lighter(f, 40));
    // The text cell is capped at 16 and at the height less 6, e.g. the 20-px "VS" button gets 14.
    c.setCellSize(std::min(16, h - 6));
    const int shift = state == 3 ? 1 : 0;
    centredText(c, label, 0xFFF4D0, shift, shift);
    out.push_back({"IDR_" + stem + std::to_string(state) + "_JPG", std::move(c), false});
  }
}

Canvas24 icon() {
  Canvas24 c(32, 32);
  c.fill(Rect{0, 0, 32, 32}, 0x1C2E58);
  c.fill(Rect{6, 6, 26, 26}, 0xE8C870);
  c.fill(Rect{11, 11, 21, 21}, 0x1C2E58);
  c.frame(Rect{0, 0, 32, 32}, 0xA08840);
  return c;
}

}  // namespace

// The push order is the returned order, which puts the icon last.
std::vector<Art> drawUpdaterArt() {
  std::vector<Art> out;
  out.push_back({"IDR_GB1_JPG", background(), false});
  out.push_back({"IDR_GJ1_JPG", panel(0xF2EAD6, 0xA08840), false});
  out.push_back({"IDR_DJ1_JPG", serverPanel(), false});
  out.push_back({"IDR_ZJ1_JPG", bar(0x30A040, 0x90E060), false});
  out.push_back({"IDR_ZJ2_JPG", bar(0x2050B0, 0x60B0F0), false});
  out.push_back({"IDR_ZB1_JPG", plate(235, 23, 0x303848), false});
  out.push_back({"IDR_ZB2_JPG", plate(213, 23, 0x303848), false});
  out.push_back({"IDR_ZJ3_JPG", plate(513, 42, 0x242A36), false});
  // The closed line's indicator is stored grey.
  out.push_back({"IDR_DZ1_JPG", indicator(0x808080), true});
  out.push_back({"IDR_DZ2_JPG", indicator(0x40C040), false});
  out.push_back({"IDR_DZ3_JPG", indicator(0xD0D040), false});
  out.push_back({"IDR_DZ4_JPG", indicator(0xE09030), false});
  out.push_back({"IDR_DZ5_JPG", indicator(0xD03030), false});
  out.push_back({"IDR_DF1_JPG", plate(72, 28, 0x3A4A6A), false});
  Canvas24 chosen = plate(72, 28, 0x8A6A2A);
  // The chosen face is the same plate in another colour with a pale gold frame 1 px inside its
  // edge.
  chosen.frame(Rect{1, 1, 71, 27}, 0xFFE090);
  out.push_back({"IDR_DF2_JPG", std::move(chosen), false});
  buttonFaces(out, "EXIT", 110, 44, 0x6A2A2A, "EXIT");
  buttonFaces(out, "NEXT", 110, 44, 0x2A5A2A, "NEXT");
  buttonFaces(out, "ZD", 120, 34, 0x3A4A6A, "DOWNLOAD");
  buttonFaces(out, "GG", 85, 28, 0x4A3A6A, "HOME");
  buttonFaces(out, "GZ", 85, 28, 0x4A3A6A, "REGISTER");
  buttonFaces(out, "GD", 85, 28, 0x4A3A6A, "CARDS");
  buttonFaces(out, "GY", 85, 28, 0x4A3A6A, "FORUM");
  buttonFaces(out, "GS", 60, 20, 0x2A2A3A, "VS");
  out.push_back({"IDR_ICON_JPG", icon(), false});
  return out;
}

}  // namespace updres
