// The glyph rasteriser on FreeType: 1-bit rows of one character. A double-byte character takes
// the cell's height as its em with the baseline at floor(7h / 8), which keeps the Chinese ink of
// the default face inside the cell. A single-byte character is scaled so that the ink of every
// printable ASCII character, descenders included, fits the cell, and of four horizontal
// sub-pixel placements the one with the sharpest edges is kept: in a six-column cell that is
// what keeps the strokes of M and W apart. A thin diagonal there covers its pixels by less than
// half, so pieces of a letter or digit that the threshold left apart are joined again through the
// pixel between them the stroke covers most. Rendered rows are kept per (code, cell, half width) so
// that a frame with more distinct glyphs than the text module caches costs a lookup, not a render.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/cp936.h"
#include "plat/glyphs.h"

namespace plat {
namespace {

// A grey pixel counts as ink from half coverage up; one between two pieces of ink joins them
// from kJoinLevel up (the gap between the dot of an i and its stem stays below it).
constexpr unsigned char kInkLevel = 128;
constexpr unsigned char kJoinLevel = 96;

bool fileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file and face fontconfig offers for the default family, when it knows it.
bool askFontconfig(std::string& path, int& face) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kDefaultFontFamily));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      int index = 0;
      // A substitute family would give other metrics: only the family itself counts.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          std::string(reinterpret_cast<const char*>(family)) == kDefaultFontFamily) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        path = reinterpret_cast<const char*>(file);
        face = index;
        found = true;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

