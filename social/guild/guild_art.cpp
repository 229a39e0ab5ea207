/*
 * Shared drawing steps of the guild windows. Interface-media commands and texts are drawn onto the
 * back buffer, sounds go to the HUD, and queued emote texts are flushed at the pointer. List
 * paging is plain arithmetic on the scroll position. Each drawing step does nothing while there is
 * no back buffer.
 */
#include "social/guild/guild_art.h"

#include <algorithm>
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/sound/hud_sound.h"
#include "base/windows/system_colours.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"

namespace {
constexpr uint32_t kFlagsNormal = 2;
constexpr int kSecondColour = 1;
constexpr float kEmoteSpeed = 0.07f;
}  // namespace

void guild_draw_command(int32_t n, int32_t x, int32_t y) {
  if (!screen_back) return;
  char name[24];
  // 24 bytes hold the prefix, any int32 with its sign, and the NUL.
  std::snprintf(name, sizeof name, "MainCommand%d", n);
  mda_run_command(system_mda, name, x, y, screen_back, kFlagsNormal, 0, 0, 0);
}

void guild_draw_text(int32_t x, int32_t y, const char* text, bool second) {
  if (!screen_back || !text || text[0] == '\0') return;
  // Colour 0 of the font table is switched for this text only and set back to system colour 0
  // afterwards.
  if (second) font_set_table_color(0, system_colours[kSecondColour]);
  font_draw_text(x, y, text, 1, screen_back);
  if (second) font_set_table_color(0, system_colours[0]);
}

void guild_sound(const char* name) { hud_play_sound(name); }

void guild_flush_text() {
  if (emote_text && screen_back) {
    emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
  }
}

int32_t guild_page(int32_t scroll, int32_t step, int32_t count) {
  // The sum is 64-bit so a large step cannot overflow. For example, scroll 8, step 10 and count 12
  // give 18, clamped to 11; a count of 0 clamps to -1 and then to 0.
  const int64_t moved = int64_t{scroll} + step;
  return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(moved, int64_t{count} - 1)));
}

int32_t guild_scroll_page(int32_t scroll, bool up, int32_t rows, int32_t count) {
  guild_sound(GUILD_SOUND_SCROLL);
  return guild_page(scroll, up ? -rows : rows, count);
}

int32_t guild_row_index(int32_t scroll, int32_t visible_row, int32_t count) {
  const int64_t i = int64_t{scroll} + visible_row;
  // Scroll 5, visible row 3 and count 8 give 8, which is past the end, so the result is -1.
  return i >= 0 && i < count ? static_cast<int32_t>(i) : -1;
}
