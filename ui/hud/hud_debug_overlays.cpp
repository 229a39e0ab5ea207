/*
 * Builds and draws the two debug text lines. Each text function formats the current frame or
 * player state into a 160-byte buffer. Each overlay then draws its line onto the back buffer at x
 * 240, the frame line at y 0 and the player line at y 13.
 */
#include "ui/hud/hud_debug_overlays.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/game/task_state.h"
#include "engine/system/system.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_chars.h"

std::string hud_debug_frame_text() {
  // snprintf cuts anything past 159 characters, so long numbers shorten the line rather than
  // overrun the buffer.
  char text[160];
  std::snprintf(text, sizeof text, "fps %u view %d,%d chars %d mda %d link %d mouse %d,%d %d,%d", sys_get_fps(),
                scene_view_origin.x, scene_view_origin.y, scene_chars.count, mda_table.count, link_lost_word,
                frame_input.raw_mouse_x, frame_input.raw_mouse_y, frame_input.mouse_x, frame_input.mouse_y);
  return text;
}

std::string hud_debug_player_text() {
  // When the player is not in the scene (index below 0), the position, target and posture fields
  // print as dashes, but the hover and click ids still print.
  const int32_t p = scene_find_char(scene_player_id);
  char text[160];
  if (p < 0) {
    std::snprintf(text, sizeof text, "pos -,- target -,- posture - hover %d click %d", HUD_HOVER_ID, HUD_LAST_CLICK_ID);
  } else {
    const SCENE_CHAR& c = scene_chars[p];
    std::snprintf(text, sizeof text, "pos %d,%d target %d,%d posture %d hover %d click %d", c.x, c.y, c.target_x,
                  c.target_y, c.posture, HUD_HOVER_ID, HUD_LAST_CLICK_ID);
  }
  return text;
}

namespace {

void draw_line(int32_t y, const std::string& text) {
  // Without a back buffer neither the marker nor the line is drawn.
  if (!screen_back) return;
  font_draw_text(0, 0, "~Z1", 1, screen_back);
  font_draw_text(240, y, text.c_str(), 1, screen_back);
}

}  // namespace

void hud_debug_overlay_frame() { draw_line(0, hud_debug_frame_text()); }
void hud_debug_overlay_player() { draw_line(13, hud_debug_player_text()); }
