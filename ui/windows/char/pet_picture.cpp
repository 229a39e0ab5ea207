#include "ui/windows/char/pet_picture.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"
#include "world/scene/scene_services.h"

int32_t PET_PICTURE_HANDLE = -1;
uint32_t PET_PICTURE_TIMER = 0;

namespace {

constexpr uint32_t kStepMs = 40;
constexpr uint32_t kModeShow = 16, kModeStep = 18;
constexpr const char* kCommand = "MainCommand3";

struct PictureState {
  int32_t own = -1;          // the handle loaded here, -1 none
  int32_t failed_look = -1;  // a look whose file did not load: not tried again while shown
  int32_t last_look = -1;
};
PictureState g;

void picture_reset() {
  PET_PICTURE_HANDLE = -1;
  PET_PICTURE_TIMER = 0;
  g = PictureState{};
}

// The handle for the file: one loaded already under that name, else a new load.
int32_t picture_for(int32_t look, const char* path) {
  if (look != g.last_look) {
    g.last_look = look;
    g.failed_look = -1;
  }
  const int32_t found = mda_find_by_name(path);
  if (found >= 0) return found;
  if (look == g.failed_look) return -1;
  // Only a handle loaded here is given back, and only when no scene character shows it: one
  // found by name may be a follower's look.
  if (g.own >= 0) scene_release_object_unless_shown(g.own);
  g.own = -1;
  PET_PICTURE_HANDLE = -1;
  int32_t handle = -1;
  if (mda_load_file(path, &handle) != 0 || handle < 0) {
    g.failed_look = look;
    return -1;
  }
  g.own = handle;
  return handle;
}

}  // namespace

void pet_picture_draw(int32_t look, int32_t x, int32_t y, uint32_t* timer) {
  char path[48];
  std::snprintf(path, sizeof path, "NPC\\NPC%da.MDA", look);
  const int32_t handle = picture_for(look, path);
  if (handle < 0) return;
  PET_PICTURE_HANDLE = handle;
  if (!mda_has_command(handle, kCommand)) return;
  uint32_t mode = kModeShow;
  if (frame_input.frame_time > *timer) {
    mode = kModeStep;
    *timer = frame_input.frame_time + kStepMs;
  }
  if (screen_back) mda_run_command(handle, kCommand, x, y, screen_back, mode, 0, 0, 0);
}

MODULE_RESET("pet picture", picture_reset);
