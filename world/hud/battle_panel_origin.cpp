/*
 * Finds the battle menu file through the HUD's media handle and returns a frame only when it is
 * valid. The panel origin is frame 0's top-left corner, or 0, 0 when there is no such frame.
 */
#include "world/hud/battle_panel_origin.h"

#include "graphics/img256/img256.h"
#include "graphics/mda/mda.h"
#include "world/hud/hud_media.h"

const Img256Frame* hud_battle_menu_frame(int32_t frame) {
  const int32_t entry = mda_find_by_id(hud_media_handle(HUD_BATTLE_MENU_FILE));
  if (entry < 0) return nullptr;
  const Img256Frame* f = mda_frame_image(entry, frame);
  return f && f->valid() ? f : nullptr;
}

void hud_battle_panel_origin(int32_t* x, int32_t* y) {
  IMG256_RECT r{0, 0, 0, 0};
  if (const Img256Frame* f = hud_battle_menu_frame(0)) img256_get_rect(f, &r);
  *x = r.left;
  *y = r.top;
}
