// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <algorithm>
#include <bit>
#include <climits>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "world/map/walk_grid.h"

namespace {

// The row's open cells as bits (bit x of word x / 64), the outer ring's two cells cleared; eight
// cells at a time, their blocked bits gathered into one byte by a multiply.
void open_bits(const uint8_t* row, int32_t width, uint64_t* bits) {
  const size_t words = static_cast<size_t>(width) / 64 + 1;  // room for the cell after the last
  std::fill(bits, bits + words, 0);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t cells;
    std::memcpy(&cells, row + x, sizeof cells);
    const uint64_t blocked = (((cells >> 7) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    bits[static_cast<size_t>(x) / 64] |= (~blocked & 0xFF) << (x % 64);
  }
  for (; x < width; ++x)
    if (!(row[x] & WALK_BLOCKED)) bits[static_cast<size_t>(x) / 64] |= uint64_t{1} << (x % 64);
  bits[0] &= ~uint64_t{1};
  if (width >= 1) bits[static_cast<size_t>(width - 1) / 64] &= ~(uint64_t{1} << ((width - 1) % 64));
}

// The rows' stretches of open cells as the positions where open and blocked change, in pairs:
// a stretch's first cell and the cell after its last. Returns the number of stretches.
int32_t stretches(const uint64_t* bits, size_t words, int32_t* at) {
  int32_t n = 0;
  uint64_t carry = 0;  // the last bit of the word before
  for (size_t i = 0; i < words; ++i) {
    uint64_t changes = bits[i] ^ (bits[i] << 1 | carry);
    carry = bits[i] >> 63;
    const auto base = static_cast<int32_t>(i * 64);
    while (changes != 0) {
      at[n++] = base + std::countr_zero(changes);
      changes &= changes - 1;
    }
  }
  return n / 2;
}

// The stretches are numbered in row order; parent[r] < r joins r to its region, a root is its own
// parent, so the region's first stretch in row order is its root.
uint32_t root_of(uint32_t* parent, uint32_t r) {
  while (parent[r] != r) {
    parent[r] = parent[parent[r]];  // halves the path as it goes
    r = parent[r];
  }
  return r;
}

// Writes n copies of v from p on, eight at a time: the last store may run up to seven cells past
// the stretch, into cells that a later stretch writes, unless that would pass limit.
void fill(uint16_t* p, int32_t n, uint16_t v, const uint16_t* limit) {
  uint16_t* const end = p + n;
  if (end + 7 <= limit) {
    const uint64_t four = v * 0x0001000100010001ull;
    do {
      std::memcpy(p, &four, sizeof four);
      std::memcpy(p + 4, &four, sizeof four);
      p += 8;
    } while (p < end);
  } else {
    for (; p < end; ++p) *p = v;
  }
}

// One pass over the rows joins each stretch of open cells (the outer ring excluded) to the
// stretches of the row above that it touches, diagonally included. Each region is then numbered
// in the order its first cell comes row after row, as a flood from each unlabelled cell in turn
// would number it, and a second pass over the rows, finding the same stretches in the same
// order, writes every cell of the rows between the first and the last.
void label_runs(WALK_GRID* g) {
  const int32_t w = g->width, h = g->height;
  const size_t words = static_cast<size_t>(w) / 64 + 1;  // room for the cell after the last
  const size_t inner = static_cast<size_t>(h - 2);
  std::vector<uint64_t> bits(inner * words);
  // Room for the most stretches a grid can hold, one every other cell: only the pages used are
  // ever touched.
  const size_t most = static_cast<size_t>(w / 2) + 1;
  std::unique_ptr<uint32_t[]> parent(new uint32_t[inner * most]);
  // Two rows of change positions and root numbers, each with room for a guard pair past the end.
  std::vector<int32_t> at_above(2 * most + 2), at_here(2 * most + 2);
  std::vector<uint32_t> id_above(most), id_here(most);
  at_above[0] = at_above[1] = INT32_MAX;  // the ring row above the first: no stretches
  uint32_t next_run = 0;
  for (size_t y = 0; y < inner; ++y) {
    uint64_t* row_bits = &bits[y * words];
    open_bits(g->cells + (y + 1) * static_cast<size_t>(w), w, row_bits);
    const int32_t n = stretches(row_bits, words, at_here.data());
    at_here[2 * static_cast<size_t>(n)] = INT32_MAX;
    at_here[2 * static_cast<size_t>(n) + 1] = INT32_MAX;
    const int32_t* a = at_above.data();
    int32_t t = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x0 = at_here[2 * i], end = at_here[2 * i + 1];
      const uint32_t r = next_run + static_cast<uint32_t>(i);
      parent[r] = r;
      uint32_t root = r;
      // Stretches above that end left of x0 - 1 touch no later stretch of this row either.
      while (a[2 * t + 1] < x0) ++t;
      for (int32_t j = t; a[2 * j] <= end; ++j) {
        const uint32_t other = root_of(parent.get(), id_above[j]);
        if (other < root) {
          parent[root] = other;
          root = other;
        } else if (root < other) {
          parent[other] = root;
        }
      }
      id_here[i] = root;
    }
    // The next row joins through these stretches: each points straight at its root now.
    for (int32_t i = 0; i < n; ++i) id_here[i] = root_of(parent.get(), id_here[i]);
    next_run += static_cast<uint32_t>(n);
    std::swap(at_above, at_here);
    std::swap(id_above, id_here);
  }
  // Parents point back, so in row order each parent already holds its region's number.
  uint16_t next = 1;
  for (uint32_t r = 0; r < next_run; ++r) {
    if (parent[r] == r) {
      parent[r] = next;
      if (next != WALK_REGION_MANY) ++next;
    } else {
      parent[r] = parent[parent[r]];
    }
  }
  const uint16_t* limit = g->regions + static_cast<size_t>(w) * static_cast<size_t>(h);
  std::memset(g->regions, 0, static_cast<size_t>(w) * sizeof(uint16_t));
  std::vector<int32_t>& at = at_here;
  uint32_t r = 0;
  for (size_t y = 0; y < inner; ++y) {
    uint16_t* out = g->regions + (y + 1) * static_cast<size_t>(w);
    const int32_t n = stretches(&bits[y * words], words, at.data());
    int32_t prev = 0;
    for (int32_t i = 0; i < n; ++i) {
      fill(out + prev, at[2 * i] - prev, WALK_REGION_NONE, limit);
      fill(out + at[2 * i], at[2 * i + 1] - at[2 * i], static_cast<uint16_t>(parent[r++]), limit);
      prev = at[2 * i + 1];
    }
    fill(out + prev, w - prev, WALK_REGION_NONE, limit);
  }
  // The last row after the others: their stores may have run into it.
  std::memset(g->regions + (static_cast<size_t>(h) - 1) * static_cast<size_t>(w), 0, static_cast<size_t>(w) * sizeof(uint16_t));
}

}  // namespace

