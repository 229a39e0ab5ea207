// The battle camera: the 200-entry view table (view i sees 80000 / (50 + 0.75 i) x 9/16 of the
// field), the current view and origin, the step toward the camera target, and the mapping of
// field points to the screen.
#pragma once
#include <cstdint>

constexpr int32_t BATTLE_VIEWS = 200;
constexpr int32_t BATTLE_VIEW_DEFAULT = 67;  // 800 x 450: the field 1:1

// A view index brought into the table.
inline int32_t battle_clamp_view(int32_t view) { return view < 0 ? 0 : (view >= BATTLE_VIEWS ? BATTLE_VIEWS - 1 : view); }

struct BATTLE_VIEW {
  int32_t width, height;
  int32_t zoom;              // percent for the media drawer
  int32_t scale_x, scale_y;  // per mille
};
// Built once, before the first battle.
const BATTLE_VIEW& battle_view(int32_t view);

struct BATTLE_CAMERA {
  int32_t view = BATTLE_VIEW_DEFAULT;  // index into the view table
  int32_t origin_x = 0, origin_y = 0;
};
extern BATTLE_CAMERA battle_camera;

// The default camera that entry sets and the players return to.
struct BATTLE_DEFAULT_CAMERA {
  int32_t view = BATTLE_VIEW_DEFAULT;
  int32_t centre_x = 810, centre_y = 635;
};
extern BATTLE_DEFAULT_CAMERA battle_default_camera;

int32_t battle_camera_scale_x();
int32_t battle_camera_scale_y();

// A field point on the screen: ((x - origin x) x scale x / 1000, likewise y).
int32_t battle_camera_screen_x(int32_t x);
int32_t battle_camera_screen_y(int32_t y);

// Sets the view (clamped to the table) and the origin, clamped to the field.
void battle_set_view(int32_t view, int32_t origin_x, int32_t origin_y);
// The origin that centres (x, y) for the view, clamped to the field.
void battle_view_origin_for(int32_t view, int32_t x, int32_t y, int32_t* origin_x, int32_t* origin_y);
// One view index and one pixel a frame toward the camera target.
void battle_camera_step();
