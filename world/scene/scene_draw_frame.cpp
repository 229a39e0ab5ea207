// The scene's frame: characters updated, the view moved, the background pages copied, then the
// depth-sorted characters, map objects and effect slots with their labels, and the debug marks.
#include <cstdio>

#include "base/state/debug_flags.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/img256/sprite_state.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "graphics/primitives/gfx16_lines.h"
#include "plat/tier0.h"
#include "world/map/map_cells.h"
#include "world/map/map_data.h"
#include "world/map/map_pages.h"
#include "world/map/surface_clear.h"
#include "world/scene/depth_list.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_draw_parts.h"
#include "world/scene/scene_effects.h"
#include "world/world_probes.h"

// Sets the shared palette pointer before every command, so a null palette clears any table left by
// the previous call.
int32_t scene_media_run_default(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                uint32_t flags, int32_t step, const uint8_t* palette) {
  mda_palette_table = palette;
  return mda_run_command(handle, command, x, y, target, flags, 0, 0, step);
}

SceneMediaRun scene_media_run = scene_media_run_default;

namespace {

// Cleared only by the module reset, so the window appears at most once per run.
bool g_look_error_shown = false;

// Kind-1 objects whose box reaches into the area around the view that the sorted list covers.
bool object_near_view(const MAP_OBJECT& o) {
  const Img256Frame* first = scene_look_first_frame(o.look);
  const int64_t left = int64_t{o.x} - (first ? first->hot_x() : 0);
  const int64_t top = int64_t{o.y} - (first ? first->hot_y() : 0);
  const int64_t vx = scene_view_origin.x, vy = scene_view_origin.y;
  return left < vx + 1200 && top < vy + 900 && left + o.frame_width > vx - 400 && top + o.frame_height > vy - 300;
}

void build_depth_list() {
  depth_list_clear();
  // Every character goes in whatever its screen position, keyed by its y; scene_draw_char culls it
  // later.
  for (int32_t i = 0; i < scene_chars.count; ++i) depth_list_add(DEPTH_CHAR, i, scene_chars[i].y);
  for (size_t i = 0; i < map_record.objects.size(); ++i) {
    const MAP_OBJECT& o = map_record.objects[i];
    if (o.kind == MAP_OBJECT_LOOK && o.look >= 0 && object_near_view(o))
      depth_list_add(DEPTH_OBJECT, static_cast<int32_t>(i), o.y);
  }
  for (int32_t i = 0; i < SCENE_EFFECT_SLOTS; ++i) {
    const SCENE_EFFECT& s = scene_effects[i];
    if (s.layer == SCENE_EFFECT_SORTED && s.shown && s.handle >= 0 && scene_effect_in_view(i))
      depth_list_add(DEPTH_EFFECT, i, s.y);
  }
}

// The layered images' boxes and anchors in the debug colours.
void outline_images(BITMAP16* target) {
  for (size_t i = 1; i < map_record.images.size(); ++i) {
    const MAP_IMAGE& m = map_record.images[i];
    const uint8_t kind = m.flags & MAP_IMAGE_FLAG_MASK;
    if (kind != MAP_IMAGE_LAYERED && kind != MAP_IMAGE_FRONT) continue;
    // Only layered and front images are outlined; front ones use the second debug colour.
    const uint16_t colour = scene_colour(kind == MAP_IMAGE_FRONT ? SCENE_COLOUR_DEBUG_B : SCENE_COLOUR_DEBUG_A);
    const int32_t x = m.left - scene_view_origin.x, y = m.top - scene_view_origin.y;
    gfx16_draw_rect(x, y, m.width, m.height, colour, target);
    gfx16_fill_rect(x + m.anchor_x - 2, y + m.anchor_y - 2, 4, 4, colour, target);
  }
}

}  // namespace

void scene_look_error_once() {
  if (g_look_error_shown) return;
  g_look_error_shown = true;
  show_system_message("map_npc_mda_error handle", 0);
}

