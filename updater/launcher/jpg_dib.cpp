/*
 * Decodes JPEG bytes in two codec passes: the header first, for size and channels, then the
 * pixels, written straight into a canvas sized to match. CodecRecord frees the codec state on
 * every return. flipRows turns the top-down rows into bottom-up order. Resources are found by name
 * in a table and decoded from a copy.
 */
#include <cstring>
#include <vector>

#include "jpeg/jcodec.h"
#include "plat/platform.h"
#include "updater/launcher/jpg_resource.h"

namespace updater {

namespace {

// Frees the codec's state on every road out.
struct CodecRecord {
  JPEG_IMAGE_PROPS props{};
  bool ready = false;
  CodecRecord() { ready = JpegCodecInit(&props) == JPEG_SUCCESS; }
  ~CodecRecord() {
    if (ready) JpegCodecFree(&props);
  }
};

// Swaps row i with row h-1-i through one spare row. With an odd height the middle row stays put:
// h=5 swaps rows 0 and 4, then 1 and 3.
void flipRows(plat::Canvas24& dib) {
  const size_t stride = dib.stride();
  std::vector<uint8_t> spare(stride);
  uint8_t* bits = dib.bits();
  const int32_t h = dib.height();
  for (int32_t i = 0; i < h / 2; ++i) {
    uint8_t* a = bits + static_cast<size_t>(i) * stride;
    uint8_t* b = bits + static_cast<size_t>(h - 1 - i) * stride;
    std::memcpy(spare.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, spare.data(), stride);
  }
}

}  // namespace

std::unique_ptr<plat::Canvas24> DecodeJpgToDib(const uint8_t* bytes, size_t count) {
  // A count above 0x7FFFFFFF would not fit the codec's int32 size field.
  if (!bytes || count == 0 || count > 0x7FFFFFFF) return nullptr;
  CodecRecord codec;
  if (!codec.ready) return nullptr;
  JPEG_IMAGE_PROPS& p = codec.props;
  // The codec only reads through this pointer.
  p.jpg_bytes = const_cast<uint8_t*>(bytes);
  p.jpg_size_bytes = static_cast<int32_t>(count);
  if (JpegCodecRead(&p, JPEG_READ_PARAMS_MEM) != JPEG_SUCCESS) return nullptr;
  // Only grey and three-channel pictures fit a 24-bit bitmap; four channels would overrun it.
  if (p.jpg_channels != 1 && p.jpg_channels != 3) {
    plat::get().debugOut("update: picture with " + std::to_string(p.jpg_channels) + " channels not shown");
    return nullptr;
  }
  p.jpg_color = p.jpg_channels == 1 ? JPEG_COLOR_GRAY : JPEG_COLOR_YCBCR;
  p.dib_color = JPEG_COLOR_BGR;
  p.dib_channels = 3;
  p.dib_width = p.jpg_width;
  p.dib_height = p.jpg_height;
  const int32_t rowLength = p.dib_width * 3;
  // Each row pads to a multiple of 4 bytes. For example, width 5 gives 15 bytes, rounded up to 16,
  // so 1 pad byte.
  p.dib_pad_bytes = ((rowLength + 3) & ~3) - rowLength;
  auto dib = std::make_unique<plat::Canvas24>(p.dib_width, p.dib_height, true);
  // The codec writes into the canvas's own bits, so the canvas's size must equal the picture's and
  // must not be zero.
  if (dib->width() != p.dib_width || dib->height() != p.dib_height || dib->width() == 0) return nullptr;
  p.dib_bytes = dib->bits();
  if (JpegCodecRead(&p, JPEG_READ_IMAGE_MEM) != JPEG_SUCCESS) return nullptr;
  // The codec wrote the top row first; a bottom-up bitmap keeps it last.
  flipRows(*dib);
  return dib;
}

std::unique_ptr<plat::Canvas24> LoadJpgResource(std::span<const JpgResource> table, std::string_view name) {
  for (const JpgResource& r : table) {
    // The first entry with the name decides: a match without bytes gives null without searching
    // further.
    if (name != r.name) continue;
    if (!r.bytes || r.size == 0) return nullptr;
    const std::vector<uint8_t> copy(r.bytes, r.bytes + r.size);
    return DecodeJpgToDib(copy.data(), copy.size());
  }
  return nullptr;
}

std::unique_ptr<plat::Canvas24> LoadJpgResource(std::string_view name) {
  return LoadJpgResource(builtinJpgResources(), name);
}

}  // namespace updater
