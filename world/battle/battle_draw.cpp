/*
 * Draws one battle frame into a 16-bit bitmap. The camera steps toward its target, then the
 * background is scaled from the camera's origin and view size onto the 800 x 450 field. Units,
 * layer-1 effects and script objects are then drawn in y order between the back and front effect
 * layers, with optional darkening before and after that list. Each unit's look writes its slot
 * into the hit map, and the next frame reads that map to find the unit under the mouse. Pose
 * timers and the box handle live in DrawState and are released on module reset.
 */
#include "world/battle/battle_draw.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/game/frame_input.h"
#include "base/windows/front_buttons.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/blit_scaled.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/mda/mda.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_overlays.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/battle_panel_origin.h"
#include "world/hud/hud_media.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw_parts.h"

// The default runner forwards to mda_run_command with 0 between zoom and step. A nonzero result
// counts as failure where the caller checks it.
int32_t battle_media_run_default(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                 uint32_t mode, int32_t zoom, int32_t step) {
  return mda_run_command(handle, command, x, y, target, mode, zoom, 0, step);
}
BattleMediaRun battle_media_run = battle_media_run_default;
namespace {
constexpr int32_t kDarkenStep = 16;          // placeholder colour: 16 of each channel a level
constexpr int32_t kFieldScreenHeight = 450;  // without the panel: the field's part of the screen
}  // namespace
// Level 0 darkens before the depth list and level 1 after it, and a level of 0 or less skips
// darkening. Each level multiplies battle_darken_colour, so level 3 passes 48 for each channel.
int32_t battle_darken_levels[2] = {};
int32_t battle_darken_colour[3] = {kDarkenStep, kDarkenStep, kDarkenStep};

