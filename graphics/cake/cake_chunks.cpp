// Cake chunks: sizes, the writer and the one reader behind both kinds of open file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/log/log.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/cake/cake.h"
#include "graphics/cake/cake_internal.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/poly/poly.h"
#include "graphics/poly/poly_geom.h"
#include "graphics/primitives/bitmap8.h"
#include "graphics/rle/rle.h"
#include "plat/bytes.h"
#include "plat/files.h"

namespace {

// The "PAL " payload holds 256 colours of 16 bits, so 512 bytes in the file.
constexpr uint32_t kPaletteColours = 256;

// Tags whose payload is kept as plain bytes, with their fixed size and allocation message.
struct PlainTag {
  // A payload of this tag whose size differs from this one is skipped whole by cake_read_chunk,
  // which leaves no object.
  uint32_t tag;
  uint32_t size;
  const char* alloc_error;
};
// The "FRAM" size of 20 bytes is the five 32-bit words that frame_record writes and take_record
// reads back.
constexpr PlainTag kPlainTags[] = {
    {CAKE_TAG_HEAD, 4, "memory alloc error(read head_cake)"},
    {CAKE_TAG_COMN, 4, "memory alloc error(read common_cake)"},
    {CAKE_TAG_FRAM, 20, "memory alloc error(read frame_cake)"},
    {CAKE_TAG_END, 4, "memory alloc error(read end_cake)"},
    {CAKE_TAG_BLANK, 4, "memory alloc error(read dummy_cake)"},
    {CAKE_TAG_INFO, 80, "memory alloc error(read info_cake)"},
};

// Null for the tags whose payload is built into a structured object; a plain tag is a linear match
// over the six entries.
const PlainTag* plain_tag(uint32_t tag) {
  for (const PlainTag& p : kPlainTags)
    if (p.tag == tag) return &p;
  return nullptr;
}

// Each in-memory colour is turned into 555 before it is written as a 16-bit word, which the
// reader's from_555 undoes.
void put_pixels_555(plat::ByteWriter& w, const uint16_t* px, size_t n) {
  for (size_t i = 0; i < n; ++i) w.u16(pixel_ops.to_555(px[i]));
}

// The sides are checked before a bitmap is made, so a header cannot ask for a bitmap larger than
// BITMAP16_MAX_SIZE on either side.
bool sane_side(uint32_t v) { return v <= static_cast<uint32_t>(BITMAP16_MAX_SIZE); }

}  // namespace

// The payload bytes that cake_chunk_bytes writes for the object; it must stay in step with that
// writer, since readers move to the next chunk by this size. A null object or an unknown tag gives
// 0, so only the 8-byte head is written. For example, a BMP with a pitch of 64 bytes and 10 rows
// gives 64 * 10 + 12 = 652, and an OFFS of 3 positions gives 16.
uint32_t cake_chunk_size(uint32_t tag, const void* object) {
  if (!object) return 0;
  if (const PlainTag* p = plain_tag(tag)) return p->size;
  switch (tag) {
    case CAKE_TAG_RLE: {
      const auto* img = static_cast<const RLE_IMAGE*>(object);
      // The image's stream, 4 bytes per row and 12 more bytes; a stream of 500 bytes over 10 rows
      // gives 552.
      return img->stream_size + 4 * img->height + 12;
    }
    case CAKE_TAG_POLY: return POLY_RECORD_SIZE;
    case CAKE_TAG_BMP: {
      const auto* bm = static_cast<const BITMAP16*>(object);
      return bm->pitch * bm->height + 12;
    }
    case CAKE_TAG_IMG:
    case CAKE_TAG_ALF: {
      const auto* bm = static_cast<const BITMAP8*>(object);
      return bm->width * bm->height + 8;
    }
    case CAKE_TAG_PAL: return 2 * kPaletteColours;
    case CAKE_TAG_OFFS: return 4 * static_cast<const CAKE_OFFS*>(object)->count + 4;
    default: return 0;
  }
}

