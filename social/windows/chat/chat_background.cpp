/*
 * Loads a 24-bit BMP into a canvas whose top row comes first. The file is read whole, the head
 * fields are read at their layout offsets, and each padded pixel row is copied into the canvas row
 * it belongs to. Unreadable files, files smaller than the head or over 64 MiB, and any
 * MalformedInput the readers throw all come back as Missing.
 */
#include "social/windows/chat/chat_background.h"

#include <vector>

#include "graphics/bmp/bmp_format.h"
#include "plat/platform.h"

namespace {
constexpr uint16_t kTrueColourBits = 24;
// A width or height above this counts as missing.
constexpr int32_t kMaxSide = 4096;
}  // namespace

ChatBackgroundResult chat_background_load(const std::string& path, std::unique_ptr<plat::Canvas24>& out) {
  auto file = plat::get().files().open(path, "rb");
  if (!file) return ChatBackgroundResult::Missing;
  const int64_t size = file->size();
  if (size < static_cast<int64_t>(BMP_HEAD_SIZE) || size > (int64_t{64} << 20)) return ChatBackgroundResult::Missing;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (file->read(bytes.data(), bytes.size()) != bytes.size()) return ChatBackgroundResult::Missing;
  try {
    plat::ByteReader r(bytes.data(), bytes.size());
    r.seek(plat::fieldOffset(kBmpHeadLayout, "pixel offset"));
    const uint32_t pixel_offset = r.u32("pixel offset");
    r.seek(plat::fieldOffset(kBmpHeadLayout, "width"));
    const int32_t width = r.i32("width");
    const int32_t height = r.i32("height");
    r.skip(2, "planes");
    const uint16_t bits = r.u16("bit count");
    if (bits != kTrueColourBits) return ChatBackgroundResult::NotTrueColour;
    // A negative height marks a file stored top row first, and rows is its magnitude.
    const int32_t rows = height < 0 ? -height : height;
    if (width <= 0 || width > kMaxSide || rows <= 0 || rows > kMaxSide) return ChatBackgroundResult::Missing;
    const uint64_t stride = bmp_stride24(width);
    plat::ByteReader px(bytes.data(), bytes.size());
    px.seek(pixel_offset, "pixel offset");
    // Reads all rows as one block after the pixel offset, and the row reads below come from it.
    plat::ByteReader block = px.records(static_cast<uint64_t>(rows), stride, "pixels");
    auto canvas = std::make_unique<plat::Canvas24>(width, rows);
    for (int32_t i = 0; i < rows; ++i) {
      // Positive heights store the bottom row first.
      const int32_t y = height > 0 ? rows - 1 - i : i;
      block.copy(canvas->row(y), static_cast<size_t>(width) * 3, "row");
      // The padding after each row's width * 3 pixel bytes is skipped, so the next row starts one
      // stride later.
      block.skip(stride - static_cast<uint64_t>(width) * 3, "row padding");
    }
    out = std::move(canvas);
    return ChatBackgroundResult::Ok;
  } catch (const plat::MalformedInput&) {
    return ChatBackgroundResult::Missing;
  }
}