namespace {

// A pose frame advances at most once per 40 ms of frame time.
constexpr uint32_t kPoseFrameMs = 40;
// Status tints and grey show only in even 250 ms periods, so they blink.
constexpr uint32_t kTintPeriodMs = 250;
constexpr int32_t BATTLE_TINTS = 4;
// Names and health bars sit 10 px below the unit's screen point.
constexpr int32_t kNameDrop = 10;
constexpr int32_t kHpBarWidth = 80;

// pose_timer holds the frame time of each slot's last pose step. The error flags keep each failure
// message to one showing per reset, and box_handle stays -1 until the box loads.
struct DrawState {
  uint32_t pose_timer[FIGHT_UNITS] = {};
  bool look_error_shown = false;
  int32_t box_handle = -1;
  bool box_error_shown = false;
};

// Indexed by side: the player's sign, then the pet's.
constexpr const char* kTargetSigns[2] = {"system\\playeraction.mda", "system\\petaction.mda"};
constexpr uint32_t kSignMode = 18;
constexpr const char* kBoxFile = "npc\\Npc136a.MDA";

struct Overlay {
  uint32_t flag;
  const char* file;
};
// An overlay is drawn when its flag bit is set in a unit's flags, and index i also selects
// battle_graphics.overlays[i] and overlay_frames[i].
constexpr Overlay kOverlays[BATTLE_OVERLAYS] = {
    {0x400, "ani\\skl010.mda"}, {0x10, "ani\\skl005.mda"},   {0x2, "ani\\skl003.mda"},
    {0x20, "ani\\skl008.mda"},  {0x40, "ani\\skl006.mda"},   {0x80, "ani\\skl007.mda"},
    {0x800, "ani\\skl009.mda"}, {0x1000, "ani\\skl011.mda"}, {0x4, "ani\\skl004.mda"},
};
DrawState g;

int32_t rank_colour(uint8_t rank) {
  static constexpr int32_t kClassOf[4] = {0, 1, 2, 3};
  // Ranks above 3 take class 0.
  return scene_class_colour(kClassOf[rank <= 3 ? rank : 0]);
}

void hp_bar(const FIGHT_UNIT& u, int32_t sx, int32_t sy, BITMAP16* target) {
  const int64_t max = std::max<int64_t>(1, u.hp_max);
  const int64_t hp = std::clamp<int64_t>(u.hp, 0, max);
  // Computed as a percent first. Example: hp 30 of 120 gives 25 percent, so 80 x 25 / 100 = 20 px
  // filled. Hp is clamped to 0..max, and max is at least 1.
  const int32_t fill = static_cast<int32_t>(kHpBarWidth * (hp * 100 / max) / 100);
  const int32_t x = sx - kHpBarWidth / 2, y = sy + kNameDrop;
  // A shadow offset by one pixel, then the frame, then the fill three rows tall over it.
  gfx16_fill_rect(x + 1, y + 1, kHpBarWidth + 1, 4, scene_colour(1), target);
  gfx16_fill_rect(x, y, kHpBarWidth + 1, 4, scene_colour(0), target);
  if (fill > 0) gfx16_fill_rect(x, y, fill, 3, scene_colour(2), target);
}

// What the depth list holds: a unit's slot, a layer-1 effect's slot or a script object's index.
enum class DepthKind : uint8_t { Unit, Effect, Script };
struct DepthItem {
  int32_t key;
  DepthKind kind;
  int32_t index;
};

// The status tints: a colour ORed into the look's palette (placeholder colours).
struct TintTable {
  uint8_t bytes[IMG256_PALETTE_SIZE];
};
TintTable tint_table(uint8_t r, uint8_t g, uint8_t b) {
  TintTable t{};
  // One RGB triple is repeated across the palette table, three bytes an entry.
  for (size_t i = 0; i < IMG256_PALETTE_SIZE; i += 3) {
    t.bytes[i] = r;
    t.bytes[i + 1] = g;
    t.bytes[i + 2] = b;
  }
  return t;
}
const TintTable& status_tint(int32_t which) {
  static const TintTable kTints[BATTLE_TINTS] = {tint_table(0, 0x60, 0), tint_table(0x50, 0, 0x60),
                                                 tint_table(0, 0, 0x60), tint_table(0x60, 0, 0)};
  return kTints[which];
}

// The tint a unit's flags call for, tested in order, or -1.
int32_t tint_of(uint32_t flags) {
  // Tested in priority order. Example: flags 0x101 give tint 0, not 1.
  if (flags & 0x1) return 0;
  if (flags & 0x100) return 1;
  if (flags & (0x2000 | 0x4000)) return 2;
  if (flags & 0x200) return 3;
  return -1;
}

struct LookMode {
  uint32_t mode;
  const uint8_t* palette;
};

// The draw mode and palette table of a look: the highlight under the mouse, and in the even
// 250 ms periods the status tint and the grey of flag 0x8.
LookMode look_mode(uint32_t flags, bool hovered) {
  LookMode m{hovered ? BATTLE_MODE_UNIT_HOVER : BATTLE_MODE_UNIT,
             hovered ? scene_palette_table(SCENE_PALETTE_HIGHLIGHT) : nullptr};
  // Example: frame time 260 falls in period 1, which is odd, so only the highlight applies.
  if ((frame_input.frame_time / kTintPeriodMs) % 2 != 0) return m;
  const int32_t tint = tint_of(flags);
  if (tint >= 0) {
    // The tint takes the palette table, so the highlight's growth goes.
    m.mode = (m.mode & ~static_cast<uint32_t>(MDA_PAL_GROW)) | MDA_PAL_OR;
    m.palette = status_tint(tint).bytes;
  }
  if (flags & 0x8) m.mode |= MDA_PAL_GREY;
  return m;
}

// The field above the HUD's panel darkened by the darkening colour times the level.
void darken_field(int32_t level, BITMAP16* target) {
  // The field's height comes from the top of the HUD panel, or 450 when the panel reports none,
  // clipped to the target and to 800 columns.
  if (level <= 0) return;
  int32_t ox = 0, top = 0;
  hud_battle_panel_origin(&ox, &top);
  if (top <= 0) top = kFieldScreenHeight;
  const uint32_t rows = std::min<uint32_t>(static_cast<uint32_t>(top), target->height);
  const uint32_t cols = std::min<uint32_t>(800, target->width);
  const int32_t r = battle_darken_colour[0] * level, g = battle_darken_colour[1] * level,
                b = battle_darken_colour[2] * level;
  for (uint32_t y = 0; y < rows; ++y)
    for (uint32_t x = 0; x < cols; ++x) pixel_ops.darken(&target->rows[y][x], r, g, b);
}

// An onlooker's name, centred 10 px below its place.
void spectator_name(int32_t s, BITMAP16* target) {
  const FIGHT_UNIT& u = spectator_slots[s].unit;
  if (!u.in_use) return;
  // A spectator that is not in use shows no name.
  scene_text_centred(battle_camera_screen_x(u.x), battle_camera_screen_y(u.y) + kNameDrop, u.name, 0, target);
}

void draw_script_object(const BATTLE_SCRIPT_OBJECT& o, BITMAP16* target) {
  char name[32];
  std::snprintf(name, sizeof name, "MainCommand%d", static_cast<int>(o.command));
  // The object's zoom adds its own offset to the view's zoom.
  const int32_t zoom = battle_view(battle_camera.view).zoom + o.zoom_offset;
  if (battle_media_run(o.media_id, name, battle_camera_screen_x(o.x), battle_camera_screen_y(o.y), target, o.mode, zoom,
                       0) != 0)
    return;
  // When the runner fails, a system message names the media's file, or shows nothing after
  // "filename:" when the id isn't in the table.
  const int32_t entry = mda_find_by_id(o.media_id);
  char line[MDA_PATH_SIZE + 16];
  std::snprintf(line, sizeof line, "filename:%s ", entry >= 0 ? mda_table.entries[entry].file_name : "");
  show_system_message(line, 0);
}

}  // namespace

