#include "world/map/walk_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/reset/module_resets.h"

namespace {

// Cell offsets by search direction code.
constexpr int32_t kSearchDx[8] = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr int32_t kSearchDy[8] = {-1, 1, 0, 0, -1, 1, -1, 1};

// The flood's neighbour order: right, up, left, down, then the diagonals.
constexpr int32_t kFloodDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
constexpr int32_t kFloodDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};

bool fail_queue = false;  // tests: the queue's allocation fails

// The search queue, or null when its memory cannot be had: the searches then find no route (the
// straight-line steps still work). Allocated once and kept: every search of every frame reuses it.
// A failed allocation is tried again by the next search and logged once.
WALK_NODE* queue_nodes() {
  static WALK_NODE* nodes = nullptr;
  static bool logged = false;
  if (fail_queue) return nullptr;
  if (!nodes) nodes = static_cast<WALK_NODE*>(std::malloc(sizeof(WALK_NODE) * WALK_QUEUE_NODES));
  if (!nodes && !logged) {
    logged = true;
    sys_log_printf(1, "walk search: no memory for the search queue (%zu bytes), no routes",
                   sizeof(WALK_NODE) * static_cast<size_t>(WALK_QUEUE_NODES));
  }
  return nodes;
}

// A route's corners, start first, copied out of the queue: the greedy steps that build the route
// reuse the queue's first entries. Reused so that routes allocate nothing.
std::vector<WALK_NODE>& corner_list() {
  static std::vector<WALK_NODE> corners;
  return corners;
}

bool usable(const WALK_GRID* g) {
  return g && g->cells && g->width > 0 && g->height > 0 && g->cell_width > 0 && g->cell_height > 0;
}
bool in_grid(const WALK_GRID* g, int32_t cx, int32_t cy) {
  return cx >= 0 && cy >= 0 && cx < g->width && cy < g->height;
}
bool in_border(const WALK_GRID* g, int32_t cx, int32_t cy) {
  return cx >= 1 && cy >= 1 && cx <= g->width - 2 && cy <= g->height - 2;
}
uint8_t& cell_at(const WALK_GRID* g, int32_t cx, int32_t cy) {
  return g->cells[static_cast<size_t>(cy) * static_cast<size_t>(g->width) + static_cast<size_t>(cx)];
}
bool cell_free(const WALK_GRID* g, int32_t cx, int32_t cy) {
  return in_grid(g, cx, cy) && !(cell_at(g, cx, cy) & WALK_BLOCKED);
}
// Pixel coordinates may be negative; division truncates towards zero, so test the sign first.
bool pixel_free(const WALK_GRID* g, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && cell_free(g, x / g->cell_width, y / g->cell_height);
}
int32_t clamp_cell(int32_t c, int32_t size) { return c < 1 ? 1 : (c > size - 2 ? size - 2 : c); }
int32_t centre_x(const WALK_GRID* g, int32_t cx) { return cx * g->cell_width + g->cell_width / 2; }
int32_t centre_y(const WALK_GRID* g, int32_t cy) { return cy * g->cell_height + g->cell_height / 2; }
int32_t sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Step 5 of the greedy step: the next point from the start towards the far point.
int32_t next_point_towards(int32_t sx, int32_t sy, int32_t fx, int32_t fy, int32_t step, const WALK_GRID* g,
                           int32_t* nx, int32_t* ny) {
  const double dx = static_cast<double>(fx) - sx, dy = static_cast<double>(fy) - sy;
  const double dist = std::sqrt(dx * dx + dy * dy);
  if (dist <= step) {
    *nx = fx;
    *ny = fy;
    return 0;
  }
  for (int32_t k = step; k <= 2 * step - 1; ++k) {
    const int32_t cx = fx == sx ? fx : sx + sign(fx - sx) * static_cast<int32_t>(std::fabs(dx) * k / dist + 1.0);
    const int32_t cy = fy == sy ? fy : sy + sign(fy - sy) * static_cast<int32_t>(std::fabs(dy) * k / dist + 1.0);
    if (pixel_free(g, cx, cy)) {
      *nx = cx;
      *ny = cy;
      return 0;
    }
  }
  const int32_t m = step < g->cell_height ? step : g->cell_height - 1;
  const struct {
    bool when;
    int32_t x, y;
  } fallbacks[4] = {{fy > sy, sx, sy + m}, {fy < sy, sx, sy - m}, {fx > sx, sx + m, sy}, {fx < sx, sx - m, sy}};
  for (const auto& f : fallbacks) {
    if (f.when && pixel_free(g, f.x, f.y)) {
      *nx = f.x;
      *ny = f.y;
      return 0;
    }
  }
  return -1;
}