void scene_draw_map_object(int32_t index, BITMAP16* target) {
  if (index < 0 || static_cast<size_t>(index) >= map_record.objects.size()) return;
  // A copy is drawn. The live object is re-indexed afterwards, behind a bounds recheck, because
  // the command may change the object list.
  const MAP_OBJECT o = map_record.objects[static_cast<size_t>(index)];
  if (o.kind != MAP_OBJECT_LOOK || o.look < 0) return;
  const int32_t sx = o.x - scene_view_origin.x, sy = o.y - scene_view_origin.y;
  // The anchor must lie within 20 px of the 800 x 600 view: sx from -20 to 820, sy from -20 to
  // 620.
  if (sx < -SCENE_CULL_MARGIN || sx > 800 + SCENE_CULL_MARGIN || sy < -SCENE_CULL_MARGIN ||
      sy > 600 + SCENE_CULL_MARGIN)
    return;
  const Img256Frame* first = scene_look_first_frame(o.look);
  if (first) {
    sprite_draw_state.mask_test = map_images_hit(o.x - first->hot_x(), o.y - first->hot_y(), first->width(),
                                                 first->height()) == 0;
  }
  sprite_draw_state.mask_see_through = 0;
  // Objects whose value is 1 draw additively.
  scene_media_run(o.look, "MainCommand0", sx, sy, target, o.value == 1 ? SCENE_BLIT_OBJECT_ADD : SCENE_BLIT_PLAIN,
                  o.step, nullptr);
  sprite_draw_state.mask_test = 0;
  if (static_cast<size_t>(index) >= map_record.objects.size()) return;
  MAP_OBJECT& live = map_record.objects[static_cast<size_t>(index)];
  const uint32_t now = plat::tier0::msTime();
  if (static_cast<int32_t>(now - live.next_step_time) < 0) return;
  live.next_step_time = now + SCENE_FRAME_MS;
  // The step advances at most every 40 ms and wraps to 0 at step_count; a step_count of 0 keeps
  // the step at 0.
  if (++live.step >= live.step_count) live.step = 0;
}

void scene_draw_sorted(BITMAP16* target) {
  build_depth_list();
  depth_list_sort();
  scene_draw_effect_slots_behind(target);
  for (int32_t i = 0; i < depth_list.count; ++i) {
    const DEPTH_ENTRY e = depth_list.entries[i];
    if (e.kind == DEPTH_CHAR) {
      scene_draw_char(e.index, target);
      // A player's or pet's label follows its body in depth order. The bounds check guards against
      // a table that shrank while drawing.
      if (e.index < scene_chars.count && scene_chars[e.index].kind != SCENE_KIND_NPC)
        scene_draw_char_label(e.index, target);
    } else if (e.kind == DEPTH_OBJECT) {
      scene_draw_map_object(e.index, target);
    } else {
      scene_draw_effect_slot(e.index, target);
    }
  }
  // NPC names lie on top of everything in the list.
  for (int32_t i = 0; i < depth_list.count; ++i) {
    const DEPTH_ENTRY e = depth_list.entries[i];
    if (e.kind == DEPTH_CHAR && e.index < scene_chars.count && scene_chars[e.index].kind == SCENE_KIND_NPC)
      scene_draw_char_label(e.index, target);
  }
  scene_draw_effect_slots_front(target);
  // Moves the next blink 40 ms on once it is due, and only while a character is hovered.
  if (scene_hover_index >= 0 && scene_hover_blink_due())
    scene_hover_blink_time = plat::tier0::msTime() + SCENE_FRAME_MS;
  mda_draw_effects();
}

void scene_draw_frame(BITMAP16* target) {
  if (world_probes.scene_draw_frame) world_probes.scene_draw_frame();
  // The order matters: characters move first, then the view follows the player, then the pages for
  // the new origin are copied.
  scene_update_chars();
  scene_update_view();
  if (scene_display.draw && target) map_draw_view(target, scene_view_origin.x, scene_view_origin.y);
  // The hit map, occlusion and surface are reset every frame, even with drawing off, so no hit
  // data from an earlier frame remains.
  hit_map_fill(HIT_GROUND);
  sprite_occlusion_clear();
  surface_clear();
  if (scene_display.draw && target) scene_draw_sorted(target);
  // The debug marks go on top of everything else drawn this frame.
  if (debug_flags[DEBUG_FLAG_MODE] && target) {
    map_debug_overlay(target);
    outline_images(target);
  }
}

MODULE_RESET("scene drawing", [] {
  // Puts the default drawer back in case a test or the benchmark replaced it, and allows the look
  // error box again.
  scene_media_run = scene_media_run_default;
  g_look_error_shown = false;
});
