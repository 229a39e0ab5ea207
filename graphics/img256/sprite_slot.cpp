/*
 * Converts a frame's run stream into a slot of two parallel word buffers, with colours already
 * packed through pixel_ops and alphas beside them, then draws slots by walking those buffers
 * alone. img256_measure_rle sizes the converted stream, img256_build_slot allocates and fills the
 * slot from the same stream, and img256_draw_slot reads only the slot, drawing nothing until it is
 * built. Slots live in a global array; freeing one, or the module reset, returns each to its
 * zeroed state.
 */
#include "graphics/img256/sprite_slot.h"

#include <algorithm>

#include "core/reset/module_resets.h"
#include "graphics/img256/img256_pixel.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/primitives/gfx_block.h"

using namespace img256_px;

SPRITE_SLOT sprite_slots[SPRITE_SLOT_COUNT] = {};

namespace {

// Header words before the first code; the stored length counts only the words after them, so the
// stream ends at kHead + length.
constexpr uint32_t kHead = 3;  // length (two words) and the hot spot

// Frees both buffers and zeroes the slot, so the pointers, the word count and built all go back to
// null or 0.
void free_slot(SPRITE_SLOT& s) {
  gfx_block_free(s.colours);
  gfx_block_free(s.alphas);
  s = SPRITE_SLOT{};
}

}  // namespace

bool img256_measure_rle(const Img256Frame* frame, uint32_t* out_length) {
  if (!frame || !frame->valid()) return false;
  const uint8_t* s = frame->stream();
  const uint32_t len = frame->stream_length();
  // Counted in 64 bits so that a stream of many runs cannot wrap before the limit check at the
  // end.
  uint64_t words = 0;
  uint32_t pos = 0;
  while (pos < len) {
    const uint8_t code = s[pos++];
    if (code == IMG256_ROW_END) {
      words += 2;
      continue;
    }
    if (code != IMG256_SKIP && code != IMG256_RUN) return false;
    if (len - pos < 2) return false;
    const uint32_t n = static_cast<uint32_t>(s[pos] | s[pos + 1] << 8);
    pos += 2;
    words += 2;
    if (code == IMG256_RUN) {
      // Compares the count against the pairs left rather than adding to pos, so a large count
      // cannot overflow; a run of n needs 2n more bytes.
      if ((len - pos) / 2 < n) return false;
      pos += 2 * n;
      words += n;
    }
  }
  // Leaves room for img256_build_slot to add kHead and round up without wrapping. Example: one run
  // of two pixels then a row end (8 bytes) gives 2 + 2 + 2 = 6 words.
  if (words > UINT32_MAX - 8) return false;
  if (out_length) *out_length = static_cast<uint32_t>(words);
  return true;
}

bool img256_build_slot(const Img256Frame* frame, int slot) {
  if (slot < 0 || slot >= SPRITE_SLOT_COUNT) return false;
  SPRITE_SLOT& out = sprite_slots[slot];
  // A slot that is already built is kept as it is, whatever frame is passed.
  if (out.built) return true;
  uint32_t length = 0;
  if (!img256_measure_rle(frame, &length)) return false;
  free_slot(out);
  // Header plus converted stream, rounded up to a multiple of four words: length 6 gives 9 words,
  // rounded to 12.
  const uint32_t words = (length + kHead + 3) & ~3u;
  out.colours = static_cast<uint16_t*>(gfx_block_alloc(size_t{words} * 2));
  // The alpha buffer is requested only once the colour buffer was given; if either fails,
  // free_slot releases what was given and empties the slot.
  out.alphas = out.colours ? static_cast<uint16_t*>(gfx_block_alloc(size_t{words} * 2)) : nullptr;
  if (!out.alphas) {
    free_slot(out);
    return false;
  }
  out.words = words;
  out.rows = frame->rows();
  out.width = frame->width();
  out.colours[0] = out.alphas[0] = static_cast<uint16_t>(length & 0xFFFF);
  out.colours[1] = out.alphas[1] = static_cast<uint16_t>(length >> 16);
  // Hot spots are stored as raw words and read back as int16 when drawn, so negative values
  // survive.
  out.colours[2] = static_cast<uint16_t>(frame->hot_x());
  out.alphas[2] = static_cast<uint16_t>(frame->hot_y());

  const uint8_t* s = frame->stream();
  const uint8_t* palette = frame->palette();
  const uint32_t len = frame->stream_length();
  uint32_t pos = 0, w = kHead;
  const uint32_t end = kHead + length;
  while (pos < len) {
    const uint8_t code = s[pos++];
    // Each code takes two words; a stream that outruns the measured length stops here and then
    // fails the final check.
    if (w + 2 > end) break;
    out.colours[w] = out.alphas[w] = code;
    if (code == IMG256_ROW_END) {
      out.colours[w + 1] = out.alphas[w + 1] = code;
      w += 2;
      continue;
    }
    const uint32_t n = static_cast<uint32_t>(s[pos] | s[pos + 1] << 8);
    pos += 2;
    out.colours[w + 1] = code;
    out.alphas[w + 1] = static_cast<uint16_t>(n);
    w += 2;
    if (code == IMG256_RUN) {
      if (n > end - w) break;
      for (uint32_t i = 0; i < n; ++i, pos += 2) {
        const uint8_t* rgb = palette + 3 * s[pos];
        out.colours[w + i] = pixel_ops.pack(rgb[0], rgb[1], rgb[2]);
        out.alphas[w + i] = s[pos + 1];
      }
      w += n;
    }
  }
  // The stream must be used up exactly and must fill exactly the measured words; otherwise the
  // slot is freed and reported unbuilt.
  if (pos != len || w != end) {
    free_slot(out);
    return false;
  }
  out.built = 1;
  return true;
}