// The greedy walk's move from (cx, cy) towards (tx, ty): a search direction code, or -1.
int32_t greedy_move(const WALK_GRID* g, int32_t cx, int32_t cy, int32_t tx, int32_t ty) {
  const bool left = tx<cx, right = tx> cx;
  auto try_dir = [&](int32_t d) { return cell_free(g, cx + kSearchDx[d], cy + kSearchDy[d]); };
  if (ty != cy) {
    const bool up = ty < cy;
    const int32_t diag_left = up ? SEARCH_UP_LEFT : SEARCH_DOWN_LEFT;
    const int32_t diag_right = up ? SEARCH_UP_RIGHT : SEARCH_DOWN_RIGHT;
    const int32_t straight = up ? SEARCH_UP : SEARCH_DOWN;
    if (left && try_dir(diag_left)) return diag_left;
    if (right && try_dir(diag_right)) return diag_right;
    if (try_dir(straight)) return straight;
  }
  if (left && try_dir(SEARCH_LEFT)) return SEARCH_LEFT;
  if (right && try_dir(SEARCH_RIGHT)) return SEARCH_RIGHT;
  return -1;
}

// Steps 1 to 4 of the greedy step; the far point in cells. Returns -2, 0, 1 or 2, and the
// clamped target cell.
int32_t greedy_far_cell(const WALK_GRID* g, int32_t scx, int32_t scy, int32_t* tcx, int32_t* tcy, int32_t* far_cx,
                        int32_t* far_cy) {
  *tcx = clamp_cell(*tcx, g->width);
  *tcy = clamp_cell(*tcy, g->height);
  if (*tcx == scx && *tcy == scy) return 0;
  if (walk_line_clear(scx, scy, *tcx, *tcy, g) == 0) {
    *far_cx = *tcx;
    *far_cy = *tcy;
    return 1;
  }
  WALK_NODE* points = queue_nodes();
  if (!points) return 0;  // no turn points without the queue: no step
  int32_t n = 1;
  points[0] = WALK_NODE{scx, scy, -1, -1};
  int32_t cx = scx, cy = scy, result = 2;
  while (in_border(g, cx, cy) && n < WALK_QUEUE_NODES) {
    if (cx == *tcx && cy == *tcy) {
      result = 1;
      break;
    }
    const int32_t d = greedy_move(g, cx, cy, *tcx, *tcy);
    if (d < 0) break;
    cx += kSearchDx[d];
    cy += kSearchDy[d];
    if (d != points[n - 1].direction) ++n;
    points[n - 1] = WALK_NODE{cx, cy, d, n - 2};
  }
  if (cx == *tcx && cy == *tcy) result = 1;
  if (n == 1) return 0;
  int32_t k = 1;
  while (k + 1 < n && walk_line_clear(scx, scy, points[k + 1].x, points[k + 1].y, g) == 0) ++k;
  *far_cx = points[k].x;
  *far_cy = points[k].y;
  return result;
}

// Clears the marks of the queued cells (they were free before they were queued).
void clear_queued(const WALK_GRID* g, int32_t n, uint8_t bits) {
  const WALK_NODE* nodes = queue_nodes();
  for (int32_t i = 0; i < n; ++i) cell_at(g, nodes[i].x, nodes[i].y) &= static_cast<uint8_t>(~bits);
}

// For each search direction, the directions whose cells touch its cell (eight-neighbour
// adjacency of the two neighbours of one node), as a bit mask.
constexpr uint8_t touching_mask(int32_t d) {
  uint8_t m = 0;
  for (int32_t b = 0; b < 8; ++b) {
    const int32_t ax = kSearchDx[b] - kSearchDx[d], ay = kSearchDy[b] - kSearchDy[d];
    if (b != d && ax >= -1 && ax <= 1 && ay >= -1 && ay <= 1) m = static_cast<uint8_t>(m | (1u << b));
  }
  return m;
}