class FreeTypeRasteriser : public IGlyphRasteriser {
 public:
  explicit FreeTypeRasteriser(FreeTypeOptions options) : options_(std::move(options)) {}
  ~FreeTypeRasteriser() override {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  bool open(std::string* triedPath) override {
    if (!opened_) {
      opened_ = true;
      loaded_ = load();
    }
    if (!loaded_ && triedPath) *triedPath = tried_;
    return loaded_;
  }

  bool render(uint16_t code, int cellPx, bool halfWidth, GlyphRows& out) override {
    out = GlyphRows{};
    if (cellPx <= 0) return false;
    if (!open(nullptr)) return false;
    const uint32_t key = (static_cast<uint32_t>(code) << 8) | (static_cast<uint32_t>(cellPx & 0x7F) << 1) |
                         (halfWidth ? 1u : 0u);
    if (options_.cacheEntries > 0) {
      auto it = cache_.find(key);
      if (it != cache_.end()) {
        out = it->second.rows;
        return it->second.inked;
      }
    }
    const bool inked = renderUncached(code, cellPx, halfWidth, out);
    if (options_.cacheEntries > 0) {
      // Bounded: a full table starts over rather than growing.
      if (cache_.size() >= options_.cacheEntries) cache_.clear();
      cache_.emplace(key, Entry{out, inked});
    }
    return inked;
  }

 private:
  struct Entry {
    GlyphRows rows;
    bool inked;
  };

  bool load() {
    std::string path = options_.fontPath;
    int faceIndex = options_.faceIndex;
    if (path.empty()) {
      const char* env = std::getenv("VELDRA_FONT");
      if (env && *env) {
        path = env;
      } else if (fileExists(kDefaultFontPath)) {
        path = kDefaultFontPath;
      } else {
        std::string found;
        int foundFace = 0;
        if (askFontconfig(found, foundFace)) {
          path = found;
          faceIndex = foundFace;
        } else {
          path = kDefaultFontPath;
        }
      }
    }
    tried_ = path;
    if (!fileExists(path)) return false;
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return false;
    }
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face_) != 0) {
      face_ = nullptr;
      // A file with fewer faces than asked for: its first face still draws text.
      if (faceIndex == 0 || FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        return false;
      }
    }
    measureAscii();
    return true;
  }

  // The ink box of the printable ASCII characters in font units, and the glyphs that reach
  // within a twelfth of an em of its top or bottom: fitting the heights to the pixel grid moves an
  // edge by less than that, so only those can overflow a cell.
  void measureAscii() {
    struct Extent {
      FT_UInt index;
      FT_Pos top, bottom;
    };
    std::vector<Extent> all;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
      const FT_UInt index = FT_Get_Char_Index(face_, c);
      if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0) continue;
      const FT_Glyph_Metrics& m = face_->glyph->metrics;
      all.push_back({index, m.horiBearingY, m.horiBearingY - m.height});
      asciiTop_ = std::max(asciiTop_, m.horiBearingY);
      asciiBottom_ = std::min(asciiBottom_, m.horiBearingY - m.height);
    }
    if (all.empty()) {
      asciiTop_ = face_->units_per_EM;
      asciiBottom_ = 0;
    }
    const FT_Pos margin = face_->units_per_EM / 12;
    for (const Extent& e : all)
      if (e.top >= asciiTop_ - margin || e.bottom <= asciiBottom_ + margin) asciiGlyphs_.push_back(e.index);
  }

  // A glyph's ink placed in a cell, how far its coverage sits from fully on or off, and the
  // coverage of each cell pixel.
  struct Placed {
    GlyphRows rows;
    bool inked = false;
    bool clipped = false;
    long grey = 0;
    unsigned char level[32][32] = {};
  };

  // Copies the slot's bitmap into a cell of width x height columns and rows, the pen at
  // (0, baseline).
  static Placed place(const FT_GlyphSlot slot, int width, int height, int baseline) {
    Placed p;
    const FT_Bitmap& bm = slot->bitmap;
    const int left = slot->bitmap_left;
    const int top = baseline - slot->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int y = top + static_cast<int>(r);
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (unsigned c = 0; c < bm.width; ++c) {
        const bool grey = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
        if (grey) p.grey += std::min<int>(src[c], 255 - src[c]);
        const int x = left + static_cast<int>(c);
        const bool inside = y >= 0 && y < height && x >= 0 && x < width;
        if (inside && grey) p.level[y][x] = src[c];
        if (!inkAt(bm, r, c)) continue;
        if (!inside) {
          p.clipped = true;
          continue;
        }
        p.rows.row[y] |= 0x80000000u >> x;
        p.inked = true;
      }
    }
    return p;
  }

  static bool isInk(const GlyphRows& rows, int x, int y) { return ((rows.row[y] << x) & 0x80000000u) != 0; }

  // Joins pieces of ink one pixel apart: of the pixels touching two pieces, the one covered most
  // (at least kJoinLevel) is inked, until no such pixel is left.
  static void joinPieces(Placed& p, int width, int height) {
    for (;;) {
      int piece[32][32];
      int pieces = 0;
      for (auto& row : piece)
        for (int& v : row) v = -1;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          if (!isInk(p.rows, x, y) || piece[y][x] >= 0) continue;
          std::vector<std::pair<int, int>> todo{{x, y}};
          piece[y][x] = pieces;
          while (!todo.empty()) {
            const auto [cx, cy] = todo.back();
            todo.pop_back();
            for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, height - 1); ++ny)
              for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, width - 1); ++nx)
                if (isInk(p.rows, nx, ny) && piece[ny][nx] < 0) {
                  piece[ny][nx] = pieces;
                  todo.push_back({nx, ny});
                }
          }
          ++pieces;
        }
      int bestX = -1, bestY = -1, bestLevel = kJoinLevel - 1;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          if (isInk(p.rows, x, y) || p.level[y][x] <= bestLevel) continue;
          int first = -1;
          bool two = false;
          for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
              const int k = piece[ny][nx];
              if (k < 0) continue;
              if (first < 0) first = k;
              two = two || k != first;
            }
          if (!two) continue;
          bestX = x, bestY = y, bestLevel = p.level[y][x];
        }
      if (bestX < 0) return;
      p.rows.row[bestY] |= 0x80000000u >> bestX;
    }
  }

  static bool inkAt(const FT_Bitmap& bm, unsigned r, unsigned c) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    return bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[c >> 3] >> (7 - (c & 7))) & 1) != 0 : src[c] >= kInkLevel;
  }

  static bool rowInked(const FT_Bitmap& bm, unsigned r) {
    for (unsigned c = 0; c < bm.width; ++c)
      if (inkAt(bm, r, c)) return true;
    return false;
  }

  static bool drawable(const FT_Bitmap& bm) {
    return bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.pixel_mode == FT_PIXEL_MODE_GRAY;
  }

  // Loads the glyph with its heights fitted to the pixel grid and renders it moved right by
  // shift/64 of a pixel (a glyph that is a bitmap already is only taken unmoved).
  bool renderShifted(FT_UInt index, FT_Pos shift) {
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Translate(&slot->outline, shift, 0);
    } else if (shift != 0) {
      return false;
    }
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && drawable(slot->bitmap);
  }

  // The em and baseline of single-byte characters in a cell of the given height: the em that
  // fits the ASCII ink box, made smaller while the rendered ink of some character still
  // overflows, and the baseline as low as the deepest descender allows.
  struct HalfLayout {
    FT_F26Dot6 em = 0;
    int baseline = 0;
  };

  const HalfLayout& halfLayout(int height) {
    auto it = halfLayouts_.find(height);
    if (it != halfLayouts_.end()) return it->second;
    const FT_Pos box = std::max<FT_Pos>(asciiTop_ - asciiBottom_, 1);
    HalfLayout layout;
    layout.em = std::max<FT_F26Dot6>(static_cast<FT_F26Dot6>(height) * 64 * face_->units_per_EM / box, 64);
    layout.baseline = (7 * height) / 8;
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (FT_Set_Char_Size(face_, 0, layout.em, 72, 72) != 0) break;
      int up = 0, down = 0;
      for (FT_UInt index : asciiGlyphs_) {
        if (!renderShifted(index, 0)) continue;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r) {
          if (!rowInked(bm, r)) continue;
          up = std::max(up, slot->bitmap_top - static_cast<int>(r));
          down = std::max(down, static_cast<int>(r) - slot->bitmap_top + 1);
        }
      }
      layout.baseline = height - down;
      if (up + down <= height) break;
      layout.em -= std::max<FT_F26Dot6>(layout.em / 32, 1);
    }
    return halfLayouts_.emplace(height, layout).first->second;
  }

  bool renderUncached(uint16_t code, int cellPx, bool halfWidth, GlyphRows& out) {
    std::optional<char16_t> ch;
    if (halfWidth) {
      // A byte of 0x80 or more alone is half of a pair that lost its partner.
      const uint8_t b = static_cast<uint8_t>(code >> 8);
      if (b >= 0x80) return false;
      ch = cp936::decodeByte(b);
    } else {
      ch = cp936::decodeChar(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
    }
    if (!ch || *ch < 0x20) return false;
    const FT_UInt index = FT_Get_Char_Index(face_, *ch);
    if (index == 0) return false;
    const int width = std::min(halfWidth ? cellPx / 2 : cellPx, 32);
    const int height = std::min(cellPx, 32);

    if (!halfWidth) {
      if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(cellPx), static_cast<FT_UInt>(cellPx)) != 0) return false;
      if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
      if (!drawable(face_->glyph->bitmap)) return false;
      const Placed p = place(face_->glyph, width, height, (7 * cellPx) / 8);
      out = p.rows;
      return p.inked;
    }

    const HalfLayout& layout = halfLayout(height);
    if (FT_Set_Char_Size(face_, 0, layout.em, 72, 72) != 0) return false;
    // A quarter pixel apart: the placement whose ink fits and whose edges are sharpest wins.
    std::optional<Placed> best;
    for (FT_Pos shift = 0; shift < 64; shift += 16) {
      if (!renderShifted(index, shift)) continue;
      Placed p = place(face_->glyph, width, height, layout.baseline);
      if (!best || (best->clipped && !p.clipped) || (best->clipped == p.clipped && p.grey < best->grey)) {
        best = std::move(p);
      }
    }
    if (!best) return false;
    // Letters and digits only: the dot of a ! or ? may lie as close to its stroke.
    const char16_t c = *ch;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) joinPieces(*best, width, height);
    out = best->rows;
    return best->inked;
  }

  FreeTypeOptions options_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool opened_ = false;
  bool loaded_ = false;
  std::string tried_;
  std::unordered_map<uint32_t, Entry> cache_;
  std::vector<FT_UInt> asciiGlyphs_;
  FT_Pos asciiTop_ = 0;
  FT_Pos asciiBottom_ = 0;
  std::unordered_map<int, HalfLayout> halfLayouts_;
};

}  // namespace

std::unique_ptr<IGlyphRasteriser> makeFreeTypeRasteriser(FreeTypeOptions options) {
  return std::make_unique<FreeTypeRasteriser>(std::move(options));
}

}  // namespace plat
