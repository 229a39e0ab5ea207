/*
 * Shared helpers for the scene's drawing code: colour lookups in the system colour table, screen
 * culling against the view origin, character kind and hover tests, command-name text, re-finding a
 * character, a media entry's first frame, and label text with a one-pixel shadow.
 */
#include "world/scene/scene_draw_parts.h"

#include <cstdio>
#include <cstring>

#include "base/windows/system_colours.h"
#include "engine/winfont/winfont.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_draw.h"

// Indexes outside the table give 0 rather than reading past it.
uint16_t scene_colour(int32_t index) { return index >= 0 && index < SYSTEM_COLOURS ? system_colours[index] : 0; }

int32_t scene_class_colour(int32_t class_byte) {
  switch (class_byte) {
    case 1: return 10;
    case 2: return 11;
    case 3: return 12;
    default: return 0;
  }
}

int32_t scene_rank_colour(uint8_t rank) {
  static constexpr int32_t kRankColours[8] = {0, 13, 16, 5, 14, 12, 6, 2};
  // rank >> 5 is 0..7 for any byte, so the lookup stays in bounds; for example rank 0x65 gives 3
  // and so colour 5.
  return kRankColours[rank >> 5];
}

bool scene_char_on_screen(const SCENE_CHAR& c, int32_t* sx, int32_t* sy) {
  *sx = c.x - scene_view_origin.x;
  *sy = c.y - scene_view_origin.y;
  // The box is the 800 x 600 view widened by SCENE_CULL_MARGIN on every side; the screen position
  // is written even when the result is false.
  return *sx >= -SCENE_CULL_MARGIN && *sx <= 800 + SCENE_CULL_MARGIN && *sy >= -SCENE_CULL_MARGIN &&
         *sy <= 600 + SCENE_CULL_MARGIN;
}

bool scene_char_is_other(int32_t index) {
  const SCENE_CHAR& c = scene_chars[index];
  if (c.kind == SCENE_KIND_PET) return true;
  return c.kind == SCENE_KIND_PLAYER && index != scene_player_slot();
}

bool scene_char_is_hovered(int32_t index) {
  return index == scene_hover_index && scene_chars[index].kind != SCENE_KIND_PET;
}

const char* scene_command_name(int32_t n) {
  static constexpr int32_t kNamed = 64;
  static const auto names = [] {
    struct Names {
      char text[kNamed][16];
    } t{};
    for (int32_t i = 0; i < kNamed; ++i) std::snprintf(t.text[i], sizeof t.text[i], "MainCommand%d", i);
    return t;
  }();
  // Numbers outside 0..63 share one static buffer, so the returned text is overwritten by the next
  // such call.
  if (n >= 0 && n < kNamed) return names.text[n];
  static char other[24];
  std::snprintf(other, sizeof other, "MainCommand%d", n);
  return other;
}

int32_t scene_char_refind(int32_t index, uint32_t id) {
  if (index >= 0 && index < scene_chars.count && scene_chars[index].id == id) return index;
  return scene_find_char(id);
}

const Img256Frame* scene_look_first_frame(int32_t handle) {
  const int32_t entry = mda_find_by_id(handle);
  if (entry < 0 || mda_table.entries[entry].frame_count <= 0) return nullptr;
  return mda_frame_image(entry, 0);
}

void scene_text_shadowed(int32_t x, int32_t y, const char* text, int32_t colour, BITMAP16* target) {
  if (!target) return;
  const uint16_t kept = font_get_color();
  font_set_color(scene_colour(SCENE_COLOUR_SHADOW));
  font_draw_text(x + 1, y + 1, text, 1, target);
  font_set_color(scene_colour(colour));
  font_draw_text(x, y, text, 1, target);
  // Restoring the saved colour leaves the caller's font colour unchanged.
  font_set_color(kept);
}

void scene_text_centred(int32_t x, int32_t y, const char* text, int32_t colour, BITMAP16* target) {
  const int32_t width = static_cast<int32_t>(std::strlen(text)) * SCENE_LABEL_BYTE_WIDTH;
  // Example: "Bob" is 3 bytes, so 18 pixels wide, and it starts 9 pixels left of x.
  scene_text_shadowed(x - width / 2, y, text, colour, target);
}