// The search direction of the step (dx, dy), or -1.
constexpr int32_t search_dir(int32_t dx, int32_t dy) {
  for (int32_t d = 0; d < 8; ++d) {
    if (kSearchDx[d] == dx && kSearchDy[d] == dy) return d;
  }
  return -1;
}

// A node's neighbours as bit masks by search direction, so that the searches take a node's
// neighbours from a few loads and table reads rather than a branch per neighbour.
// row_marks: for the row above, beside and below the node and the top two bits of its three
// cells (two bits a cell, left first), the neighbours that are free (0) in byte 0, blocked (0x80)
// in byte 1 and closed (0xC0) in byte 2; the node's own cell is left out. touching_blocked: for a
// mask of blocked neighbours, the neighbours that touch one of them.
struct SearchTables {
  uint32_t row_marks[3][64];
  uint8_t touching_blocked[256];
  constexpr SearchTables() : row_marks(), touching_blocked() {
    for (int32_t row = 0; row < 3; ++row) {
      for (int32_t marks = 0; marks < 64; ++marks) {
        for (int32_t col = 0; col < 3; ++col) {
          const int32_t d = search_dir(col - 1, row - 1), mark = (marks >> (2 * col)) & 3;
          if (d < 0) continue;
          if (mark == 0) row_marks[row][marks] |= 1u << d;
          if (mark == 2) row_marks[row][marks] |= 1u << (8 + d);
          if (mark == 3) row_marks[row][marks] |= 1u << (16 + d);
        }
      }
    }
    for (int32_t blocked = 0; blocked < 256; ++blocked) {
      for (int32_t d = 0; d < 8; ++d) {
        if (blocked & touching_mask(d))
          touching_blocked[blocked] = static_cast<uint8_t>(touching_blocked[blocked] | (1u << d));
      }
    }
  }
};
constexpr SearchTables kSearchTables;

struct NeighbourMarks {
  uint32_t free, blocked, closed;  // flags 0, exactly 0x80 and exactly 0xC0, by search direction
};

// The marks of the eight neighbours of a cell inside the ring. Each row's three cells come from
// one four-byte read; below the node the read ends at its right neighbour, so that the grid's
// last cell is never passed.
inline NeighbourMarks neighbour_marks(const uint8_t* here, ptrdiff_t w) {
  static_assert(std::endian::native == std::endian::little);
  auto row = [](const uint8_t* p, int32_t first) {
    uint32_t r;
    std::memcpy(&r, p, sizeof r);
    // the three cells' top bits to bits 0-1, 8-9 and 16-17, then side by side by one product
    return ((r >> (8 * first + 6) & 0x030303u) * 0x1041u >> 12) & 63u;
  };
  const uint32_t m = kSearchTables.row_marks[0][row(here - w - 1, 0)] | kSearchTables.row_marks[1][row(here - 1, 0)] |
                     kSearchTables.row_marks[2][row(here + w - 2, 1)];
  return NeighbourMarks{m & 0xFFu, (m >> 8) & 0xFFu, m >> 16};
}