// The head is written even with no payload; the structured cases lay their bytes out in the same
// amounts that cake_chunk_size counts.
void cake_chunk_bytes(plat::ByteWriter& w, uint32_t tag, const void* object) {
  const uint32_t size = cake_chunk_size(tag, object);
  w.u32(tag);
  w.u32(size);
  if (!size || !object) return;
  if (plain_tag(tag)) {
    w.bytes(object, size);
    return;
  }
  switch (tag) {
    case CAKE_TAG_RLE: rle_write_payload(w, static_cast<const RLE_IMAGE*>(object)); break;
    case CAKE_TAG_POLY: poly_write(w, *static_cast<const POLY*>(object)); break;
    case CAKE_TAG_BMP: {
      const auto* bm = static_cast<const BITMAP16*>(object);
      w.u32(bm->width);
      w.u32(bm->height);
      w.u32(bm->pitch);
      // The pitch's padding words are written too, as 555 like the pixels.
      for (uint32_t y = 0; y < bm->height; ++y) put_pixels_555(w, bm->rows[y], bm->pitch / 2);
      break;
    }
    case CAKE_TAG_IMG:
    case CAKE_TAG_ALF: {
      const auto* bm = static_cast<const BITMAP8*>(object);
      w.u32(bm->width);
      w.u32(bm->height);
      // Rows are written at the width with no padding, which gives the width * height counted in
      // the size.
      for (uint32_t y = 0; y < bm->height; ++y) w.bytes(bm->rows[y], bm->width);
      break;
    }
    case CAKE_TAG_PAL: put_pixels_555(w, static_cast<const uint16_t*>(object), kPaletteColours); break;
    case CAKE_TAG_OFFS: {
      const auto* offs = static_cast<const CAKE_OFFS*>(object);
      w.u32(offs->count);
      for (uint32_t i = 0; i < offs->count; ++i) w.u32(offs->positions[i]);
      break;
    }
    default: break;
  }
}

// The whole chunk is built in memory and written in one call, so a short write shows as -1; a null
// file is -1 too.
int cake_write_chunk(plat::File* file, uint32_t tag, const void* object) {
  if (!file) return -1;
  plat::ByteWriter w;
  cake_chunk_bytes(w, tag, object);
  return file->write(w.data().data(), w.size()) == w.size() ? 0 : -1;
}

// The tag must be the one the object was read under, because it picks the matching free routine.
void cake_free_chunk(uint32_t tag, void* object) {
  if (!object) return;
  switch (tag) {
    case CAKE_TAG_RLE: {
      auto* img = static_cast<RLE_IMAGE*>(object);
      rle_free(&img);
      break;
    }
    case CAKE_TAG_BMP: {
      auto* bm = static_cast<BITMAP16*>(object);
      bitmap16_free(&bm);
      break;
    }
    case CAKE_TAG_IMG:
    case CAKE_TAG_ALF: {
      auto* bm = static_cast<BITMAP8*>(object);
      bitmap8_free(&bm);
      break;
    }
    case CAKE_TAG_POLY: poly_free(static_cast<POLY*>(object)); break;
    default:  // PAL, OFFS and the plain payloads are single malloc'd blocks
      std::free(object);
      break;
  }
}

CAKE_OFFS* cake_offs_alloc(uint32_t count) {
  // The count is capped at 1 << 24, which bounds the block to 64 MiB plus 4 bytes; calloc leaves
  // the count and every position at 0, so the caller sets the count.
  if (count > (1u << 24)) return nullptr;
  return static_cast<CAKE_OFFS*>(std::calloc(1, 4 + 4 * static_cast<size_t>(count)));
}

void cake_offs_free(CAKE_OFFS* offs) { std::free(offs); }

