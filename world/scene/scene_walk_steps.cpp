// The movement steps of scene characters: server-driven walking, idle wandering and following an
// owner.
#include "world/scene/scene_walk_steps.h"

#include <cstdio>
#include <cstdlib>

#include "core/reset/module_resets.h"
#include "plat/crt.h"
#include "plat/platform.h"
#include "plat/tier0.h"
#include "world/map/map_cells.h"
#include "world/map/walk_grid.h"
#include "world/map/walk_search.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_free_point.h"
#include "world/scene/walk_direction.h"

namespace {

// The test hook seen() reports to; the module reset clears it.
SceneStepObserver g_observer = nullptr;

// The least gap between two walk steps (31 ms) and between two wander checks (100 ms).
constexpr uint32_t kWalkGateMs = 31, kWanderGateMs = 100;
// A party member whose target is more than 400 pixels across or 300 down lands on it with no walk.
constexpr int32_t kJumpAcross = 400, kJumpDown = 300;
// How often a follower re-aims at its spot by the owner.
constexpr uint32_t kRetargetMs = 250;
// A follower this far (pixels, straight line) from its owner is put on its spot at once.
constexpr int64_t kSnapDistance = 600;
// The follow spot's spacing per ordinal, and the box around the spot in which a follower stops.
constexpr int32_t kFollowSpacing = 25, kFollowBoxAcross = 33, kFollowBoxDown = 17;

// The wander state kept in the character's counter.
enum WANDER_STATE : int32_t { WANDER_IDLE = 0, WANDER_WALKING = 1, WANDER_PAUSING = 2 };

// The wander turn for rand() % 20 (values 8..19 keep the direction).
constexpr int8_t kWanderTurn[8] = {SCENE_DIR_UP_RIGHT, SCENE_DIR_DOWN_LEFT, SCENE_DIR_UP_LEFT, SCENE_DIR_DOWN_RIGHT,
                                   SCENE_DIR_RIGHT,    SCENE_DIR_LEFT,      SCENE_DIR_UP,      SCENE_DIR_DOWN};

// The result passes through unchanged, so wrapping a step in seen() never alters what the caller
// gets.
int32_t seen(const char* op, int32_t index, int32_t result) {
  if (g_observer) g_observer(op, index, result);
  return result;
}

// A debugger line "WHAT ID X Y" about the character (where walks end, what a wanderer does):
// the end-to-end walk reads them.
void tell(const char* what, const SCENE_CHAR& c) {
  if (!plat::installed()) return;
  char line[64];
  std::snprintf(line, sizeof line, "%s %u %d %d", what, c.id, c.x, c.y);
  plat::get().debugOut(line);
}

// A server-driven walk that was under way ends here.
void tell_walk_stop(int32_t index) {
  const SCENE_CHAR& c = scene_chars[index];
  if (c.posture == 2 || c.posture == 3) tell("walk stop", c);
}

// With no grid, no cell size or a point beyond the grid, the cell counts as not blocked.
bool on_blocked_cell(int32_t x, int32_t y) {
  const WALK_GRID& g = scene_walk_grid;
  if (!g.cells || g.cell_width <= 0 || g.cell_height <= 0) return false;
  const int32_t cx = x / g.cell_width, cy = y / g.cell_height;
  return cx < g.width && cy < g.height && (g.cells[static_cast<size_t>(cy) * g.width + cx] & WALK_BLOCKED);
}

void stop_moving(int32_t index) {
  const int8_t posture = scene_chars[index].posture;
  if (posture == 2 || posture == 3) scene_set_char_posture(index, 0);
}

// With no cell size nothing is wander area; otherwise the area is every cell whose
// map_cell_test_2000 result is 0.
bool in_wander_area(int32_t x, int32_t y) {
  const WALK_GRID& g = scene_walk_grid;
  if (g.cell_width <= 0 || g.cell_height <= 0) return false;
  return map_cell_test_2000(x / g.cell_width, y / g.cell_height) == 0;
}

// spread 5 gives 1000..5000 ms, in whole seconds.
uint32_t rand_seconds(uint32_t spread) { return (static_cast<uint32_t>(plat::crt_rand()) % spread + 1) * 1000; }

int32_t walk_step(int32_t index) {
  SCENE_CHAR& c = scene_chars[index];
  // A character with no look lands on its target at once and stops.
  if (c.look_handle < 0) {
    c.x = c.target_x;
    c.y = c.target_y;
    stop_moving(index);
    return 0;
  }
  if (c.x == c.target_x && c.y == c.target_y) {
    tell_walk_stop(index);
    stop_moving(index);
    return 0;
  }
  const uint32_t now = plat::tier0::msTime();
  int32_t tx = c.target_x, ty = c.target_y;
  // The target is moved onto a free cell and stored, so later steps aim at that cell.
  walk_find_free_cell(&tx, &ty, &scene_walk_grid);
  c.target_x = static_cast<uint16_t>(tx);
  c.target_y = static_cast<uint16_t>(ty);
  const int32_t step = walk_step_length();
  int32_t nx = tx, ny = ty, fx = 0, fy = 0;
  const int32_t r = walk_server_step(c.x, c.y, &nx, &ny, &fx, &fy, step, &scene_walk_grid);
  // The jump comes after the path search, so the search's result is returned though the character
  // is placed on the target.
  if ((c.flags & SCENE_FLAG_PARTY_MEMBER) &&
      (std::abs(tx - int32_t{c.x}) > kJumpAcross || std::abs(ty - int32_t{c.y}) > kJumpDown)) {
    c.x = c.target_x;
    c.y = c.target_y;
    return r;
  }
  // Results 1 and 2 move the character onto the search's next point; any other result ends the
  // walk.
  if (r == 1 || r == 2) {
    // A move within one cell keeps the direction; only a longer one turns the character.
    const bool near = std::abs(nx - int32_t{c.x}) <= scene_walk_grid.cell_width &&
                      std::abs(ny - int32_t{c.y}) <= scene_walk_grid.cell_height;
    if (!near) {
      const int32_t d = walk_direction(c.x, c.y, nx, ny, step);
      if (d >= 0) c.direction = static_cast<int8_t>(d);
    }
    c.x = static_cast<uint16_t>(nx);
    c.y = static_cast<uint16_t>(ny);
    if (on_blocked_cell(c.x, c.y)) tell("walk onto a wall", c);  // never: the searches step onto free cells
    // Posture 3 when the server's walking flag is set, 2 otherwise; the frame then advances in the
    // direction just chosen.
    scene_set_char_posture(index, c.walking ? 3 : 2);
    scene_advance_frame(index, scene_chars[index].direction);
  } else {
    tell_walk_stop(index);
    scene_set_char_posture(index, 0);
    SCENE_CHAR& s = scene_chars[index];
    // The target is set to the current point, so the next step finds nothing to do until a new
    // target comes.
    s.time_stamp = now + SCENE_IDLE_DELAY_MS;
    s.target_x = s.x;
    s.target_y = s.y;
  }
  // The gate time is written after every move or stop.
  scene_chars[index].moved_time = now + kWalkGateMs;
  return r;
}

int32_t wander_step(int32_t index) {
  SCENE_CHAR& c = scene_chars[index];
  // The player never wanders.
  if (c.kind == SCENE_KIND_PLAYER) return 0;
  const uint32_t now = plat::tier0::msTime();
  if (static_cast<int32_t>(now - c.moved_time) < 0) return -2;
  c.moved_time = now + kWanderGateMs;
  // Outside the wander area the character does nothing, though the gate was still moved on.
  if (!in_wander_area(c.x, c.y)) return 0;
  // When an idle or pausing character's timer is due, a coin flip either starts a walk lasting
  // 1..10 s or swaps idle and pausing for 1..5 s.
  if (c.counter == WANDER_IDLE || c.counter == WANDER_PAUSING) {
    if (static_cast<int32_t>(now - c.time_stamp) < 0) return -2;
    c.time_stamp = now + rand_seconds(5);
    if (plat::crt_rand() % 2 == 0) {
      c.counter = WANDER_WALKING;
      scene_set_char_posture(index, 2);
      scene_chars[index].time_stamp = now + rand_seconds(10);
    } else {
      c.counter = c.counter == WANDER_IDLE ? WANDER_PAUSING : WANDER_IDLE;
      scene_set_char_posture(index, 0);
      scene_chars[index].time_stamp = now + rand_seconds(5);
    }
    return -2;
  }
  // A walk that has run past its time ends, followed by a 1..5 s rest.
  if (static_cast<int32_t>(now - c.time_stamp) > 0) {
    tell("wander stop", c);
    c.counter = WANDER_IDLE;
    scene_set_char_posture(index, 0);
    scene_chars[index].time_stamp = now + rand_seconds(5);
    return -2;
  }
  scene_advance_frame(index, c.direction);
  SCENE_CHAR& w = scene_chars[index];
  const uint16_t old_x = w.x, old_y = w.y;
  const int8_t old_dir = w.direction;
  // The step is tried first and undone when it leaves the wander area. A refused step (-2) leaves
  // the position as it was.
  if (scene_step_char(index, w.direction) == 0 && !in_wander_area(scene_chars[index].x, scene_chars[index].y)) {
    SCENE_CHAR& back = scene_chars[index];
    back.x = old_x;
    back.y = old_y;
    back.direction = old_dir;  // and turn below: facing out of the area it would stay stuck
  }
  // Values 0..7 turn the character (8 of 20, so 40%); 8..19 keep its direction.
  const uint32_t turn = static_cast<uint32_t>(plat::crt_rand()) % 20;
  if (turn < 8) scene_chars[index].direction = kWanderTurn[turn];
  return -2;
}

int32_t follow_step(int32_t index) {
  SCENE_CHAR& c = scene_chars[index];
  const uint32_t now = plat::tier0::msTime();
  // Before the gate time the call does nothing and gives 0, not -2.
  if (static_cast<int32_t>(now - c.moved_time) < 0) return 0;
  if (c.look_handle < 0) {
    c.x = c.target_x;
    c.y = c.target_y;
    stop_moving(index);
    return 0;
  }
  const int32_t owner = scene_find_char(c.owner_id);
  if (owner < 0) return -2;
  const SCENE_CHAR& o = scene_chars[owner];
  int32_t px = 0, py = 0;
  // The spot lies in the owner's direction at (ordinal + 2) × 25 pixels: ordinal 1 gives 75.
  scene_find_free_point_dir(o.x, o.y, (c.follower_ordinal + 2) * kFollowSpacing, o.direction, &px, &py);
  const int64_t ox = int64_t{o.x} - c.x, oy = int64_t{o.y} - c.y;
  // Squared distance in 64 bits, against 600² = 360000, so no coordinate pair can overflow.
  if (ox * ox + oy * oy >= kSnapDistance * kSnapDistance) {
    c.x = c.target_x = static_cast<uint16_t>(px);
    c.y = c.target_y = static_cast<uint16_t>(py);
    return 0;
  }
  // counter_2 holds the next re-aim time; until then the follower keeps walking to its old spot.
  if (static_cast<int32_t>(now - static_cast<uint32_t>(c.counter_2)) < 0) return walk_step(index);
  c.counter_2 = static_cast<int32_t>(now + kRetargetMs);
  c.target_x = static_cast<uint16_t>(px);
  c.target_y = static_cast<uint16_t>(py);
  // Inside the 33 × 17 box around the spot the follower stops instead of walking.
  if (std::abs(px - int32_t{c.x}) < kFollowBoxAcross && std::abs(py - int32_t{c.y}) < kFollowBoxDown) {
    stop_moving(index);
    return 0;
  }
  return walk_step(index);
}

}  // namespace

// Pass nullptr to stop the reports.
void scene_set_step_observer(SceneStepObserver observer) { g_observer = observer; }

int32_t scene_walk_toward_target(int32_t index) {
  // An index outside the table gives 0 here and in scene_wander_step, but -2 in
  // scene_follow_owner_step.
  if (index < 0 || index >= scene_chars.count) return seen("scene_walk_toward_target", index, 0);
  return seen("scene_walk_toward_target", index, walk_step(index));
}

int32_t scene_wander_step(int32_t index) {
  if (index < 0 || index >= scene_chars.count) return seen("scene_wander_step", index, 0);
  return seen("scene_wander_step", index, wander_step(index));
}

int32_t scene_follow_owner_step(int32_t index) {
  if (index < 0 || index >= scene_chars.count) return seen("scene_follow_owner_step", index, -2);
  return seen("scene_follow_owner_step", index, follow_step(index));
}

MODULE_RESET("scene step observer", [] { g_observer = nullptr; });
