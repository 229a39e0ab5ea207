/*
 * Draws over the battle field each frame, in a fixed order: float texts, banner, danger mark,
 * praise mark, then the step of the overlays' frame counters. Frames come from battle_graphics
 * media through the mda table; a missing entry or an invalid frame draws nothing. Times are
 * wrapping millisecond counts compared by signed difference. The banner runs through three phases,
 * and the danger and praise levels rise and fall one step at a time. The module reset clears the
 * banner and the step timers.
 */
#include "world/battle/battle_overlays.h"

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "graphics/primitives/gfx16.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

BATTLE_BANNER battle_banner;

namespace {

constexpr int32_t kDigitStep = 60;
constexpr int32_t kDigitsCentre = 420;
constexpr int32_t kBigNumberY = 100;
constexpr int32_t kDownMarkerFrame = 15;

const Img256Frame* media_frame(int32_t media, int32_t frame) {
  if (media < 0 || media >= BATTLE_MEDIA_COUNT) return nullptr;
  const int32_t entry = mda_find_by_id(battle_graphics.media[media]);
  if (entry < 0) return nullptr;
  const Img256Frame* f = mda_frame_image(entry, frame);
  return f && f->valid() ? f : nullptr;
}

}  // namespace

int32_t text_length_without_codes(const char* text) {
  if (!text) return 0;
  int32_t n = 0;
  for (size_t i = 0; text[i] != '\0';) {
    if (text[i] == '~') {
      // Checking i + 1 before i + 2 keeps the read inside the string.
      if (text[i + 1] == '\0' || text[i + 2] == '\0') break;
      i += 3;
      continue;
    }
    // A double-byte character counts 2; its trail byte may look like a "~".
    const bool pair = static_cast<uint8_t>(text[i]) >= 0x81 && static_cast<uint8_t>(text[i]) <= 0xFE &&
                      text[i + 1] != '\0';
    n += pair ? 2 : 1;
    i += pair ? 2 : 1;
  }
  return n;
}

void battle_draw_item_frame_at(int32_t frame, int32_t x, int32_t y, BITMAP16* target) {
  const Img256Frame* f = media_frame(BATTLE_MEDIA_ITEM, frame);
  if (f && target) img256_draw(x, y, f, target);
}

void battle_draw_item_frame(int32_t x, int32_t y, BITMAP16* target) {
  battle_draw_item_frame_at(kDownMarkerFrame, x, y, target);
}

void battle_draw_digits(const char* text, int32_t y, BITMAP16* target) {
  if (!text) return;
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  // The digits are centred on 420. For "123", x starts at 420 - 90 = 330, and the digits land at
  // 330, 390 and 450. A character that is not a digit keeps its place but draws nothing.
  int32_t x = kDigitsCentre - length * (kDigitStep / 2);
  for (int32_t i = 0; i < length; ++i, x += kDigitStep) {
    if (text[i] >= '0' && text[i] <= '9') battle_draw_item_frame_at(text[i] - '0', x, y, target);
  }
}

void battle_draw_big_number(const char* text, BITMAP16* target) { battle_draw_digits(text, kBigNumberY, target); }

void battle_banner_reset() { battle_banner = BATTLE_BANNER{}; }

void battle_banner_slide_out() {
  if (battle_banner.active) battle_banner.phase = 2;
}

