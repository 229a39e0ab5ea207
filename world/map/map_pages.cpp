// The page cache. Every page stream is a whole 800 x 600 picture: it is decoded whole and copied
// clipped to the map into its slot.
#include "world/map/map_pages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/windows/message_box.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/system/system.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/jpg/jpg_load.h"
#include "plat/bytes.h"
#include "world/map/map_data.h"

namespace {

// Colour 0 fills the parts of a slot that no decoded page covers, and the whole slot when the map
// has no image.
constexpr uint16_t kFillColour = 0;
// Half a page, added to a slot's top-left to get its centre in map_page_pick_slot and to the view
// origin to get the view's centre in map_page_find.
constexpr int32_t kHalfWidth = MAP_PAGE_WIDTH / 2, kHalfHeight = MAP_PAGE_HEIGHT / 2;
// map_decode_page rejects any output buffer smaller than this.
const size_t kPageBytes = rgb24_stride(MAP_PAGE_WIDTH) * MAP_PAGE_HEIGHT;

// Sized by the first fill_slot that has image data; the module reset below releases it.
std::vector<uint8_t> page_rgb;  // one decoded page, reused

// The first page edge of the cache along one axis.
int32_t first_edge(int32_t at, int32_t page, int32_t size) {
  // Rounds down to the page holding at, then steps back a page when that is the map's last page;
  // for example, size 2400, at 1700: edge 1600 = 2400 - 800, result 800. Results below 0 become 0.
  int32_t edge = (at / page) * page;
  if (at < page / 2 || edge == size - page) edge -= page;
  return edge < 0 ? 0 : edge;
}

// The page at (left, top) into a slot, clipped to the map: 0, or -2 when the slot has no bitmap.
int32_t fill_slot(int32_t slot, int32_t left, int32_t top) {
  // The slot's width stops at the map's right edge: with map width 2000, left 1600 gives w = 400,
  // while left 800 gives the full 800.
  const int32_t w = left + MAP_PAGE_WIDTH >= map_record.display.map_width ? map_record.display.map_width - left
                                                                          : MAP_PAGE_WIDTH;
  const int32_t h = top + MAP_PAGE_HEIGHT >= map_record.map_height ? map_record.map_height - top : MAP_PAGE_HEIGHT;
  // A page starting at or past the map edge leaves the slot untouched and still counts as success.
  if (w < 1 || h < 1) return 0;
  MAP_PAGE_SLOT& s = map_record.pages[slot];
  // Each slot's bitmap is made once at full page size and reused for every page the slot later
  // holds.
  if (!s.bitmap) s.bitmap = bitmap16_create(MAP_PAGE_WIDTH, MAP_PAGE_HEIGHT);
  if (!s.bitmap) return -2;
  // The rectangle is set before decoding, so a slot whose page fails still claims those pixels and
  // map_page_find does not load that page again.
  s.left = left;
  s.top = top;
  s.right = left + w;
  s.bottom = top + h;
  if (map_record.images.empty()) {
    bitmap16_fill(s.bitmap, kFillColour);
    return 0;
  }
  if (page_rgb.size() != kPageBytes) page_rgb.assign(kPageBytes, 0);
  const std::vector<uint8_t>& data = map_record.images[0].data;
  const bool decoded = map_decode_page(data.data(), data.size(), left, top, MAP_PAGE_WIDTH, MAP_PAGE_HEIGHT,
                                       page_rgb.data(), page_rgb.size()) == 0;
  // A whole decoded page covers the slot; anything less shows the fill colour around it.
  if (!decoded || w < MAP_PAGE_WIDTH || h < MAP_PAGE_HEIGHT) bitmap16_fill(s.bitmap, kFillColour);
  // Returning 0 on a decode failure lets map_page_cache_fill go on with the other slots, while
  // this one shows the fill colour.
  if (!decoded) {
    sys_log_printf(1, "%s file decode error", map_record.path);
    return 0;
  }
  convert_rgb24_block(page_rgb.data(), s.bitmap, 0, 0, w, h, MAP_PAGE_WIDTH, MAP_PAGE_HEIGHT);
  return 0;
}

// Where page (column, row)'s stream lies in image 0's data; false when it has none.
bool page_stream(const uint8_t* data, size_t size, int32_t column, int32_t row, uint64_t* offset, uint32_t* length) {
  // The data must reach at least the start of the streams; its first u32 is the count of pages
  // across.
  if (!data || size < static_cast<size_t>(MAP_PAGE_STREAMS_OFFSET)) return false;
  plat::ByteReader r(data, size);
  const uint32_t across = r.u32("pages across");
  if (column < 0 || row < 0 || static_cast<uint32_t>(column) >= across || row >= MAP_PAGE_TABLE_SIDE ||
      column >= MAP_PAGE_TABLE_SIDE) {
    return false;
  }
  // The streams lie back to back from MAP_PAGE_STREAMS_OFFSET, row after row of across pages, so a
  // page's offset is the sum of the sizes of the pages before it.
  uint64_t at = MAP_PAGE_STREAMS_OFFSET;
  const auto page_size = [&r](int32_t c, int32_t rw) {
    // The size table is a square of u32 entries, MAP_PAGE_TABLE_SIDE to a row, whatever across is.
    r.seek(MAP_PAGE_SIZES_OFFSET + 4 * static_cast<size_t>(rw * MAP_PAGE_TABLE_SIDE + c), "page size");
    return uint64_t{r.u32("page size")};
  };
  // Example: with across 3, page (1, 2) adds three sizes each for rows 0 and 1, then one for (0,
  // 2): seven in all.
  for (int32_t rw = 0; rw < row; ++rw) {
    for (uint32_t c = 0; c < across; ++c) at += page_size(static_cast<int32_t>(c), rw);
  }
  for (int32_t c = 0; c < column; ++c) at += page_size(c, row);
  const uint64_t len = page_size(column, row);
  // Comparing len with size - at, rather than at + len with size, keeps a large size entry from
  // wrapping the sum.
  if (at > size || len > size - at) return false;
  *offset = at;
  *length = static_cast<uint32_t>(len);
  return true;
}

}  // namespace