void battle_draw_unit(int32_t slot, BITMAP16* target, uint16_t under_mouse) {
  // A hidden or unused slot draws nothing.
  if (!battle_slot_in_use(slot) || !fight_units[slot].visible) return;
  FIGHT_UNIT& u = fight_units[slot];
  const int32_t sx = battle_camera_screen_x(u.x), sy = battle_camera_screen_y(u.y);
  const int32_t zoom = battle_view(battle_camera.view).zoom;
  const int32_t entry = mda_find_by_id(u.look_handle);
  // A look id missing from the media table draws nothing at all for the unit, including bar and
  // name, and reports only once per reset.
  if (entry < 0) {
    if (!g.look_error_shown) {
      g.look_error_shown = true;
      show_system_message("fight_npc_mda_error", 0);
      sys_log_printf(1, "%d mda losted file id =%d", static_cast<int>(u.look_handle), static_cast<int>(u.look));
    }
    return;
  }
  // The target signs of the player's and the pet's current commands.
  for (int32_t who = 0; who < 2; ++who) {
    // Each side whose current target is this unit draws its sign, so both signs may appear.
    if (battle_commands.side[who].current.target != u.id) continue;
    battle_media_run(hud_media_handle(kTargetSigns[who]), "MainCommand0", sx, sy, target, kSignMode, 0, 0);
  }
  const bool down = (u.flags & FIGHT_FLAG_DOWN) != 0;
  const uint32_t type = u.type & 0xFF;
  bool name_shown = true;
  const bool hovered = under_mouse == static_cast<uint16_t>(slot);
  // A down unit of type 3 or 4, or of type 0 with look 100 or more, shows the item frame. A down
  // unit of type 2, chief or pet with removal 2 shows the box and no name. Every other unit draws
  // its pose.
  if (down && (type == 3 || type == 4 || (type == 0 && u.look >= 100))) {
    battle_draw_item_frame(sx, sy, target);
  } else if (down && (type == 2 || type == FIGHT_TYPE_CHIEF || type == FIGHT_TYPE_PET) && u.removal == 2) {
    // The removed unit leaves a box behind.
    if (g.box_handle < 0 && mda_load_file(kBoxFile, &g.box_handle) != 0) {
      // A failed load leaves the handle at -1, so the load is tried again on later calls while the
      // message shows once.
      g.box_handle = -1;
      if (!g.box_error_shown) show_system_message("box mda error", 0);
      g.box_error_shown = true;
    }
    if (g.box_handle >= 0) battle_media_run(g.box_handle, "MainCommand1", sx, sy, target, BATTLE_MODE_UNIT, zoom, 0);
    name_shown = false;
  } else {
    const int32_t group = fight_pose_group(down ? FIGHT_POSE_DOWN : u.pose);
    const uint32_t facing = u.facing % FIGHT_UNIT_FACINGS;
    // A pose with no group draws command 4 plus the facing at frame 0.
    uint32_t base = 4, frame = 0;
    if (group >= 0) {
      FIGHT_ANIM_GROUP& a = u.anim_groups[group][facing];
      base = a.base;
      // Standing loops, lying down stops at the last frame.
      const bool animated = u.pose == FIGHT_POSE_STAND || u.pose == FIGHT_POSE_DOWN || down;
      // Example with 6 frames: frames 0..5 step each 40 ms. Standing wraps from 5 to 0, and a down
      // unit stays on 5. Other poses hold their current frame.
      if (animated &&
          static_cast<int32_t>(frame_input.frame_time - g.pose_timer[slot]) >= static_cast<int32_t>(kPoseFrameMs)) {
        g.pose_timer[slot] = frame_input.frame_time;
        if (a.frame + 1 < a.frame_count) ++a.frame;
        else if (!down && u.pose == FIGHT_POSE_STAND) a.frame = 0;
      }
      frame = a.frame;
    }
    const uint32_t command = base + facing;
    // A command number past the look's commands skips the look, and overlays, bar and name are
    // still drawn.
    if (command < static_cast<uint32_t>(mda_table.entries[entry].command_count)) {
      char name[32];
      std::snprintf(name, sizeof name, "MainCommand%u", command);
      // The look's pixels record the slot, which the next frame's hit_map_read returns under the
      // mouse.
      hit_map_write_on(static_cast<uint16_t>(slot));
      const LookMode look = look_mode(u.flags, hovered);
      // The palette table is global, so it is set for this draw only and cleared after it, keeping
      // it from leaking into later draws.
      mda_palette_table = look.palette;
      battle_media_run(u.look_handle, name, sx, sy, target, look.mode, zoom, static_cast<int32_t>(frame));
      mda_palette_table = nullptr;
      hit_map_write_off();
    }
  }
  // Status overlays, each loaded at its first use.
  for (int32_t i = 0; i < BATTLE_OVERLAYS; ++i) {
    if (!(u.flags & kOverlays[i].flag)) continue;
    int32_t& h = battle_graphics.overlays[i];
    // A failed overlay load is retried on each later frame that needs it.
    if (h < 0 && mda_load_file(kOverlays[i].file, &h) != 0) h = -1;
    if (h >= 0) battle_media_run(h, "MainCommand0", sx, sy, target, 0, zoom, battle_graphics.overlay_frames[i]);
  }
  // Only slots below FIGHT_SIDE_UNITS get a health bar.
  if (slot < FIGHT_SIDE_UNITS) hp_bar(u, sx, sy, target);
  // A character whose client has not loaded the battle yet.
  if (slot % 2 == 0 && !u.loaded)
    battle_media_run(battle_graphics.media[BATTLE_MEDIA_HEAD], "MainCommand12", sx - 8, sy + kNameDrop - 120, target, 0,
                     0, 0);
  if (name_shown) scene_text_centred(sx, sy + kNameDrop, u.name, rank_colour(u.rank), target);
}