namespace {

constexpr uint32_t kStepMs = 40;
constexpr int32_t kRise = 3;
constexpr int32_t kBannerHold = 8, kBannerOut = -32, kBannerStep = 2;
constexpr int32_t kDangerTop = 5, kPraiseTop = 20;

struct OverlayTimers {
  uint32_t praise = 0;
  uint32_t extra = 0;
};
OverlayTimers g_timers;

// A signed difference copes with wrap: now 5 against at 0xFFFFFFFE gives 7, so the time is
// reached.
bool reached(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }

// One character of a float text; the width it takes (0 for a character that is skipped).
int32_t draw_float_char(char ch, uint32_t font, int32_t x, int32_t y, BITMAP16* target) {
  const Img256Frame* f = nullptr;
  bool additive = false;
  if (ch >= '0' && ch <= '9') {
    f = media_frame(font == 1 ? BATTLE_MEDIA_NUMBER1 : BATTLE_MEDIA_NUMBER0, ch - '0');
  } else if (ch == 'F' || ch == 'f') {
    f = media_frame(BATTLE_MEDIA_MISS, 0);
  } else if (ch == 'M' || ch == 'm') {
    f = media_frame(BATTLE_MEDIA_MISS, 1);
  } else if (ch == 'H' || ch == 'h') {
    f = media_frame(BATTLE_MEDIA_HIT, 0);
    additive = true;
  } else if (ch == 'R' || ch == 'r') {
    f = media_frame(BATTLE_MEDIA_ITEM, 14);
  }
  if (!f) return 0;
  if (target) {
    if (additive) img256_draw_additive(x, y, f, target);
    else img256_draw(x, y, f, target);
  }
  return f->width();
}

void draw_float_texts(uint32_t now, BITMAP16* target) {
  for (BATTLE_FLOAT_TEXT& t : battle_float_texts) {
    if (!t.in_use) continue;
    // An expired text is freed here, the first time it is drawn after its end time.
    if (reached(now, t.end_time)) {
      t.in_use = 0;
      continue;
    }
    int32_t x = battle_camera_screen_x(t.x);
    const int32_t y = battle_camera_screen_y(t.y);
    for (const char* c = t.text; *c; ++c) x += draw_float_char(*c, t.font, x, y, target);
    // Rising texts move 3 field units up per drawn frame, except those that start with H.
    if (t.rises && t.text[0] != 'H' && t.text[0] != 'h') t.y -= kRise;
  }
}

void step_banner(uint32_t now, BITMAP16* target) {
  BATTLE_BANNER& b = battle_banner;
  if (!b.active) return;
  // Offsets change per frame, not per millisecond. From -32, phase 0 takes 20 frames to reach 8.
  // Phase 1 holds until hold_until. Phase 2 falls back and resets once the offset is below -32.
  if (b.phase == 0) {
    b.offset += kBannerStep;
    if (b.offset >= kBannerHold) {
      b.offset = kBannerHold;
      b.phase = 1;
      b.hold_until = now + b.hold_ms;
    }
  } else if (b.phase == 1) {
    if (reached(now, b.hold_until)) b.phase = 2;
  } else {
    b.offset -= kBannerStep;
    if (b.offset < kBannerOut) {
      battle_banner_reset();
      return;
    }
  }
  if (!target) return;
  gfx16_fill_rect_blend(0, b.offset, 800, 32, 0, target, 128);
  // The text is centred on 400 at 8 px per counted byte.
  font_draw_text(400 - 4 * text_length_without_codes(b.text), b.offset + 8, b.text, 1, target);
}

void step_danger(BITMAP16* target) {
  int32_t count = 0, low = 0;
  for (const FIGHT_UNIT& u : fight_units) {
    if (!u.in_use) continue;
    ++count;
    // In 64 bits: 5 x HP overflows 32 bits for large maxima.
    if (u.hp < 1 || int64_t{u.hp} * 5 < int64_t{u.hp_max}) ++low;
  }
  BATTLE_TURN& t = battle_turn;
  // The flag is set when more than half of the units are low: 4 of 7 gives 8 > 7.
  t.danger_flag = low * 2 > count ? 1 : 0;
  if (t.danger_flag && t.danger_level < kDangerTop) ++t.danger_level;
  if (!t.danger_flag && t.danger_level > 0) --t.danger_level;
  // Levels 1 to 5 place the mark at x 66 to 330 on y 120.
  if (t.danger_level >= 1) battle_draw_item_frame_at(11, t.danger_level * 66, 120, target);
}

void step_praise(uint32_t now, BITMAP16* target) {
  BATTLE_TURN& t = battle_turn;
  // Praise steps once per 40 ms. With the flag set, the level climbs to 21, then the flag clears
  // and the level falls back to 0.
  if (static_cast<int32_t>(now - g_timers.praise) >= static_cast<int32_t>(kStepMs)) {
    g_timers.praise = now;
    if (t.praise_flag) {
      ++t.praise_level;
      if (t.praise_level > kPraiseTop) t.praise_flag = 0;
    } else if (t.praise_level > 0) {
      --t.praise_level;
    }
  }
  if (t.praise_level >= 1) {
    // Levels 1 to 5 give x = 16 to 280. From level 6 on, x stays at 280.
    const int32_t x = t.praise_level >= 6 ? 280 : t.praise_level * 66 - 50;
    battle_draw_item_frame_at(10, x, 220, target);
  }
}

void step_extra_handles(uint32_t now) {
  if (static_cast<int32_t>(now - g_timers.extra) < static_cast<int32_t>(kStepMs)) return;
  g_timers.extra = now;
  BATTLE_GRAPHICS& g = battle_graphics;
  for (int32_t i = 0; i < BATTLE_OVERLAYS; ++i) {
    const int32_t entry = mda_find_by_id(g.overlays[i]);
    if (entry < 0) continue;
    const int32_t frames = mda_table.entries[entry].frame_count;
    // Each overlay frame wraps at its count: with 4 frames, 3 becomes 0. An entry with no frames
    // stays at 0.
    g.overlay_frames[i] = frames > 0 ? (g.overlay_frames[i] + 1) % frames : 0;
  }
}

}  // namespace

void battle_banner_show(const char* text, uint32_t hold_ms) {
  // Resetting first makes every banner slide in from -32. The text is cut to 127 bytes.
  battle_banner_reset();
  battle_banner.active = 1;
  battle_banner.hold_ms = hold_ms;
  std::snprintf(battle_banner.text, sizeof battle_banner.text, "%s", text ? text : "");
}

void battle_draw_overlays(BITMAP16* target) {
  const uint32_t now = frame_input.frame_time;
  draw_float_texts(now, target);
  step_banner(now, target);
  step_danger(target);
  step_praise(now, target);
  step_extra_handles(now);
}

MODULE_RESET("battle overlays", [] {
  battle_banner_reset();
  g_timers = OverlayTimers{};
});