// The goal-directed search from the start cell. Returns the goal's node index, or -1; *count
// receives the queued nodes (their cells hold 0xC0 until cleared). Every queued cell lies inside
// the ring (the ring holds 0xC0 and is never queued), so its eight neighbours are in the grid.
// *like_plain tells whether every node it took queued all its free neighbours in direction order,
// as the plain search does (in a maze without loops, every node does): the two then queued the
// same nodes in the same order.
int32_t goal_search(const WALK_GRID* g, int32_t scx, int32_t scy, int32_t gcx, int32_t gcy, int32_t* count,
                    bool* like_plain) {
  WALK_NODE* nodes = queue_nodes();
  *count = 0;
  if (!nodes) return -1;
  uint8_t* cells = g->cells;
  const ptrdiff_t w = g->width;
  const ptrdiff_t offset[8] = {-w, w, -1, 1, -w - 1, w - 1, -w + 1, w + 1};
  const uint8_t* goal = cells + gcy * w + gcx;
  nodes[0] = WALK_NODE{scx, scy, -1, -1};
  cells[scy * w + scx] |= WALK_CLOSED;
  int32_t n = 1, found = -1;
  bool plain = true;
  if (scx == gcx && scy == gcy) found = 0;
  for (int32_t head = 0; head < n && found < 0; ++head) {
    const WALK_NODE node = nodes[head];
    uint8_t* here = cells + node.y * w + node.x;
    // true when the search ends (the goal appended or the queue full)
    auto append = [&](int32_t d) -> bool {
      uint8_t* cell = here + offset[d];
      nodes[n] = WALK_NODE{node.x + kSearchDx[d], node.y + kSearchDy[d], d, head};
      *cell |= WALK_CLOSED;
      ++n;
      if (cell == goal) found = n - 1;
      return cell == goal || n >= WALK_QUEUE_NODES;
    };
    const NeighbourMarks m = neighbour_marks(here, w);
    if (m.blocked) {
      // Every free neighbour touching a blocked one, in direction order; the tagging stops at the
      // node's own direction when that cell is closed beside a wall.
      const uint32_t touching = kSearchTables.touching_blocked[m.blocked];
      uint32_t tagged = m.free & touching;
      if (head != 0 && ((m.closed & touching) >> node.direction & 1u)) tagged &= (1u << node.direction) - 1u;
      const uint32_t straight = head != 0 ? (m.free & ~tagged) >> node.direction & 1u : 0u;
      // the straight neighbour comes last: in direction order only when no tagged one follows it
      plain = plain && (straight ? (tagged | 1u << node.direction) == m.free && (tagged >> node.direction) == 0
                                 : tagged == m.free);
      bool ended = false;
      for (uint32_t t = tagged; t && !ended; t &= t - 1) ended = append(std::countr_zero(t));
      if (!ended && straight && append(node.direction)) ended = true;
      if (ended) break;
      continue;
    }
    int32_t candidates[2];
    int32_t c = 0;
    if (gcx == node.x) {
      if (gcy < node.y) candidates[c++] = SEARCH_UP;
      else if (gcy > node.y) candidates[c++] = SEARCH_DOWN;
    } else {
      const bool right = gcx > node.x;
      if (gcy < node.y) candidates[c++] = right ? SEARCH_UP_RIGHT : SEARCH_UP_LEFT;
      else if (gcy > node.y) candidates[c++] = right ? SEARCH_DOWN_RIGHT : SEARCH_DOWN_LEFT;
      candidates[c++] = right ? SEARCH_RIGHT : SEARCH_LEFT;
    }
    uint32_t taken = 0;
    bool ended = false;
    for (int32_t i = 0; i < c; ++i) {
      if (m.closed >> candidates[i] & 1u) break;
      if (!(m.free >> candidates[i] & 1u)) continue;
      taken = 1u << candidates[i];
      ended = append(candidates[i]);
      break;
    }
    plain = plain && taken == m.free;
    if (ended) break;
  }
  *count = n;
  *like_plain = plain;
  return found;
}

// A plain breadth-first search from the start cell over the eight neighbours of every node, in
// direction order, within the same queue. Returns the goal's node index, or -1; *count as above.
int32_t plain_search(const WALK_GRID* g, int32_t scx, int32_t scy, int32_t gcx, int32_t gcy, int32_t* count) {
  WALK_NODE* nodes = queue_nodes();
  *count = 0;
  if (!nodes) return -1;
  uint8_t* cells = g->cells;
  const ptrdiff_t w = g->width;
  const ptrdiff_t offset[8] = {-w, w, -1, 1, -w - 1, w - 1, -w + 1, w + 1};
  const uint8_t* goal = cells + gcy * w + gcx;
  nodes[0] = WALK_NODE{scx, scy, -1, -1};
  cells[scy * w + scx] |= WALK_CLOSED;
  int32_t n = 1, found = -1;
  if (scx == gcx && scy == gcy) found = 0;
  for (int32_t head = 0; head < n && found < 0 && n < WALK_QUEUE_NODES; ++head) {
    const WALK_NODE node = nodes[head];
    uint8_t* here = cells + node.y * w + node.x;
    for (uint32_t t = neighbour_marks(here, w).free; t && n < WALK_QUEUE_NODES; t &= t - 1) {
      const int32_t d = std::countr_zero(t);
      uint8_t* cell = here + offset[d];
      nodes[n] = WALK_NODE{node.x + kSearchDx[d], node.y + kSearchDy[d], d, head};
      *cell |= WALK_CLOSED;
      ++n;
      if (cell == goal) {
        found = n - 1;
        break;
      }
    }
  }
  *count = n;
  return found;
}

