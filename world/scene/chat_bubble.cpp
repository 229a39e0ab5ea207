#include "world/scene/chat_bubble.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/common/text_field.h"
#include "core/settings/settings.h"
#include "engine/emote/emote_text.h"
#include "graphics/mda/mda.h"
#include "plat/platform.h"
#include "plat/tier0.h"
#include "plat/types.h"
#include "world/battle/fight_units.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/scene_chars.h"
#include "world/world_probes.h"

namespace {

constexpr int32_t kBattleBubbleTopLimit = 420;  // keeps a unit's bubble off the battle panel
constexpr int32_t kBattleFixedX = 476, kBattleFixedBottom = 495;

// The look frame last drawn from the media handle, or null when there is none yet.
const Img256Frame* drawn_frame(int32_t look_handle) {
  if (look_handle < 0) return nullptr;
  const int32_t entry = mda_find_by_id(look_handle);
  return entry >= 0 ? mda_last_drawn_frame(entry) : nullptr;
}

// The scene character's index when it has a drawn look, else -1.
int32_t drawn_scene_char(uint32_t char_id) {
  const int32_t c = scene_find_char(char_id);
  return c >= 0 && drawn_frame(scene_chars[c].look_handle) ? c : -1;
}

// The text measured in the bubble box: its width and height.
void measure(const char* text, int32_t* w, int32_t* h) {
  plat::Rect box{0, 0, CHAT_BUBBLE_MEASURE_W, CHAT_BUBBLE_MEASURE_H};
  emote_text->emote_text_layout(text, &box, 0, nullptr, 0);
  *w = box.right - box.left;
  *h = box.bottom - box.top;
}

CHAT_BUBBLE& take_bubble(const char* text) {
  CHAT_BUBBLE& b = chat_bubbles[speech_bubble_find_free_slot()];
  text_field_set(b.text, text);
  b.expiry = plat::tier0::msTime() + CHAT_BUBBLE_SHOW_MS;
  b.in_use = 1;
  b.speaker_id = 0;
  b.speaker_x = b.speaker_y = 0;
  return b;
}

void place(CHAT_BUBBLE& b, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  b.x0 = x0;
  b.y0 = y0;
  b.x1 = x0 + w + 8;
  b.y1 = y0 + h + 12;
}

}  // namespace

void chat_bubble_show(uint32_t char_id, const char* text) {
  if (world_probes.chat_bubble_show) world_probes.chat_bubble_show(char_id, text);
  if (!text || settings.bubbles == 0 || settings.chat_channels[0] == 0 || !emote_text) return;
  // The speaker first: one that cannot carry a bubble must not leave a record in use.
  int32_t w = 0, h = 0;
  if (in_battle_flag != 0) {
    const int32_t u = battle_find_unit(char_id);
    if (u >= 0) {
      // A unit not drawn yet has no place to speak from; it is no scene character in battle.
      const Img256Frame* unit_frame = drawn_frame(fight_units[u].look_handle);
      if (!unit_frame) return;
      const FIGHT_UNIT& unit = fight_units[u];
      CHAT_BUBBLE& b = take_bubble(text);
      measure(b.text, &w, &h);
      place(b, unit.x - w / 2 - 4, std::min(unit.y - unit_frame->hot_y() - h - 24, kBattleBubbleTopLimit), w, h);
      return;
    }
    const int32_t c = drawn_scene_char(char_id);
    if (c < 0) return;
    // The speaker's name before the text, the whole cut as one text.
    char said[CHAT_BUBBLE_TEXT_SIZE];
    text_field_set(said, text);
    const std::string named = "#c00ffff" + std::string(text_field_view(scene_chars[c].name)) + "#N:" + said;
    CHAT_BUBBLE& b = take_bubble(named.c_str());
    measure(b.text, &w, &h);
    place(b, kBattleFixedX - w / 2, kBattleFixedBottom - h, w, h);
    return;
  }

  const int32_t c = drawn_scene_char(char_id);
  if (c < 0) return;
  const SCENE_CHAR& speaker = scene_chars[c];
  const Img256Frame* frame = drawn_frame(speaker.look_handle);
  CHAT_BUBBLE& b = take_bubble(text);
  measure(b.text, &w, &h);
  place(b, speaker.x - w / 2 - 4, speaker.y - frame->hot_y() - h - 24, w, h);
  b.speaker_id = char_id;
  b.speaker_x = speaker.x;
  b.speaker_y = speaker.y;
  if (plat::installed()) {
    char line[32];
    std::snprintf(line, sizeof line, "bubble show %u", char_id);
    plat::get().debugOut(line);
  }
}