namespace {

// Builds the object of one payload of `size` bytes standing at the source; null (logged) when
// it is refused or cannot be made. The caller moves past the payload whatever happens.
void* read_object(StreamSource& src, uint32_t tag, uint32_t size) {
  // The size equals the table's here, since cake_read_chunk only calls this for a plain tag when
  // it does.
  if (const PlainTag* p = plain_tag(tag)) {
    void* block = std::calloc(1, size);
    if (!block) {
      sys_log(1, p->alloc_error);
      return nullptr;
    }
    if (!src.read(block, size)) {
      std::free(block);
      return nullptr;
    }
    return block;
  }
  switch (tag) {
    case CAKE_TAG_RLE: return rle_read_payload(src, size);
    case CAKE_TAG_POLY: {
      std::vector<uint8_t> bytes(POLY_RECORD_SIZE);
      // Only the first POLY_RECORD_SIZE bytes are decoded; any extra bytes are passed over by the
      // caller's seek.
      if (size < POLY_RECORD_SIZE || !src.read(bytes.data(), bytes.size())) return nullptr;
      plat::ByteReader r(bytes.data(), bytes.size());
      const POLY poly = poly_read(r);
      // A point count outside 0 to POLY_LIST_SIZE - 1 is refused after decoding, so no POLY is
      // made from it.
      if (poly.count < 0 || poly.count >= POLY_LIST_SIZE) {
        sys_log_printf(1, "poly chunk with %d points dropped", poly.count);
        return nullptr;
      }
      POLY* out = poly_alloc();
      if (!out) {
        sys_log(1, "memory alloc error(read poly)");
        return nullptr;
      }
      *out = poly;
      return out;
    }
    case CAKE_TAG_BMP: {
      uint32_t w = 0, h = 0, pitch = 0;
      if (size < 12 || !src.u32(w) || !src.u32(h) || !src.u32(pitch)) return nullptr;
      // A row longer than the payload is refused even with no rows: its buffer is made first.
      if (!sane_side(w) || !sane_side(h) || pitch > size - 12 || static_cast<uint64_t>(pitch) * h + 12 > size) {
        sys_log(1, "bmp chunk size error");
        return nullptr;
      }
      // Rows shorter than the width would leave pixels unread (and a pitch of 0 no row at all).
      if (pitch < 2ull * w) {
        // A width of 30 needs a pitch of at least 60 bytes.
        sys_log_printf(1, "bmp chunk pitch %u below its row of %u bytes", pitch, 2 * w);
        return nullptr;
      }
      BITMAP16* bm = bitmap16_create(static_cast<int32_t>(w), static_cast<int32_t>(h));
      if (!bm) {
        sys_log(1, "memory alloc error(read BMP)");
        return nullptr;
      }
      // Rows are stored at the file's pitch, at least the width; what fits the bitmap's own pitch
      // is kept. A bitmap of no width keeps nothing of its rows.
      const size_t keep = std::min<size_t>(pitch, bm->pitch);
      if (keep == 0) return bm;
      // Each whole file row is read into this buffer, so the source stays at row boundaries even
      // when fewer bytes are kept.
      std::vector<uint8_t> row(pitch);
      for (uint32_t y = 0; y < h; ++y) {
        if (!src.read(row.data(), pitch)) {
          bitmap16_free(&bm);
          return nullptr;
        }
        std::memcpy(bm->rows[y], row.data(), keep);
        // Only the kept words are converted from 555, after the raw copy.
        for (size_t x = 0; x < keep / 2; ++x) bm->rows[y][x] = pixel_ops.from_555(bm->rows[y][x]);
      }
      return bm;
    }
    case CAKE_TAG_IMG:
    case CAKE_TAG_ALF: {
      uint32_t w = 0, h = 0;
      if (size < 8 || !src.u32(w) || !src.u32(h)) return nullptr;
      // The product is taken in 64 bits, so large sides cannot wrap past the check.
      if (!sane_side(w) || !sane_side(h) || static_cast<uint64_t>(w) * h + 8 > size) {
        sys_log(1, "image chunk size error");
        return nullptr;
      }
      BITMAP8* bm = bitmap8_create(static_cast<int32_t>(w), static_cast<int32_t>(h));
      if (!bm) {
        sys_log(1, tag == CAKE_TAG_IMG ? "memory alloc error(read IMG)" : "memory alloc error(read ALF)");
        return nullptr;
      }
      for (uint32_t y = 0; y < h; ++y) {
        // Each row is read straight into the bitmap, width bytes at a time.
        if (!src.read(bm->rows[y], w)) {
          bitmap8_free(&bm);
          return nullptr;
        }
      }
      return bm;
    }
    case CAKE_TAG_PAL: {
      // A payload below 512 bytes gives no palette; any bytes beyond 512 are skipped by the
      // caller.
      if (size < 2 * kPaletteColours) return nullptr;
      auto* pal = static_cast<uint16_t*>(std::calloc(kPaletteColours, 2));
      if (!pal) {
        sys_log(1, "memory alloc error(read PAL)");
        return nullptr;
      }
      uint8_t bytes[2 * kPaletteColours];
      if (!src.read(bytes, sizeof bytes)) {
        std::free(pal);
        return nullptr;
      }
      plat::ByteReader r(bytes, sizeof bytes);
      for (uint32_t i = 0; i < kPaletteColours; ++i) pal[i] = pixel_ops.from_555(r.u16("colour"));
      return pal;
    }
    case CAKE_TAG_OFFS: {
      uint32_t count = 0;
      if (size < 4 || !src.u32(count)) return nullptr;
      // For example, 3 positions need a size of at least 16; the product is taken in 64 bits, and
      // cake_offs_alloc still refuses counts above 1 << 24.
      if (4ull * count + 4 > size) {
        sys_log(1, "offset chunk size error");
        return nullptr;
      }
      CAKE_OFFS* offs = cake_offs_alloc(count);
      if (!offs) {
        sys_log(1, "memory alloc error(read offset_cake)");
        return nullptr;
      }
      offs->count = count;
      for (uint32_t i = 0; i < count; ++i) {
        if (!src.u32(offs->positions[i])) {
          cake_offs_free(offs);
          return nullptr;
        }
      }
      return offs;
    }
    default: return nullptr;
  }
}

}  // namespace