// The search with its marks cleared: the goal's node index, or -1. A goal in another region is
// out of reach without searching (the search would fill its queue, find nothing and clear it).
// The goal-directed search steps towards the goal one neighbour at a time in open ground and can
// run out of nodes on cells it queued itself, even with the goal in sight; when it gives up, a
// plain breadth-first search gives the route, so a goal that can be reached is reached. Where the
// goal-directed search took every node as the plain search does, the plain search would repeat it
// node for node and give up too.
int32_t route_search(const WALK_GRID* g, int32_t scx, int32_t scy, int32_t gcx, int32_t gcy) {
  if (walk_grid_apart(g, scx, scy, gcx, gcy)) return -1;
  int32_t queued = 0;
  bool like_plain = false;
  int32_t goal_node = goal_search(g, scx, scy, gcx, gcy, &queued, &like_plain);
  clear_queued(g, queued, WALK_CLOSED);
  if (goal_node >= 0 || like_plain) return goal_node;
  goal_node = plain_search(g, scx, scy, gcx, gcy, &queued);
  clear_queued(g, queued, WALK_CLOSED);
  return goal_node;
}

// The route's corners from the start node to the goal node, start first. Each corner's direction
// is the move into it, which is also every move since the corner before: the cells between two
// corners are one straight run.
void collect_corners(int32_t goal_node) {
  std::vector<WALK_NODE>& corners = corner_list();
  corners.clear();
  const WALK_NODE* nodes = queue_nodes();
  int32_t child_dir = -2;
  for (int32_t i = goal_node; i >= 0; i = nodes[i].parent) {
    if (nodes[i].direction != child_dir || i == 0) corners.push_back(nodes[i]);
    child_dir = nodes[i].direction;
  }
  for (size_t a = 0, b = corners.size() - 1; a < b; ++a, --b) std::swap(corners[a], corners[b]);
}

// Index in the corner list of the farthest corner visible from the cell, scanning forward from
// first and stopping at the first hidden one; first itself when it is hidden.
size_t farthest_visible(const WALK_GRID* g, int32_t cx, int32_t cy, size_t first) {
  const std::vector<WALK_NODE>& corners = corner_list();
  size_t k = first;
  while (k + 1 < corners.size() && walk_line_clear(cx, cy, corners[k + 1].x, corners[k + 1].y, g) == 0) ++k;
  return k;
}

void append_if_free(const WALK_GRID* g, WAYPOINT_ARRAY* w, int32_t x, int32_t y) {
  if (pixel_free(g, x, y))
    waypoint_array_insert(w, w->count, WAYPOINT{static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0});
}

// Appends points from (x, y) up to (tx, ty), at most step pixels (at least 1) apart on either
// axis, and moves (x, y) there. Each point lies in the rectangle the two ends span: callers keep
// both ends in one cell. False when the array is full.
bool append_segment(WAYPOINT_ARRAY* w, int32_t& x, int32_t& y, int32_t tx, int32_t ty, int32_t step) {
  const int64_t dx = tx - x, dy = ty - y;
  const int64_t span = std::max(std::abs(dx), std::abs(dy));
  const int64_t reach = step > 0 ? step : 1;
  const int64_t n = (span + reach - 1) / reach;
  const int32_t x0 = x, y0 = y;
  for (int64_t i = 1; i <= n; ++i) {
    const WAYPOINT p{static_cast<uint16_t>(x0 + dx * i / n), static_cast<uint16_t>(y0 + dy * i / n), 0};
    if (waypoint_array_insert(w, w->count, p) < 0) return false;
    x = p.x;
    y = p.y;
  }
  return true;
}

