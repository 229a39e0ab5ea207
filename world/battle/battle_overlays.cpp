#include "world/battle/battle_overlays.h"

#include <cstring>

#include "client/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "world/battle/battle_graphics.h"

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

void battle_draw_overlays(BITMAP16* target) { (void)target; }

static const ModuleReset k_reset("battle overlays", [] { battle_banner_reset(); });
