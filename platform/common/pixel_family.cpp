// Pixel family masks and conversions.
#include "common/pixel_family.h"

#include <cstdio>
#include <cstring>

#include "plat/platform.h"

namespace plat {

// Each family's red, green and blue masks; Rgb444 uses only the low 12 bits.
PixelMasks masksOf(PixelFamily f) {
  switch (f) {
    case PixelFamily::Rgb565: return {0xF800, 0x07E0, 0x001F};
    case PixelFamily::Rgb555: return {0x7C00, 0x03E0, 0x001F};
    case PixelFamily::Rgb655: return {0xFC00, 0x03E0, 0x001F};
    case PixelFamily::Rgb556: return {0xF800, 0x07C0, 0x003F};
    case PixelFamily::Rgb444: return {0x0F00, 0x00F0, 0x000F};
  }
  // Reached only for a value outside the listed families, which gets the 565 masks, the same
  // family the environment falls back to.
  return {0xF800, 0x07E0, 0x001F};
}

PixelFamily pixelFamilyFromEnvironment() {
  const std::string& text = environment().pixelFormat;
  if (text.empty()) return PixelFamily::Rgb565;
  if (auto f = common::parsePixelFamily(text)) return *f;
  // The warning about an unrecognised family is printed at most once per process, however often
  // this is called.
  static bool warned = false;
  if (!warned) {
    warned = true;
    std::fprintf(stderr, "VELDRA_PIXEL_FORMAT: unknown family, using 565\n");
  }
  return PixelFamily::Rgb565;
}

}  // namespace plat

namespace plat::common {

std::optional<PixelFamily> parsePixelFamily(std::string_view t) {
  if (t == "565") return PixelFamily::Rgb565;
  if (t == "555") return PixelFamily::Rgb555;
  if (t == "655") return PixelFamily::Rgb655;
  if (t == "556") return PixelFamily::Rgb556;
  if (t == "444") return PixelFamily::Rgb444;
  return std::nullopt;
}

void rowTo565(PixelFamily family, const uint16_t* src, uint16_t* dst, int n) {
  switch (family) {
    case PixelFamily::Rgb655:  // R6 G5 B5: drop red's low bit, widen green
      for (int i = 0; i < n; ++i) {
        uint32_t p = src[i];
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
        // Green is widened from 5 to 6 bits by copying its top bit into the new low bit: g=0x1F
        // gives 0x3F (full stays full), g=0x10 gives 0x21. Red is bits 15..11, so bit 10 is
        // dropped.
        dst[i] = static_cast<uint16_t>((r << 11) | (((g << 1) | (g >> 4)) << 5) | b);
      }
      break;
    case PixelFamily::Rgb556:  // R5 G5 B6: widen green, drop blue's low bit
      for (int i = 0; i < n; ++i) {
        uint32_t p = src[i];
        // Green sits in bits 10..6 and blue in bits 5..1, so blue's bit 0 is dropped; green is
        // widened as for Rgb655.
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 6) & 0x1F, b = (p >> 1) & 0x1F;
        dst[i] = static_cast<uint16_t>((r << 11) | (((g << 1) | (g >> 4)) << 5) | b);
      }
      break;
    // Every other family, 565 included, is copied through unchanged.
    default: std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint16_t)); break;
  }
}

uint8_t channel8(uint16_t pixel, uint32_t mask) {
  // A zero mask returns 0 here; without this check the shift search below would never stop.
  if (mask == 0) return 0;
  uint32_t shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  uint32_t max = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  // Rounds v scaled from 0..max onto 0..255, assuming the mask's bits are contiguous. For mask
  // 0x07E0: shift 5, max 63; v=63 gives 255, v=32 gives (8160+31)/63 = 130.
  return static_cast<uint8_t>((v * 255u + max / 2) / max);
}

}  // namespace plat::common