// Walks the search's own cells from the point's cell (a corner's) to the corner `to`: the straight
// run of cells in to's direction. In each cell the points go to its edge towards the next cell,
// then one pixel on into it, so no point leaves the run and every step is between neighbouring
// cells. False when the array is full or the point's cell does not start that run.
bool follow_cells(const WALK_GRID* g, WAYPOINT_ARRAY* w, int32_t& x, int32_t& y, const WALK_NODE& to, int32_t step) {
  if (to.direction < 0) return false;
  const int32_t cw = g->cell_width, ch = g->cell_height;
  const int32_t dx = kSearchDx[to.direction], dy = kSearchDy[to.direction];
  int32_t cx = x / cw, cy = y / ch;
  const int32_t run = std::max(std::abs(to.x - cx), std::abs(to.y - cy));
  if (cx + run * dx != to.x || cy + run * dy != to.y) return false;
  for (int32_t k = 0; k < run; ++k) {
    const int32_t ex = dx > 0 ? (cx + 1) * cw - 1 : (dx < 0 ? cx * cw : x);
    const int32_t ey = dy > 0 ? (cy + 1) * ch - 1 : (dy < 0 ? cy * ch : y);
    if (!append_segment(w, x, y, ex, ey, step) || !append_segment(w, x, y, ex + dx, ey + dy, step)) return false;
    cx += dx;
    cy += dy;
  }
  return true;
}

// Fills the waypoints along the corners from the start pixel: towards the farthest corner in
// sight, and when the steps get stuck on the way there (a point's own cell may not see the corner
// its predecessor saw), towards the next corner instead. When the steps cannot reach that one
// either, what they built since the last corner goes and the route follows the search's own cells
// to it: every stage starts in a corner's cell, so a reached goal always ends the route at its
// centre. Only a full array stops the route early (what was built stays).
void build_route(const WALK_GRID* g, int32_t sx, int32_t sy, int32_t step, WAYPOINT_ARRAY* w) {
  const std::vector<WALK_NODE>& corners = corner_list();
  int32_t x = sx, y = sy;
  // Steps to the corner's cell: true when there, false when stuck or the array is full.
  auto walk_to = [&](size_t corner) {
    const int32_t acx = corners[corner].x, acy = corners[corner].y;
    const int32_t ax = centre_x(g, acx), ay = centre_y(g, acy);
    while (x / g->cell_width != acx || y / g->cell_height != acy) {
      int32_t nx = ax, ny = ay, fx = 0, fy = 0;
      // 0 here means no step was possible (the cells differ): the outputs were not written.
      if (walk_step_towards(x, y, &nx, &ny, &fx, &fy, step, const_cast<WALK_GRID*>(g)) <= 0) return false;
      // A point on a wall, or one the last point's cell cannot see (the step would cut a wall's
      // corner), is no step of a route.
      if (!pixel_free(g, nx, ny)) return false;
      if (walk_line_clear(x / g->cell_width, y / g->cell_height, nx / g->cell_width, ny / g->cell_height, g) != 0) {
        return false;
      }
      const int64_t before = int64_t{ax - x} * (ax - x) + int64_t{ay - y} * (ay - y);
      const int64_t after = int64_t{ax - nx} * (ax - nx) + int64_t{ay - ny} * (ay - ny);
      if (after >= before || w->count >= WALK_MAX_WAYPOINTS) return false;
      append_if_free(g, w, nx, ny);
      x = nx;
      y = ny;
    }
    return true;
  };
  size_t next = 1;
  while (next < corners.size()) {
    const int32_t kept = w->count, kx = x, ky = y;
    size_t aim = farthest_visible(g, x / g->cell_width, y / g->cell_height, next);
    bool there = walk_to(aim);
    if (!there && aim != next && w->count < WALK_MAX_WAYPOINTS) {
      aim = farthest_visible(g, x / g->cell_width, y / g->cell_height, next);
      there = walk_to(aim) || (aim != next && walk_to(aim = next));
    }
    if (!there) {
      if (w->count >= WALK_MAX_WAYPOINTS) return;
      w->count = kept;
      x = kx;
      y = ky;
      aim = next;
      if (!follow_cells(g, w, x, y, corners[aim], step)) return;
    }
    next = aim + 1;
  }
  const WALK_NODE& goal = corners.back();
  if (w->count < WALK_MAX_WAYPOINTS) append_if_free(g, w, centre_x(g, goal.x), centre_y(g, goal.y));
}

}  // namespace

