/*
 * Draws a pet picture from an MDA file chosen by the pet's look. One loaded file is kept in g
 * until another look is drawn, and the module reset clears both it and the shown look.
 */
#include "items/tip/pet_portrait.h"

#include <cstdio>

#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"

int32_t tip_pet_look = -1;

namespace {

constexpr const char* PET_PICTURE = "NPC\\NPC%da.MDA";
constexpr const char* PET_COMMAND = "MainCommand3";

struct Portrait {
  int32_t look = -1;    // the look loaded
  int32_t handle = -1;  // its media, -1 none
  bool failed = false;  // the look's file could not be had: not asked for again
};
Portrait g;

MODULE_RESET("pet portrait", [] {
  tip_pet_look = -1;
  g = Portrait{};
});

}  // namespace

void pet_portrait_draw(int32_t look, int32_t x, int32_t y) {
  if (look < 0 || !screen_back) return;
  // A new look releases the old media and records a failed load, so that look is not retried every
  // frame.
  if (look != g.look) {
    mda_object_release(&g.handle);
    g = Portrait{};
    g.look = look;
    char path[32];
    std::snprintf(path, sizeof path, PET_PICTURE, look);
    g.failed = mda_load_file(path, &g.handle) != 0;
  }
  if (g.failed || !mda_has_command(g.handle, PET_COMMAND)) return;
  mda_run_command(g.handle, PET_COMMAND, x, y, screen_back, 0, 0, 0, 0);
}
