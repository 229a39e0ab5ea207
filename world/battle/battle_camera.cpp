#include "world/battle/battle_camera.h"

#include <algorithm>

#include "core/reset/module_resets.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_turn.h"

BATTLE_CAMERA battle_camera;
BATTLE_DEFAULT_CAMERA battle_default_camera;

namespace {

struct ViewTable {
  BATTLE_VIEW views[BATTLE_VIEWS];
  ViewTable() {
    for (int32_t i = 0; i < BATTLE_VIEWS; ++i) {
      BATTLE_VIEW& v = views[i];
      v.zoom = 50 + static_cast<int32_t>(0.75 * i);
      v.width = 80000 / v.zoom;
      v.height = v.width * 9 / 16;
      // In floating point: integer division would lose the fraction of 800 / width.
      v.scale_x = static_cast<int32_t>(800.0 / v.width * 1000.0);
      v.scale_y = static_cast<int32_t>(450.0 / v.height * 1000.0);
    }
  }
};
const ViewTable k_views;


void clamp_origin(const BATTLE_VIEW& v, int32_t* x, int32_t* y) {
  *x = std::max(0, std::min(*x, BATTLE_FIELD_WIDTH - v.width));
  *y = std::max(0, std::min(*y, BATTLE_FIELD_HEIGHT - v.height));
}

// The origin that centres a view of the given half size on centre, held to the field's room. The
// centre may come from a battle control file, any 32-bit value: the difference is taken in 64 bits.
int32_t origin_along(int32_t centre, int32_t half, int32_t room) {
  return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(int64_t{centre} - half, room)));
}

int32_t step_toward(int32_t value, int32_t goal) { return value < goal ? value + 1 : value > goal ? value - 1 : value; }

}  // namespace

const BATTLE_VIEW& battle_view(int32_t view) { return k_views.views[battle_clamp_view(view)]; }

int32_t battle_camera_scale_x() { return battle_view(battle_camera.view).scale_x; }
int32_t battle_camera_scale_y() { return battle_view(battle_camera.view).scale_y; }

int32_t battle_camera_screen_x(int32_t x) {
  return static_cast<int32_t>((int64_t{x} - battle_camera.origin_x) * battle_camera_scale_x() / 1000);
}
int32_t battle_camera_screen_y(int32_t y) {
  return static_cast<int32_t>((int64_t{y} - battle_camera.origin_y) * battle_camera_scale_y() / 1000);
}

void battle_set_view(int32_t view, int32_t origin_x, int32_t origin_y) {
  battle_camera.view = battle_clamp_view(view);
  clamp_origin(battle_view(battle_camera.view), &origin_x, &origin_y);
  battle_camera.origin_x = origin_x;
  battle_camera.origin_y = origin_y;
}

void battle_view_origin_for(int32_t view, int32_t x, int32_t y, int32_t* origin_x, int32_t* origin_y) {
  const BATTLE_VIEW& v = battle_view(view);
  if (origin_x) *origin_x = origin_along(x, v.width / 2, BATTLE_FIELD_WIDTH - v.width);
  if (origin_y) *origin_y = origin_along(y, v.height / 2, BATTLE_FIELD_HEIGHT - v.height);
}

void battle_camera_step() {
  BATTLE_CAMERA& c = battle_camera;
  c.view = battle_clamp_view(step_toward(c.view, battle_turn.camera_target_view));
  const BATTLE_VIEW& v = battle_view(c.view);
  // The goal held to the field first: a step toward a goal beyond it ends at its edge all the same.
  c.origin_x = step_toward(c.origin_x,
                           origin_along(battle_turn.camera_target_x, v.width / 2, BATTLE_FIELD_WIDTH - v.width));
  c.origin_y = step_toward(c.origin_y,
                           origin_along(battle_turn.camera_target_y, v.height / 2, BATTLE_FIELD_HEIGHT - v.height));
  clamp_origin(v, &c.origin_x, &c.origin_y);
}

MODULE_RESET("battle camera", [] {
  battle_camera = BATTLE_CAMERA{};
  battle_default_camera = BATTLE_DEFAULT_CAMERA{};
});