int32_t walk_line_clear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const WALK_GRID* grid) {
  if (!usable(grid)) return -1;
  const bool major_x = std::abs(x1 - x0) >= std::abs(y1 - y0);
  if ((major_x && x0 > x1) || (!major_x && y0 > y1)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (!in_grid(grid, x0, y0)) return -1;
  const int32_t major = major_x ? x1 - x0 : y1 - y0;
  const int32_t minor = major_x ? std::abs(y1 - y0) : std::abs(x1 - x0);
  const int32_t minor_sign = major_x ? sign(y1 - y0) : sign(x1 - x0);
  double acc = 0.5;
  int32_t minor_steps = 0, x = x0, y = y0;
  for (int32_t i = 0; i <= major; ++i) {
    if (!in_grid(grid, x, y)) return 0;
    if (cell_at(grid, x, y) & WALK_BLOCKED) return -1;
    if (major > 0) acc += static_cast<double>(minor) / major;
    const bool minor_move = static_cast<int32_t>(acc) > minor_steps;
    if (minor_move) ++minor_steps;
    if (major_x) {
      ++x;
      if (minor_move) y += minor_sign;
    } else {
      ++y;
      if (minor_move) x += minor_sign;
    }
  }
  return 0;
}

int32_t walk_step_towards(int32_t sx, int32_t sy, int32_t* tx, int32_t* ty, int32_t* fx, int32_t* fy, int32_t step,
                          WALK_GRID* grid) {
  if (!usable(grid) || sx < 0 || sy < 0) return -2;
  const int32_t scx = sx / grid->cell_width, scy = sy / grid->cell_height;
  if (!in_border(grid, scx, scy) || (cell_at(grid, scx, scy) & WALK_BLOCKED)) return -2;
  int32_t tcx = *tx < 0 ? 0 : *tx / grid->cell_width, tcy = *ty < 0 ? 0 : *ty / grid->cell_height;
  int32_t far_cx = 0, far_cy = 0;
  const int32_t found = greedy_far_cell(grid, scx, scy, &tcx, &tcy, &far_cx, &far_cy);
  if (found == 0) return 0;
  *fx = centre_x(grid, far_cx);
  *fy = centre_y(grid, far_cy);
  if (next_point_towards(sx, sy, *fx, *fy, step, grid, tx, ty) < 0) return -1;
  if (cell_at(grid, tcx, tcy) & WALK_BLOCKED) return 1;
  return found;
}

int32_t path_find(int32_t sx, int32_t sy, int32_t* gx, int32_t* gy, int32_t* fx, int32_t* fy, int32_t step,
                  WALK_GRID* grid, WAYPOINT_ARRAY* waypoints) {
  int32_t tx = *gx, ty = *gy;
  const int32_t first = walk_step_towards(sx, sy, &tx, &ty, fx, fy, step, grid);
  if (first == -2) {
    // The outer ring's 0xC0 is no wall: a start standing there is kept as the one waypoint.
    if (usable(grid) && sx >= 0 && sy >= 0) {
      const int32_t cx = sx / grid->cell_width, cy = sy / grid->cell_height;
      if (in_grid(grid, cx, cy) && (!in_border(grid, cx, cy) || !(cell_at(grid, cx, cy) & WALK_BLOCKED))) {
        waypoint_array_insert(waypoints, waypoints->count,
                              WAYPOINT{static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), 0});
      }
    }
    return -2;
  }
  const int32_t cw = grid->cell_width, ch = grid->cell_height;
  const int32_t scx = sx / cw, scy = sy / ch;
  if (*gx >= 0 && *gy >= 0 && *gx / cw == scx && *gy / ch == scy) {
    append_if_free(grid, waypoints, *gx, *gy);
    return 0;
  }
  const int32_t gcx = clamp_cell(*gx < 0 ? 0 : *gx / cw, grid->width);
  const int32_t gcy = clamp_cell(*gy < 0 ? 0 : *gy / ch, grid->height);
  if (cell_at(grid, gcx, gcy) & WALK_BLOCKED) {
    *gx = tx;
    *gy = ty;
    append_if_free(grid, waypoints, sx, sy);
    return first;
  }
  const int32_t goal_node = route_search(grid, scx, scy, gcx, gcy);
  if (goal_node < 0) {
    *gx = sx;
    *gy = sy;
    append_if_free(grid, waypoints, sx, sy);
    return 0;
  }
  collect_corners(goal_node);
  build_route(grid, sx, sy, step, waypoints);
  return 0;
}

