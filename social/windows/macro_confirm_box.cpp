#include "social/windows/macro_confirm_box.h"

#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/sound/hud_sound.h"
#include "base/windows/message_box.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"

namespace {
constexpr uint8_t kPress = 242, kPressAlt = 244, kClick = 245;
constexpr uint32_t kFlagsNormal = 2;

bool inside(int32_t x, int32_t y, int32_t left, int32_t right) {
  return x >= left && x <= right && y >= 89 && y <= 109;
}

// The buttons' frames: normal while the mouse is over the box, pressed on a press over a button.
void draw_buttons(int32_t x, int32_t y) {
  if (!screen_back || x < 0 || y < 0 || x > MACRO_CONFIRM_WIDTH || y > MACRO_CONFIRM_HEIGHT) return;
  const uint8_t e = frame_input.event_code;
  const bool pressed = e == kPress || e == kPressAlt;
  const bool left = inside(x, y, 54, 116), right = inside(x, y, 175, 237);
  mda_run_command(system_mda, pressed && left ? "MainCommand28" : "MainCommand27", MACRO_CONFIRM_X + 53,
                  MACRO_CONFIRM_Y + 88, screen_back, kFlagsNormal, 0, 0, 0);
  mda_run_command(system_mda, pressed && right ? "MainCommand30" : "MainCommand29", MACRO_CONFIRM_X + 174,
                  MACRO_CONFIRM_Y + 88, screen_back, kFlagsNormal, 0, 0, 0);
}
}  // namespace

int32_t macro_confirm_box(const char* text) {
  if (screen_back)
    message_box_draw(MACRO_CONFIRM_X, MACRO_CONFIRM_Y, MACRO_CONFIRM_WIDTH, text ? text : "", screen_back);
  const int32_t x = frame_input.mouse_x - MACRO_CONFIRM_X;
  const int32_t y = frame_input.mouse_y - MACRO_CONFIRM_Y;
  draw_buttons(x, y);
  if (frame_input.event_code == kClick) {
    if (inside(x, y, 54, 116)) {
      hud_play_sound(HUD_SOUND_CLOSE);
      return 1;
    }
    if (inside(x, y, 175, 237)) {
      hud_play_sound(HUD_SOUND_CLOSE);
      return 0;
    }
  }
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  return -1;
}