int32_t map_decode_page(const uint8_t* data, size_t data_size, int32_t left, int32_t top, int32_t width, int32_t height,
                        uint8_t* out, size_t out_size) {
  // Only whole pages on page boundaries are accepted: left 1600, top 600 is page (2, 1), while
  // left 400 fails.
  if (left % MAP_PAGE_WIDTH != 0 || top % MAP_PAGE_HEIGHT != 0 || width != MAP_PAGE_WIDTH ||
      height != MAP_PAGE_HEIGHT) {
    show_system_message("map jpg erro set", 0);
    return MAP_DECODE_FAILED;
  }
  uint64_t offset = 0;
  uint32_t length = 0;
  int32_t channels = 0;
  bool ok = page_stream(data, data_size, left / MAP_PAGE_WIDTH, top / MAP_PAGE_HEIGHT, &offset, &length);
  // Three bytes a pixel fit the caller's rows; another layout would not.
  ok = ok && out && out_size >= kPageBytes && jpeg_read_info(data + offset, length, nullptr, nullptr, &channels) == 0 &&
       (channels == 1 || channels == 3);
  size_t decoded = 0;
  // Because of the && chain, the decode runs only after page_stream found the stream and its
  // header gave one or three channels.
  ok = ok && jpeg_decode(data + offset, length, 0, 0, MAP_PAGE_WIDTH, MAP_PAGE_HEIGHT, &out, &decoded) == 0;
  if (!ok) {
    show_message_box("map jpg erro read", 0);  // drawn and logged; a damaged map needs no click per page
    return MAP_DECODE_FAILED;
  }
  return 0;
}

// Places a 3 x 3 block of pages, slot r * 3 + c; for example, map 4000 x 3000, view at (1000,
// 700): col 800, row 600, covering 800..3200 by 600..2400.
int32_t map_page_cache_fill(int32_t x, int32_t y) {
  map_pages_clear_edges();
  const int32_t col = first_edge(x, MAP_PAGE_WIDTH, map_record.display.map_width);
  const int32_t row = first_edge(y, MAP_PAGE_HEIGHT, map_record.map_height);
  for (int32_t r = 0; r < 3; ++r) {
    const int32_t top = row + r * MAP_PAGE_HEIGHT;
    if (top >= map_record.map_height) break;
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t left = col + c * MAP_PAGE_WIDTH;
      if (left >= map_record.display.map_width) continue;
      // Only a missing slot bitmap stops the fill; decode errors do not.
      if (fill_slot(r * 3 + c, left, top) != 0) return -2;
    }
  }
  return 0;
}

void map_page_load(int32_t left, int32_t top, int32_t slot) {
  // A slot number out of range is ignored, and fill_slot's result is dropped.
  if (slot < 0 || slot >= MAP_PAGE_SLOTS) return;
  fill_slot(slot, left, top);
}