void walk_find_free_cell(int32_t* x, int32_t* y, WALK_GRID* grid) {
  if (!usable(grid) || grid->width < 3 || grid->height < 3) return;
  const int32_t cx = clamp_cell(*x < 0 ? 0 : *x / grid->cell_width, grid->width);
  const int32_t cy = clamp_cell(*y < 0 ? 0 : *y / grid->cell_height, grid->height);
  if (!(cell_at(grid, cx, cy) & WALK_BLOCKED)) return;
  for (const WALK_CELL& failed : grid->flood_failed) {
    if (cx == failed.x && cy == failed.y) return;
  }
  WALK_NODE* nodes = queue_nodes();
  if (!nodes) return;  // not remembered as failed: the memory may come later
  nodes[0] = WALK_NODE{cx, cy, -1, -1};
  cell_at(grid, cx, cy) |= WALK_VISITED;
  int32_t n = 1;
  bool found = false;
  int32_t free_x = 0, free_y = 0;
  for (int32_t head = 0; head < n && !found && n < WALK_QUEUE_NODES; ++head) {
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t nx = nodes[head].x + kFloodDx[d], ny = nodes[head].y + kFloodDy[d];
      if (!in_border(grid, nx, ny)) continue;
      uint8_t& c = cell_at(grid, nx, ny);
      if (!(c & WALK_BLOCKED)) {
        found = true;
        free_x = nx;
        free_y = ny;
        break;
      }
      if (c & WALK_VISITED) continue;
      if (n >= WALK_QUEUE_NODES) break;
      c |= WALK_VISITED;
      nodes[n++] = WALK_NODE{nx, ny, d, head};
    }
  }
  clear_queued(grid, n, WALK_VISITED);
  if (found) {
    *x = centre_x(grid, free_x);
    *y = centre_y(grid, free_y);
  } else {
    grid->flood_failed[grid->flood_failed_next] = WALK_CELL{cx, cy};
    grid->flood_failed_next = (grid->flood_failed_next + 1) % WALK_FLOOD_MEMORY;
  }
}

int32_t walk_server_step(int32_t x, int32_t y, int32_t* tx, int32_t* ty, int32_t* fx, int32_t* fy, int32_t step,
                         WALK_GRID* grid) {
  int32_t nx = *tx, ny = *ty;
  const int32_t first = walk_step_towards(x, y, &nx, &ny, fx, fy, step, grid);
  if (first == -2) return -2;
  if (first == 1) {
    *tx = nx;
    *ty = ny;
    return 1;
  }
  const int32_t scx = x / grid->cell_width, scy = y / grid->cell_height;
  const int32_t tcx = clamp_cell(*tx < 0 ? 0 : *tx / grid->cell_width, grid->width);
  const int32_t tcy = clamp_cell(*ty < 0 ? 0 : *ty / grid->cell_height, grid->height);
  if (tcx == scx && tcy == scy) return 0;
  if (cell_at(grid, tcx, tcy) & WALK_BLOCKED) {
    *tx = nx;
    *ty = ny;
    return first;
  }
  const int32_t goal_node = route_search(grid, scx, scy, tcx, tcy);
  if (goal_node < 0) {
    *tx = nx;
    *ty = ny;
    return first;
  }
  collect_corners(goal_node);
  const size_t k = farthest_visible(grid, scx, scy, corner_list().size() > 1 ? 1 : 0);
  const WALK_NODE& far = corner_list()[k];
  *fx = centre_x(grid, far.x);
  *fy = centre_y(grid, far.y);
  return next_point_towards(x, y, *fx, *fy, step, grid, tx, ty) < 0 ? -1 : 1;
}

void walk_search_fail_queue(bool fail) { fail_queue = fail; }

MODULE_RESET("walk search", [] { fail_queue = false; });

void waypoint_array_grow(WAYPOINT_ARRAY* array, int32_t extra) { array->grow(extra); }

int32_t waypoint_array_insert(WAYPOINT_ARRAY* array, int32_t index, const WAYPOINT& waypoint) {
  if (array->count >= WALK_MAX_WAYPOINTS) return -1;
  return array->insert(index, waypoint);
}