int32_t walk_grid_label_regions(WALK_GRID* grid) {
  std::free(grid->regions);
  grid->regions = nullptr;
  walk_grid_forget_floods(grid);
  if (!grid->cells || grid->width <= 0 || grid->height <= 0) return 0;
  const size_t count = static_cast<size_t>(grid->width) * static_cast<size_t>(grid->height);
  grid->regions = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
  if (!grid->regions) return -2;
  try {
    if (grid->width > 2 && grid->height > 2) label_runs(grid);
    else std::memset(grid->regions, 0, count * sizeof(uint16_t));
  } catch (const std::bad_alloc&) {
    std::free(grid->regions);
    grid->regions = nullptr;
    return -2;
  }
  return 0;
}

void walk_grid_forget_floods(WALK_GRID* grid) {
  for (WALK_CELL& c : grid->flood_failed) c = WALK_CELL{0, 0};
  grid->flood_failed_next = 0;
}

bool walk_grid_apart(const WALK_GRID* grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!grid->regions) return false;
  const size_t w = static_cast<size_t>(grid->width);
  const uint16_t a = grid->regions[static_cast<size_t>(y0) * w + static_cast<size_t>(x0)];
  const uint16_t b = grid->regions[static_cast<size_t>(y1) * w + static_cast<size_t>(x1)];
  return a != b && a != WALK_REGION_NONE && b != WALK_REGION_NONE && a != WALK_REGION_MANY && b != WALK_REGION_MANY;
}
