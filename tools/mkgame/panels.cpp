// The block font and the panel and background pictures.
#include "tools/mkgame/panels.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace mkgame {

namespace {

// Glyphs five rows high and three columns wide, but M and W five (at three they read as H) and U
// four (at three, with its bottom rounded off 0, it reads as V). One row a number, its top bit the
// leftmost column.
struct Glyph {
  char c;
  int width;
  uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', 3, {2, 5, 7, 5, 5}},      {'B', 3, {6, 5, 6, 5, 6}},      {'C', 3, {3, 4, 4, 4, 3}},
    {'D', 3, {6, 5, 5, 5, 6}},      {'E', 3, {7, 4, 6, 4, 7}},      {'F', 3, {7, 4, 6, 4, 4}},
    {'G', 3, {3, 4, 5, 5, 3}},      {'H', 3, {5, 5, 7, 5, 5}},      {'I', 3, {7, 2, 2, 2, 7}},
    {'J', 3, {1, 1, 1, 5, 2}},      {'K', 3, {5, 6, 4, 6, 5}},      {'L', 3, {4, 4, 4, 4, 7}},
    {'M', 5, {17, 27, 21, 17, 17}}, {'N', 3, {6, 5, 5, 5, 5}},      {'O', 3, {2, 5, 5, 5, 2}},
    {'P', 3, {6, 5, 6, 4, 4}},      {'Q', 3, {2, 5, 5, 6, 3}},      {'R', 3, {6, 5, 6, 5, 5}},
    {'S', 3, {3, 4, 2, 1, 6}},      {'T', 3, {7, 2, 2, 2, 2}},      {'U', 4, {9, 9, 9, 9, 6}},
    {'V', 3, {5, 5, 5, 2, 2}},      {'W', 5, {17, 17, 21, 21, 10}}, {'X', 3, {5, 5, 2, 5, 5}},
    {'Y', 3, {5, 5, 2, 2, 2}},      {'Z', 3, {7, 1, 2, 4, 7}},      {'0', 3, {7, 5, 5, 5, 7}},
    {'1', 3, {2, 6, 2, 2, 7}},      {'2', 3, {6, 1, 7, 4, 7}},      {'3', 3, {6, 1, 2, 1, 6}},
    {'4', 3, {5, 5, 7, 1, 1}},      {'5', 3, {7, 4, 6, 1, 6}},      {'6', 3, {3, 4, 7, 5, 7}},
    {'7', 3, {7, 1, 2, 2, 2}},      {'8', 3, {2, 5, 2, 5, 2}},      {'9', 3, {7, 5, 7, 1, 6}},
    {'-', 3, {0, 0, 7, 0, 0}},      {'+', 3, {0, 2, 7, 2, 0}},      {' ', 3, {0, 0, 0, 0, 0}},
};

const Glyph* glyph(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Columns of a character, a blank one after it included; one the font lacks takes a space's.
int advance(char c) {
  const Glyph* g = glyph(c);
  return (g ? g->width : 3) + 1;
}

}  // namespace

mdaw::Rgba rgb(uint32_t v, uint8_t alpha) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), alpha};
}

void fill(mdaw::Picture& p, int x, int y, int w, int h, mdaw::Rgba colour) {
  for (int yy = std::max(0, y); yy < std::min(p.height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(p.width, x + w); ++xx) p.at(xx, yy) = colour;
}

int labelWidth(const std::string& text, int scale) {
  int columns = 0;
  for (char c : text) columns += advance(c);
  return text.empty() ? 0 : (columns - 1) * scale;
}

void label(mdaw::Picture& p, int x, int y, const std::string& text, mdaw::Rgba colour, int scale) {
  int gx = x;
  for (char c : text) {
    if (const Glyph* g = glyph(c)) {
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < g->width; ++col)
          if (g->rows[row] >> (g->width - 1 - col) & 1)
            fill(p, gx + col * scale, y + row * scale, scale, scale, colour);
    }
    gx += advance(c) * scale;
  }
}

void panelOn(mdaw::Picture& p, int x, int y, int w, int h, mdaw::Rgba fillColour, mdaw::Rgba border,
             const std::string& text, int scale) {
  // A word on the border or past it reads as part of the next thing drawn there, one touching it
  // as framed by a letter: a blank column and row each side.
  if (!text.empty() && (labelWidth(text, scale) > w - 6 || 5 * scale > h - 6))
    throw std::runtime_error("mkgame: \"" + text + "\" does not fit inside its " + std::to_string(w) + " x " +
                             std::to_string(h) + " panel");
  fill(p, x, y, w, h, fillColour);
  fill(p, x, y, w, 2, border);
  fill(p, x, y + h - 2, w, 2, border);
  fill(p, x, y, 2, h, border);
  fill(p, x + w - 2, y, 2, h, border);
  label(p, x + (w - labelWidth(text, scale)) / 2, y + (h - 5 * scale) / 2, text, border, scale);
}

mdaw::Picture panel(int w, int h, mdaw::Rgba fillColour, mdaw::Rgba border, const std::string& text, int scale) {
  mdaw::Picture p = mdaw::picture_fill(w, h, fillColour);
  panelOn(p, 0, 0, w, h, fillColour, border, text, scale);
  return p;
}

mdaw::Picture background(uint32_t top, uint32_t bottom, const std::string& title) {
  mdaw::Picture p = mdaw::picture_fill(800, 600, rgb(top));
  const mdaw::Rgba a = rgb(top), b = rgb(bottom);
  for (int y = 0; y < 600; ++y) {
    auto mix = [&](uint8_t u, uint8_t v) { return static_cast<uint8_t>(u + (v - u) * y / 599); };
    fill(p, 0, y, 800, 1, {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255});
  }
  label(p, (800 - labelWidth(title, 4)) / 2, 24, title, rgb(0xF0E6C8), 4);
  return p;
}

}  // namespace mkgame