int32_t map_page_pick_slot(int32_t x, int32_t y) {
  // The view is taken as one page in size, grown by a pixel on each side and clipped to the map;
  // slots touching it are kept.
  const int32_t bl = std::max(scene_view_origin.x - 1, 0), bt = std::max(scene_view_origin.y - 1, 0);
  const int32_t br = std::min(scene_view_origin.x + MAP_PAGE_WIDTH + 1, map_record.display.map_width);
  const int32_t bb = std::min(scene_view_origin.y + MAP_PAGE_HEIGHT + 1, map_record.map_height);
  int32_t best = -1;
  // Starting at -1 lets the first candidate win even at distance 0; after that, the largest
  // squared distance wins, computed in 64 bits, and a tie keeps the earlier slot.
  int64_t best_distance = -1;
  for (int32_t i = 0; i < MAP_PAGE_SLOTS; ++i) {
    const MAP_PAGE_SLOT& s = map_record.pages[i];
    if (s.right >= bl && s.bottom >= bt && s.left <= br && s.top <= bb) continue;
    const int64_t dx = int64_t{s.left} + kHalfWidth - x, dy = int64_t{s.top} + kHalfHeight - y;
    const int64_t d = dx * dx + dy * dy;
    if (d > best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (best < 0) sys_log(1, "Inter error( select destory BMP not fing !");
  return best;
}

int32_t map_page_find(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= map_record.display.map_width || y >= map_record.map_height) return -2;
  for (int32_t i = 0; i < MAP_PAGE_SLOTS; ++i) {
    const MAP_PAGE_SLOT& s = map_record.pages[i];
    if (s.left <= x && x < s.right && s.top <= y && y < s.bottom) return i;
  }
  // The slot is chosen far from the view's centre, not from (x, y); when every slot touches the
  // view, slot 0 is overwritten.
  int32_t slot = map_page_pick_slot(scene_view_origin.x + kHalfWidth, scene_view_origin.y + kHalfHeight);
  if (slot < 0) slot = 0;
  // The page holding (x, y) is loaded, its corner rounded down to page boundaries: (1700, 650)
  // loads page (1600, 600).
  map_page_load((x / MAP_PAGE_WIDTH) * MAP_PAGE_WIDTH, (y / MAP_PAGE_HEIGHT) * MAP_PAGE_HEIGHT, slot);
  return slot;
}

// The result is inverted: 0 means the pixel needs a page, while -2 means it lies outside the map
// or is already cached.
int32_t map_page_missing(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= map_record.display.map_width || y >= map_record.map_height) return -2;
  for (const MAP_PAGE_SLOT& s : map_record.pages) {
    if (s.left <= x && x < s.right && s.top <= y && y < s.bottom) return -2;
  }
  return 0;
}

void map_draw_view(BITMAP16* destination, int32_t x, int32_t y) {
  if (!destination) return;
  for (const MAP_PAGE_SLOT& s : map_record.pages) {
    if (!s.bitmap || s.left == MAP_PAGE_UNUSED) continue;
    // The part of the slot inside the view, the destination and the slot's bitmap.
    const int64_t x0 = std::max<int64_t>(s.left, x);
    const int64_t y0 = std::max<int64_t>(s.top, y);
    // Example: with slot left 800 and view x 1000, x0 = 1000, so slot column 200 goes to
    // destination column 0.
    const int64_t x1 = std::min<int64_t>(
        {s.right, int64_t{x} + MAP_PAGE_WIDTH, int64_t{x} + destination->width, int64_t{s.left} + s.bitmap->width});
    const int64_t y1 = std::min<int64_t>(
        {s.bottom, int64_t{y} + MAP_PAGE_HEIGHT, int64_t{y} + destination->height, int64_t{s.top} + s.bitmap->height});
    if (x0 >= x1 || y0 >= y1) continue;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 2;
    for (int64_t row = y0; row < y1; ++row) {
      std::memcpy(destination->rows[row - y] + (x0 - x), s.bitmap->rows[row - s.top] + (x0 - s.left), bytes);
    }
  }
}

void map_compose_view(BITMAP16* destination, BITMAP16* work, int32_t x, int32_t y) {
  if (!work) return;
  // A far corner reaching the map edge moves back a page: with map width 1600, x 900 gives right
  // 1700, which becomes 900.
  int32_t right = x + MAP_PAGE_WIDTH, bottom = y + MAP_PAGE_HEIGHT;
  if (right >= map_record.display.map_width) right -= MAP_PAGE_WIDTH;
  if (bottom >= map_record.map_height) bottom -= MAP_PAGE_HEIGHT;
  const int32_t corner_x[4] = {x, right, x, right}, corner_y[4] = {y, y, bottom, bottom};
  // Corner i's page goes from its row 0 to work at ((i % 2) * 800, (i / 2) * 600); the bottom two
  // copy 300 lines.
  for (int i = 0; i < 4; ++i) {
    const int32_t slot = map_page_find(corner_x[i], corner_y[i]);
    // A corner without a page is reported in the chat log, and its part of work keeps its old
    // pixels.
    if (slot < 0 || !map_record.pages[slot].bitmap) {
      chat_log_add(7, 0, "screen error", sys_message_buffer(), 0);
      continue;
    }
    const BITMAP16* page = map_record.pages[slot].bitmap;
    const uint32_t to_x = (i % 2) * MAP_PAGE_WIDTH, to_y = (i / 2) * MAP_PAGE_HEIGHT;
    const uint32_t lines = i < 2 ? MAP_PAGE_HEIGHT : MAP_PAGE_HEIGHT / 2;
    for (uint32_t r = 0; r < lines && to_y + r < work->height && r < page->height; ++r) {
      if (to_x >= work->width) break;
      const uint32_t n = std::min({uint32_t{MAP_PAGE_WIDTH}, work->width - to_x, page->width});
      std::memcpy(work->rows[to_y + r] + to_x, page->rows[r], n * 2);
    }
  }
  if (!destination || destination == work) return;
  const uint32_t w = std::min(work->width, destination->width), h = std::min(work->height, destination->height);
  for (uint32_t r = 0; r < h; ++r) std::memcpy(destination->rows[r], work->rows[r], w * 2);
}

// Swapping with an empty vector frees the buffer's memory, which clear() would keep.
MODULE_RESET("map pages", [] { std::vector<uint8_t>().swap(page_rgb); });
