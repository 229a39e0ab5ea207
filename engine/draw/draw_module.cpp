// DRAW's module hooks.
#include <cstdio>

#include "core/reset/module_resets.h"
#include "engine/display/display.h"
#include "engine/draw/draw.h"
#include "engine/draw/draw_state.h"
#include "engine/engine_main/engine_main.h"
#include "engine/system/system.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "plat/platform.h"

namespace {
// The one DrawState behind draw_state(); draw_reset replaces it with a default-constructed value.
DrawState state;
}  // namespace

DrawState& draw_state() { return state; }

DrawStubHooks& draw_stub_hooks() {
  // A function-local static that draw_reset resets by assigning a fresh value.
  static DrawStubHooks hooks;
  return hooks;
}

DrawStagingProvider& draw_staging_provider() {
  static DrawStagingProvider provider;
  return provider;
}

// Steps run in order: screen buffers (fatal on failure), then any old display objects are released
// with the format reset to id 1, then the display for the current mode is made, then pixel
// routines come from its masks, and only then gfx16 colours.
int draw_module_init() {
  if (screen_buffers_create() != 0) sys_fatal_error("init_grafx() failed");
  sys_log(1, "DRAW module initialize starting...");
  char* line = sys_message_buffer();
  std::snprintf(line, SYS_MESSAGE_BUFFER_SIZE, "    Update Screen : %s", "DirectDraw");
  sys_log(1, line);

  // Reset: no display objects, format 555 until the screen says otherwise.
  display_release();
  draw_staging_release();
  state.format_id = 1;
  state.initialised = true;

  draw_create_display(sys_get_display_mode());
  plat::IDisplay& display = plat::get().display();
  // A display that did not open is fatal.
  if (!display.isOpen()) sys_fatal_error("GetPixelFormat failed");
  const plat::PixelMasks masks = display.masks();
  draw_install_pixel_ops(masks.red, masks.green, masks.blue);
  gfx16_init_colours();

  sys_log(1, "DRAW module initialized OKay.");
  sys_log(1, "");
  return 0;
}

void draw_module_free() {
  draw_staging_release();
  display_release();
  bitmap16_free(&state.memory);
  // Cleared because the screen bitmaps it points at are freed next.
  state.last_presented = nullptr;
  screen_buffers_free();
  draw_present_slot = nullptr;
  draw_grab_slot = nullptr;
  state.initialised = false;
  sys_log(1, "DRAW module free OKay.");
}

void draw_module_notify(uint32_t /*active*/) {}

void draw_reset() {
  // Freed before the overwrite, which would otherwise lose the pointer.
  if (state.memory) bitmap16_free(&state.memory);
  state = DrawState{};
  draw_stub_hooks() = DrawStubHooks{};
  draw_staging_provider() = DrawStagingProvider{};
  // Presents go to the provisional routine and grabs are refused until draw_install_pixel_ops sets
  // the real slots.
  draw_present_slot = draw_present_provisional;
  draw_grab_slot = nullptr;
}

MODULE_RESET("DRAW", draw_reset);
