// One scene character: its body in the blit mode of its state, the frame advance, and the signs
// around it (pet badge, status icons, the stall's sign board, the title).
#include <algorithm>
#include <cstring>

#include "base/game/system_media.h"
#include "base/state/debug_flags.h"
#include "base/state/player_state.h"
#include "base/windows/hit_map.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/sprite_state.h"
#include "graphics/mda/mda.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "plat/tier0.h"
#include "world/map/map_cells.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_draw_parts.h"

namespace {

constexpr const char* kStatusIcons = "system\\estate.mda";
constexpr const char* kRestoredEffect = "ani\\skl001.mda";
constexpr const char* kPetBadge = "system\\glow.mda";
constexpr int32_t kSignBoardCommand = 11;
// Byte offsets into the player record: HP max at 20, HP at 24.
constexpr size_t kPlayerHpMax = 20, kPlayerHp = 24;

// The look command a character shows, -1 for none.
int32_t body_command(const SCENE_CHAR& c) {
  // Examples: an NPC facing 6 in posture 1 gives 6 % 4 + 4 = 6. A player with a look below 100,
  // facing 5 in posture 2, gives 5 + 16 = 21. Players with a look of 100 or more use the
  // four-direction layout, with posture capped at 2. A negative direction or posture gives -1.
  const int32_t dir = c.direction, posture = c.posture;
  if (dir < 0 || posture < 0) return -1;
  if (c.kind == SCENE_KIND_NPC || c.kind == SCENE_KIND_PET) return dir % 4 + posture * 4;
  if (c.kind != SCENE_KIND_PLAYER) return -1;
  if (c.look >= 100) return dir % 4 + std::min(posture, 2) * 4;
  int32_t command = dir + posture * 8;
  // A class byte above 0 moves commands 0–3 and 24–27 four on: facing 2 in posture 0 gives 6
  // instead of 2.
  if (c.class_byte > 0 && ((command >= 24 && command <= 27) || command < 4)) command += 4;
  return command;
}

int32_t run_named(int32_t handle, int32_t n, int32_t x, int32_t y, BITMAP16* target, uint32_t flags) {
  // Always step 0 and no palette; the flags passed in decide whether the media advances.
  return scene_media_run(handle, scene_command_name(n), x, y, target, flags, 0, nullptr);
}

bool player_low_health() {
  // A signed compare with integer division. With a max of 23 the fifth is 4, so HP 3 counts as low
  // and HP 4 does not.
  return static_cast<int32_t>(player_record_u32(kPlayerHp)) < static_cast<int32_t>(player_record_u32(kPlayerHpMax)) / 5;
}

// Tint bits of the status word; the last one set chooses the palette.
void add_tints(uint32_t status, uint32_t* flags, const uint8_t** palette) {
  // TINT_2 is tested second, so with both bits set the blue table is used; the flag bit is the
  // same either way.
  if (status & SCENE_FLAG_TINT_1) {
    *flags |= SCENE_BLIT_TINT;
    *palette = scene_palette_table(SCENE_PALETTE_TINT_A);
  }
  if (status & SCENE_FLAG_TINT_2) {
    *flags |= SCENE_BLIT_TINT;
    *palette = scene_palette_table(SCENE_PALETTE_TINT_B);
  }
}

// The status signs of a player character; bits whose one-shot command ended are cleared in the
// character's own word (found again by id: a command may run frames).
void draw_status_signs(const SCENE_CHAR& c, int32_t sx, int32_t sy, int32_t look_height, BITMAP16* target) {
  const int32_t icons = system_media_handle(kStatusIcons);
  constexpr uint32_t kAnimated = MDA_ADVANCE | MDA_LOOP;
  if (c.icon != -1) run_named(icons, c.icon, sx, sy - look_height + 120, target, kAnimated);
  if (c.flags & SCENE_FLAG_PARTY_LEADER) run_named(icons, 1, sx, sy - look_height - 16, target, kAnimated);
  if (c.flags & SCENE_FLAG_IN_BATTLE) run_named(icons, 2, sx, sy - look_height - 16, target, kAnimated);
  uint32_t ended = 0;
  // A return of 3 from the one-shot command marks it ended; only then is its bit cleared.
  if ((c.flags & SCENE_FLAG_LEVEL_UP) && run_named(icons, 0, sx, sy, target, MDA_ADVANCE) == 3)
    ended |= SCENE_FLAG_LEVEL_UP;
  if ((c.flags & SCENE_FLAG_RESTORED) &&
      run_named(system_media_handle(kRestoredEffect), 0, sx, sy, target, MDA_ADVANCE) == 3)
    ended |= SCENE_FLAG_RESTORED;
  if (ended) {
    // Cleared in the live entry: c is the caller's copy, so writing it would be lost.
    const int32_t again = scene_find_char(c.id);
    if (again >= 0) scene_chars[again].flags &= ~ended;
  }
  if (c.flags & SCENE_FLAG_STALL) {
    run_named(icons, kSignBoardCommand, sx - 81, sy - 160, target, kAnimated);
    char board[SCENE_CHAR_NICKNAME_SIZE];
    // Copied and cut so that a nickname filling all 16 bytes still ends in a NUL.
    std::memcpy(board, c.nickname, sizeof board);
    board[sizeof board - 1] = '\0';
    scene_text_centred(sx, sy - 160 + 8, board, 0, target);
  }
}

}  // namespace

