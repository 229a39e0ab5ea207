// The software cursor: per slot a cake frame list and its current frame, drawn into a frame
// before it is presented and taken out again from a 64 x 64 save-under bitmap.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/input/input_state.h"
#include "engine/timer/timer.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/cake/cake.h"
#include "graphics/rle/rle.h"

namespace {

INPUT_SOFT_CURSOR& sc() { return input_state().cursor; }

// Index of the shared timer tick counter that paces the cursor animation; it is read and reset to
// 0 here, so resetting it elsewhere shifts when frames step.
constexpr int CURSOR_TICK_COUNTER = 11;

// Frees the slot's frame list and clears both pointers, so the current pointer never outlives the
// list it points into.
void free_slot(int32_t slot) {
  cake_free_frame_list(&sc().lists[slot]);
  sc().lists[slot] = nullptr;
  sc().current[slot] = nullptr;
}

// Saves what the image at (px, py) will cover, then draws it inside the saved block.
void save_and_draw(int32_t px, int32_t py, const RLE_IMAGE* image, uint16_t* pixels, int32_t pitch, int32_t width,
                   int32_t height) {
  INPUT_SOFT_CURSOR& c = sc();
  // The saved block starts at the image's top-left clamped into the target; w and h are limited by
  // the image, by what remains of the target and by the 64-pixel save-under. Example: px = -10 on
  // a 640-wide target gives left 0, and an 80-wide image gives w = min(80, 640, 64) = 64.
  const int32_t left = std::clamp(px, 0, std::max(width, 0));
  const int32_t top = std::clamp(py, 0, std::max(height, 0));
  const int32_t w = std::min(
      {static_cast<int32_t>(std::min<uint32_t>(image->width, 0x7FFFFFFF)), width - left, INPUT_CURSOR_SAVE_SIZE});
  const int32_t h = std::min(
      {static_cast<int32_t>(std::min<uint32_t>(image->height, 0x7FFFFFFF)), height - top, INPUT_CURSOR_SAVE_SIZE});
  // With an empty block or no save-under bitmap nothing is saved or drawn, and the save rectangle
  // keeps its values.
  if (w > 0 && h > 0 && c.save_under) {
    for (int32_t row = 0; row < h; ++row) {
      const uint16_t* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                              static_cast<ptrdiff_t>(top + row) * pitch) +
                            left;
      // Each row copies w 16-bit pixels; pitch is in bytes, hence the byte-pointer arithmetic
      // above.
      std::memcpy(c.save_under->rows[row], src, static_cast<size_t>(w) * 2);
    }
    // The rectangle that input_cursor_restore puts back; right and bottom are exclusive.
    c.save_left = left;
    c.save_top = top;
    c.save_right = left + w;
    c.save_bottom = top + h;
    // Drawn only inside the saved block: an image larger than the save-under bitmap would
    // otherwise leave pixels behind that the restore cannot take out.
    uint16_t* origin = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                   static_cast<ptrdiff_t>(top) * pitch) +
                       left;
    // The position is passed relative to the block origin and the block size serves as the clip,
    // so with px - left = -10 only the image's visible part lands.
    if (c.rle_draw) c.rle_draw(px - left, py - top, image, origin, pitch, w, h);
  }
}

}  // namespace

int input_cursor_init() {
  INPUT_SOFT_CURSOR& c = sc();
  for (int i = 0; i < INPUT_CURSOR_SLOTS; ++i) {
    c.lists[i] = nullptr;
    c.current[i] = nullptr;
  }
  c.save_left = c.save_top = c.save_right = c.save_bottom = 0;
  // An already set draw function or bitmap is kept, so a fake installed by tests survives and a
  // second init does not allocate again.
  if (!c.rle_draw) c.rle_draw = rle_draw_to_pixels;
  if (!c.save_under) c.save_under = bitmap16_create(INPUT_CURSOR_SAVE_SIZE, INPUT_CURSOR_SAVE_SIZE);
  return c.save_under ? 0 : -1;
}

void input_cursor_free() {
  for (int i = 0; i < INPUT_CURSOR_SLOTS; ++i) free_slot(i);
  bitmap16_free(&sc().save_under);
  sc().save_left = sc().save_top = sc().save_right = sc().save_bottom = 0;
}