void battle_draw_unit_name(int32_t slot, BITMAP16* target) {
  if (!battle_slot_in_use(slot)) return;
  const FIGHT_UNIT& u = fight_units[slot];
  int32_t height = 0;
  const int32_t entry = mda_find_by_id(u.look_handle);
  const Img256Frame* f = entry >= 0 ? mda_last_drawn_frame(entry) : nullptr;
  // The name sits 11 px above the last drawn frame's height. Without a frame, it sits 11 px above
  // the unit's point.
  if (f && f->valid()) height = f->height();
  scene_text_centred(battle_camera_screen_x(u.x), battle_camera_screen_y(u.y) - height - 11, u.name, 0, target);
}

void battle_draw_depth_list(BITMAP16* target, uint16_t under_mouse) {
  // Units, layer-1 effects and script objects by their y; a stable sort keeps equal places in
  // that order (and units in slot order).
  std::vector<DepthItem> order;
  for (int32_t s = 0; s < FIGHT_UNITS; ++s)
    if (fight_units[s].in_use && fight_units[s].visible) order.push_back({fight_units[s].y, DepthKind::Unit, s});
  for (int32_t e = 0; e < BATTLE_EFFECT_SLOTS; ++e)
    if (battle_effects[e].layer == BATTLE_LAYER_SORTED && battle_effects[e].media_id >= 0)
      order.push_back({battle_effects[e].y, DepthKind::Effect, e});
  for (size_t i = 0; i < battle_script_objects.size(); ++i)
    order.push_back({battle_script_objects[i].y, DepthKind::Script, static_cast<int32_t>(i)});
  std::stable_sort(order.begin(), order.end(), [](const DepthItem& a, const DepthItem& b) { return a.key < b.key; });
  battle_draw_effects_back(target);
  // Spectator names 0 and 1 are drawn before the sorted list and the others after it, so only the
  // first two can lie under units.
  for (int32_t s = 0; s < 2; ++s) spectator_name(s, target);
  for (const DepthItem& d : order) {
    switch (d.kind) {
      case DepthKind::Unit: battle_draw_unit(d.index, target, under_mouse); break;
      case DepthKind::Effect: battle_draw_effect(d.index, target); break;
      case DepthKind::Script: draw_script_object(battle_script_objects[static_cast<size_t>(d.index)], target); break;
    }
  }
  for (int32_t s = 2; s < SPECTATOR_SLOTS; ++s) spectator_name(s, target);
  battle_draw_effects_front(target);
}

