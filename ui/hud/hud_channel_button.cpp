/*
 * Draws the chat channel button and tests whether a point lies on it. Channel 9 is drawn as a
 * fixed command of the channel file. Any other channel of 0 or more draws the file's frame
 * numbered by the channel. A null target, a negative channel or a file with no entry draws
 * nothing.
 */
#include "ui/hud/hud_channel_button.h"

#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "world/hud/hud_media.h"

namespace {
constexpr int32_t kGmChannel = 9;
constexpr int32_t kGmCommand = 3;
}  // namespace

void hud_channel_button_draw(int32_t channel, BITMAP16* target) {
  if (channel == kGmChannel) {
    hud_draw_command(HUD_CHANNEL_FILE, kGmCommand, HUD_CHANNEL_BUTTON_LEFT, HUD_CHANNEL_BUTTON_TOP, target);
    return;
  }
  if (!target || channel < 0) return;
  const int32_t entry = mda_find_by_id(hud_media_handle(HUD_CHANNEL_FILE));
  if (entry < 0) return;
  img256_draw(HUD_CHANNEL_BUTTON_LEFT, HUD_CHANNEL_BUTTON_TOP, mda_frame_image(entry, channel), target);
}

bool hud_channel_button_at(int32_t x, int32_t y) {
  return x >= HUD_CHANNEL_BUTTON_LEFT && x < HUD_CHANNEL_BUTTON_RIGHT && y >= HUD_CHANNEL_BUTTON_TOP &&
         y < HUD_CHANNEL_BUTTON_BOTTOM;
}