int input_load_cursor_frames(int32_t slot, const char* path) {
  if (!input_cursor_slot_ok(slot)) return -2;
  // The old list is freed first, so a failed load leaves the slot empty rather than holding its
  // old frames.
  free_slot(slot);
  CAKE_NODE* head = nullptr;
  if (cake_load_frames_pak(path, &head) != 0 || !head) return -2;
  sc().lists[slot] = head;
  // The head is a sentinel: frames start at head->next, which is null for a file with no frames,
  // leaving the cursor undrawn.
  sc().current[slot] = head->next;
  return 0;
}

int input_copy_cursor_frames(int32_t slot, const CAKE_NODE* source, int32_t count) {
  if (!input_cursor_slot_ok(slot)) return -2;
  free_slot(slot);
  CAKE_NODE* head = cake_new_frame_node();
  if (!head) return -2;
  CAKE_NODE* last = head;
  const CAKE_NODE* from = source ? source->next : nullptr;
  // Copies from source->next on and stops at count, at the list end, or when a node cannot be
  // made; count <= 0 or a null source gives an empty list and still returns 0.
  for (int32_t i = 0; i < count && from; ++i, from = from->next) {
    CAKE_NODE* node = cake_new_frame_node();
    if (!node) break;
    // The new node's own frame is freed before the clone takes its place.
    cake_free_frame(&node->frame);
    node->frame = cake_clone_frame(from->frame);
    node->prev = last;
    last->next = node;
    last = node;
  }
  sc().lists[slot] = head;
  sc().current[slot] = head->next;
  return 0;
}

void cursor_draw_into(int32_t x, int32_t y, uint16_t* pixels, int32_t pitch, int32_t width, int32_t height) {
  INPUT_SOFT_CURSOR& c = sc();
  const INPUT_MOUSE& m = input_state().mouse;
  const int32_t slot = m.current_slot;
  if (!input_cursor_slot_ok(slot) || !c.lists[slot] || !c.current[slot]) return;
  const CAKE_FRAME* frame = c.current[slot]->frame;
  if (!frame || !frame->rle || !pixels) return;
  const RLE_IMAGE* image = frame->rle;

  // Offsets come from files: a position outside 32 bits lies off any target and draws nothing,
  // but the frames still step.
  const int64_t px64 = int64_t{x} - m.hot_x[slot] + frame->offset_x;
  const int64_t py64 = int64_t{y} - m.hot_y[slot] + frame->offset_y;
  if (px64 >= INT32_MIN && px64 <= INT32_MAX && py64 >= INT32_MIN && py64 <= INT32_MAX)
    save_and_draw(static_cast<int32_t>(px64), static_cast<int32_t>(py64), image, pixels, pitch, width, height);

  // Once the counter exceeds 4 the slot steps to the next frame, wrapping past the last frame to
  // the first one behind the head, and the counter starts again from 0.
  if (timer_ticks[CURSOR_TICK_COUNTER].load(std::memory_order_relaxed) > 4) {
    CAKE_NODE* next = c.current[slot]->next;
    c.current[slot] = next ? next : c.lists[slot]->next;
    timer_ticks[CURSOR_TICK_COUNTER].store(0, std::memory_order_relaxed);
  }
}

void input_cursor_draw(uint16_t* pixels, int32_t pitch, int32_t width, int32_t height) {
  const INPUT_MOUSE& m = input_state().mouse;
  // Bit 1 of the cursor flags switches the software cursor on.
  if ((m.cursor_flags & 2) == 0) return;
  cursor_draw_into(m.x, m.y, pixels, pitch, width, height);
}

void input_cursor_restore(BITMAP16* target) {
  INPUT_SOFT_CURSOR& c = sc();
  if (target && c.save_under && c.save_right > c.save_left && c.save_bottom > c.save_top) {
    // Only what lies inside this target goes back.
    const int32_t right = std::min<int64_t>(c.save_right, target->width);
    const int32_t bottom = std::min<int64_t>(c.save_bottom, target->height);
    for (int32_t y = c.save_top; y < bottom; ++y) {
      // A block lying wholly right of the target copies nothing.
      if (right <= c.save_left) break;
      std::memcpy(target->rows[y] + c.save_left, c.save_under->rows[y - c.save_top],
                  static_cast<size_t>(right - c.save_left) * 2);
    }
  }
  // Forgotten even when nothing was written, so a later restore cannot paint the same saved pixels
  // again.
  c.save_left = c.save_top = c.save_right = c.save_bottom = 0;
}