// Both outputs are cleared first, so a failure before the head is read leaves tag 0 and a null
// object, while a failure later keeps the tag. The result is 8 + size bytes, even when the object
// could not be made.
int64_t cake_read_chunk(StreamSource& src, uint32_t* tag, void** object) {
  *object = nullptr;
  *tag = 0;
  uint32_t t = 0, size = 0;
  // The start is kept so that the seek lands just past the payload, however much read_object took
  // or left.
  const int64_t start = src.tell();
  if (!src.u32(t) || !src.u32(size)) return -1;
  *tag = t;
  if (size == 0) return 8;
  // A payload longer than what the source still holds counts as the file ending inside it.
  if (size > static_cast<uint64_t>(src.remaining())) return -1;
  // Fixed-size payloads must have their size; a different one is skipped whole.
  const PlainTag* plain = plain_tag(t);
  void* obj = nullptr;
  if (!plain || plain->size == size) obj = read_object(src, t, size);
  // Whatever was made (or not), the next chunk starts after this payload.
  if (!src.seek(start + 8 + size)) {
    cake_free_chunk(t, obj);
    return -1;
  }
  *object = obj;
  return 8 + static_cast<int64_t>(size);
}

// A null tag or object pointer gives -1 before the file is touched.
int64_t cake_read_file(plat::File* file, uint32_t* tag, void** object) {
  if (!tag || !object) return -1;
  FileSource src(file);
  return cake_read_chunk(src, tag, object);
}

int64_t cake_read_chunk_pak(PAK_FILE* file, uint32_t* tag, void** object) {
  if (!tag || !object) return -1;
  PakSource src(file);
  return cake_read_chunk(src, tag, object);
}