void img256_draw_slot(int32_t x, int32_t y, int slot, BITMAP16* target) {
  if (slot < 0 || slot >= SPRITE_SLOT_COUNT || !target) return;
  SPRITE_SLOT& s = sprite_slots[slot];
  if (!s.built) return;
  const SPRITE_DRAW_STATE& st = sprite_draw_state;
  const uint32_t length = s.colours[0] | static_cast<uint32_t>(s.colours[1]) << 16;
  const int64_t left = int64_t{x} - static_cast<int16_t>(s.colours[2]);
  // Runs are cut at the frame's width and at the target's width; skips only move px and are never
  // cut.
  const int64_t right = std::min<int64_t>(left + s.width, target->width), th = target->height;
  const int64_t top = int64_t{y} - static_cast<int16_t>(s.alphas[2]), bottom = top + s.rows;
  int64_t py = top, px = left;
  const uint32_t end = kHead + length;
  uint32_t w = kHead;
  // Stops at the last converted word or after the frame's rows, so rows the stream draws below the
  // height are not visited.
  while (w + 2 <= end && py < bottom) {
    const uint16_t code = s.colours[w];
    if (code == IMG256_ROW_END) {
      ++py;
      px = left;
      w += 2;
      continue;
    }
    if (code != IMG256_SKIP && code != IMG256_RUN) break;
    const uint32_t n = s.alphas[w + 1];
    w += 2;
    if (code == IMG256_SKIP) {
      px += n;
      continue;
    }
    if (n > end - w) break;
    // Rows off the target still advance w past their colours below, which keeps the walk in step
    // with the buffers.
    if (py >= 0 && py < th) {
      // Every edge clips, not only the right one.
      const int64_t a = std::max<int64_t>(px, 0), b = std::min<int64_t>(px + n, right);
      uint16_t* row = target->rows[py];
      for (int64_t p = a; p < b; ++p) {
        // Position of pixel p inside the run: with px = -2 the first drawn pixel is a = 0, at i =
        // w + 2.
        const uint32_t i = w + static_cast<uint32_t>(p - px);
        const uint8_t alpha = static_cast<uint8_t>(s.alphas[i]);
        highlight(st, p, py, alpha);
        if (masked(st, p, py)) s.alphas[i] = st.mask_see_through ? 80 : 0;  // kept in the slot
        // Only the alpha's low byte counts: alpha 80 gives weight 10 of 32, and any alpha below 8
        // gives 0, leaving the target pixel unchanged.
        const uint32_t weight = (s.alphas[i] & 0xFF) >> 3;
        if (weight) row[p] = blend565(s.colours[i], row[p], weight);
      }
    }
    px += n;
    w += n;
  }
}

void sprite_slots_free_all() {
  for (SPRITE_SLOT& s : sprite_slots) free_slot(s);
}

MODULE_RESET("sprite slots", sprite_slots_free_all);
