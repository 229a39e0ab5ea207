// The name lines of a scene character: title, name in its class colour (NPCs starred, above the
// head) and the rank line.
#include <cstdio>
#include <cstring>

#include "base/state/player_state.h"
#include "graphics/img256/img256.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_draw_parts.h"
#include "world/scene/scene_ranks.h"

namespace {

constexpr int32_t kTitleDrop = 20, kLineHeight = 16, kStarShift = 11;
constexpr uint8_t kRankStatusLimit = 64;

// The NPC's name height: the look's first frame height, taken once. False when the look is gone.
bool npc_name_height(int32_t index, int32_t* height) {
  SCENE_CHAR& c = scene_chars[index];
  // A positive name_height is the cached value; otherwise the first frame's height is read once
  // and stored in the character.
  if (c.name_height > 0) {
    *height = c.name_height;
    return true;
  }
  const Img256Frame* first = scene_look_first_frame(c.look_handle);
  if (!first) return false;
  c.name_height = first->height();
  *height = c.name_height;
  return true;
}

}  // namespace

void scene_draw_char_label(int32_t index, BITMAP16* target) {
  if (index < 0 || index >= scene_chars.count) return;
  const SCENE_CHAR& c = scene_chars[index];
  int32_t sx = 0, sy = 0;
  if (!scene_char_on_screen(c, &sx, &sy)) return;
  // Other players and pets get labels only when the display mode allows it.
  if (scene_char_is_other(index) && !scene_display_labels_others()) return;
  const bool hovered = scene_char_is_hovered(index);
  // Hovering replaces every line's colour with the highlight colour.
  auto colour = [hovered](int32_t own) { return hovered ? SCENE_COLOUR_HIGHLIGHT : own; };
  if (c.kind == SCENE_KIND_NPC) {
    int32_t height = 0;
    if (!npc_name_height(index, &height)) {
      scene_look_error_once();
      return;
    }
    char line[SCENE_CHAR_NAME_SIZE + 8];
    // The name is framed by the same two-byte mark on each side; snprintf truncates an overlong
    // name to fit the buffer.
    std::snprintf(line, sizeof line, "\xA1\xEF%s\xA1\xEF", scene_chars[index].name);
    const int32_t width = static_cast<int32_t>(std::strlen(line)) * SCENE_LABEL_BYTE_WIDTH;
    // The NPC line goes one line height above the look's top, which is why it needs the frame
    // height.
    scene_text_shadowed(sx - width / 2 - kStarShift, sy - height - kLineHeight, line, colour(0), target);
    return;
  }
  if (c.kind != SCENE_KIND_PLAYER && c.kind != SCENE_KIND_PET) return;
  int32_t name_y = sy + kTitleDrop;
  if (c.title[0]) {
    const int32_t own = c.kind == SCENE_KIND_PET ? SCENE_COLOUR_PET_TITLE : SCENE_COLOUR_PLAYER_TITLE;
    scene_text_centred(sx, sy + kTitleDrop, c.title, colour(own), target);
    // A title pushes the name one line down.
    name_y += kLineHeight;
  }
  scene_text_centred(sx, name_y, c.name, colour(scene_class_colour(c.class_byte)), target);
  if (c.kind == SCENE_KIND_PLAYER && c.status < kRankStatusLimit) {
    // The player's own rank comes from player_state; its low five bits pick the name (0..31) and
    // its top three bits the colour.
    const uint8_t rank = index == scene_player_slot() ? player_state.status : c.rank;
    scene_text_centred(sx, name_y + kLineHeight, scene_rank_names[rank & 31], colour(scene_rank_colour(rank)), target);
  }
}