void battle_draw_frame(BITMAP16* target) {
  // The camera keeps stepping even while minimised or without a target.
  if (battle_turn.camera_follow) battle_camera_step();
  if (front_minimised() || !target) return;
  // Read before the fill: the units drawn below rewrite the map, so afterwards the mouse's pixel
  // holds at most what was drawn before the unit asking.
  const uint16_t under_mouse = hit_map_read(frame_input.mouse_x, frame_input.mouse_y);
  hit_map_fill(HIT_GROUND);
  const BATTLE_VIEW& v = battle_view(battle_camera.view);
  // The background part of the view's size at the camera origin is scaled onto the 800 x 450
  // field.
  gfx16_blit_scaled(0, 0, 800, 450, target, battle_camera.origin_x, battle_camera.origin_y, v.width, v.height,
                    battle_graphics.background);
  darken_field(battle_darken_levels[0], target);
  battle_draw_depth_list(target, under_mouse);
  darken_field(battle_darken_levels[1], target);
  // Only hit values below FIGHT_UNITS name a unit.
  if (under_mouse < FIGHT_UNITS) battle_draw_unit_name(under_mouse, target);
  battle_draw_overlays(target);
  // The prompt shows while the mouse is over screen columns 0..799 and rows 0..387.
  if (battle_slot_in_use(battle_turn.player_slot) && frame_input.mouse_x >= 0 && frame_input.mouse_x <= 799 &&
      frame_input.mouse_y >= 0 && frame_input.mouse_y <= 387) {
    font_draw_text(frame_input.mouse_x, frame_input.mouse_y + 32,
                   battle_turn.player_turn ? "~O1 Player chose target~O0" : "~O3 Pet chose target~O0", 1, target);
  }
}

MODULE_RESET("battle draw", [] {
  // The box media is released before DrawState is replaced, and the darkening and the runner go
  // back to their defaults.
  mda_object_release(&g.box_handle);
  g = DrawState{};
  battle_darken_levels[0] = battle_darken_levels[1] = 0;
  for (int32_t& c : battle_darken_colour) c = kDarkenStep;
  battle_media_run = battle_media_run_default;
});