void scene_draw_char(int32_t index, BITMAP16* target) {
  if (index < 0 || index >= scene_chars.count) return;
  const SCENE_CHAR c = scene_chars[index];  // a copy: commands may run frames that move the table
  int32_t sx = 0, sy = 0;
  // A character off screen or without a loaded look skips everything, including the frame advance
  // and its signs.
  if (!scene_char_on_screen(c, &sx, &sy) || c.look_handle < 0) return;
  const int32_t entry = mda_find_by_id(c.look_handle);
  if (entry < 0) {
    scene_look_error_once();
    return;
  }
  // Matches scene_advance_frame: NPCs and pets use the direction mod 4.
  const int32_t track = c.kind == SCENE_KIND_PLAYER ? c.direction : c.direction % 4;
  const int32_t command = body_command(c);
  // A bad command or track skips only the body; the frame advance and the signs still run.
  const bool drawable = command >= 0 && command < mda_table.entries[entry].command_count && track >= 0 &&
                        track < SCENE_TRACKS;
  const bool is_player = index == scene_player_slot();
  const bool other = scene_char_is_other(index);
  const Img256Frame* first = scene_look_first_frame(c.look_handle);
  const int32_t look_height = first ? first->height() : 0;

  uint32_t flags = SCENE_BLIT_PLAIN;
  const uint8_t* palette = nullptr;
  // Clamped to 1 so that a map with a zero cell size does not divide by zero.
  const int32_t cw = std::max(map_record.display.cell_width, 1), ch = std::max(map_record.display.cell_height, 1);
  // Hover wins over shade. Shade applies when map_cell_test_1000 returns 0 for the cell under the
  // character: with 32-pixel cells, x 100 and y 70 test cell (3, 2).
  if (scene_char_is_hovered(index)) {
    flags = SCENE_BLIT_HOVERED;
    palette = scene_palette_table(SCENE_PALETTE_HIGHLIGHT);
  } else if (map_cell_test_1000(c.x / cw, c.y / ch) == 0) {
    flags = SCENE_BLIT_SHADED;
    palette = scene_palette_table(SCENE_PALETTE_SHADE);
  }
  bool draw = false;
  // NPCs depend on hide_npcs alone and get no tints. The player is always drawn, with low-health
  // and tint bits. Other players and pets are drawn only when the mode shows them.
  if (c.kind == SCENE_KIND_NPC) {
    draw = !scene_display.hide_npcs;
  } else if (is_player) {
    if (player_low_health()) flags |= SCENE_BLIT_LOW_HEALTH;
    add_tints(c.flags, &flags, &palette);
    draw = true;
  } else if (scene_display_shows_others()) {
    add_tints(c.flags, &flags, &palette);
    draw = true;
  }
  if (draw && drawable) {
    if (first) {
      const int32_t left = c.x - first->hot_x(), top = c.y - first->hot_y();
      // Mask testing is on only when the body's box touches no map image.
      sprite_draw_state.mask_test = map_images_hit(left, top, first->width(), first->height()) == 0;
    }
    sprite_draw_state.mask_see_through = is_player;
    // While the body is drawn, its pixels write this index into the hit map; the write is switched
    // off again right after.
    hit_map_write_on(static_cast<uint16_t>(index));
    scene_media_run(c.look_handle, scene_command_name(command), sx, sy, target, flags,
                    static_cast<int32_t>(c.tracks[track].step), palette);
    hit_map_write_off();
    // Reset so that later draws do not inherit this body's mask test.
    sprite_draw_state.mask_test = 0;
  }
  // Found again by id, because the command may have run frames; everything after this works on the
  // live entry, or stops if the character is gone.
  index = scene_char_refind(index, c.id);
  if (index < 0) return;
  // Only postures 0 and 1 animate; postures 2 and 3 hold their step.
  if ((c.posture == 0 || c.posture == 1) && track >= 0 && track < SCENE_TRACKS) {
    SCENE_CHAR& live = scene_chars[index];
    const uint32_t now = plat::tier0::msTime();
    // Advances at most once per 40 ms, with the same wrap-safe signed compare.
    if (static_cast<int32_t>(now - live.frame_time) >= 0) {
      live.frame_time = now + SCENE_FRAME_MS;
      scene_advance_frame(index, live.direction);
    }
  }
  if (debug_flags[DEBUG_FLAG_MODE] && target) gfx16_fill_rect(sx, sy, 2, 2, scene_colour(SCENE_COLOUR_DEBUG_A), target);
  // A character that scene_char_is_other marks stops here when the mode hides the labels of
  // others; NPCs and the player go on.
  if (other && !scene_display_labels_others()) return;
  if (c.kind == SCENE_KIND_PET && c.icon == 1 && scene_display.mode == SCENE_DISPLAY_ALL) {
    const uint32_t badge = scene_hover_blink_due() ? SCENE_BLIT_BADGE_BLINK : SCENE_BLIT_BADGE;
    run_named(system_media_handle(kPetBadge), 0, sx, sy, target, badge);
  }
  if (c.kind == SCENE_KIND_PLAYER) draw_status_signs(c, sx, sy, look_height, target);
  // Titles are drawn only for players and pets with a non-empty title; the hover colour wins over
  // the kind's colour.
  if ((c.kind == SCENE_KIND_PLAYER || c.kind == SCENE_KIND_PET) && c.title[0]) {
    const int32_t colour = scene_char_is_hovered(index) ? SCENE_COLOUR_HIGHLIGHT
                           : c.kind == SCENE_KIND_PET   ? SCENE_COLOUR_PET_TITLE
                                                        : SCENE_COLOUR_PLAYER_TITLE;
    scene_text_centred(sx, sy + 20, c.title, colour, target);
  }
}
