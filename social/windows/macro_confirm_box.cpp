#include "social/windows/macro_confirm_box.h"

#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/sound/hud_sound.h"
#include "base/windows/message_box.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/primitives/gfx16_boxes.h"

namespace {
constexpr uint8_t kPress = 242, kPressAlt = 244, kClick = 245;
constexpr uint32_t kFlagsNormal = 2;
constexpr float kEmoteSpeed = 0.07f;
// From the box origin: the question's rectangle and the buttons' hit areas (inclusive).
constexpr int32_t kTextX = 27, kTextY = 27, kTextW = 242, kTextH = 64;
constexpr int32_t kButtonTop = 89, kButtonBottom = 109;
struct Button {
  int32_t left, right;
  const char* name;
};
constexpr Button kYes{54, 116, "Yes"}, kNo{175, 237, "No"};

bool inside(int32_t x, int32_t y, const Button& b) {
  return x >= b.left && x <= b.right && y >= kButtonTop && y <= kButtonBottom;
}

// The frame round the whole box, buttons included, and the question laid out in its rectangle:
// the renderer breaks the lines there and reads the colour and line codes. The box is solid: the
// scene's name labels showing through it read as part of the question or the answers.
void draw_box(const char* text) {
  gfx16_fill_rect(MACRO_CONFIRM_X, MACRO_CONFIRM_Y, MACRO_CONFIRM_WIDTH, MACRO_CONFIRM_HEIGHT,
                  pixel_ops.pack_rgb(0x000000), screen_back);
  message_box_frame(MACRO_CONFIRM_X, MACRO_CONFIRM_Y, MACRO_CONFIRM_WIDTH, MACRO_CONFIRM_HEIGHT, screen_back);
  if (!emote_text || !text || !text[0]) return;
  emote_text->emote_text_draw_line(MACRO_CONFIRM_X + kTextX, MACRO_CONFIRM_Y + kTextY, kTextW, kTextH, text);
  emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
}

// The buttons' frames: normal while the mouse is over the box, pressed on a press over a button.
void draw_buttons(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x > MACRO_CONFIRM_WIDTH || y > MACRO_CONFIRM_HEIGHT) return;
  const uint8_t e = frame_input.event_code;
  const bool pressed = e == kPress || e == kPressAlt;
  const bool left = inside(x, y, kYes), right = inside(x, y, kNo);
  mda_run_command(system_mda, pressed && left ? "MainCommand28" : "MainCommand27", MACRO_CONFIRM_X + 53,
                  MACRO_CONFIRM_Y + 88, screen_back, kFlagsNormal, 0, 0, 0);
  mda_run_command(system_mda, pressed && right ? "MainCommand30" : "MainCommand29", MACRO_CONFIRM_X + 174,
                  MACRO_CONFIRM_Y + 88, screen_back, kFlagsNormal, 0, 0, 0);
}

// The buttons' names in the middle of their areas, over their frames: the frames show only under
// the pointer, and the player has to know the answers before that.
void draw_names() {
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  for (const Button& b : {kYes, kNo}) {
    const int32_t width = font_draw_text(0, 0, b.name, 1, nullptr);
    font_draw_text(MACRO_CONFIRM_X + (b.left + b.right + 1 - width) / 2, MACRO_CONFIRM_Y + kButtonTop + 4, b.name, 1,
                   screen_back);
  }
}
}  // namespace

int32_t macro_confirm_box(const char* text) {
  const int32_t x = frame_input.mouse_x - MACRO_CONFIRM_X;
  const int32_t y = frame_input.mouse_y - MACRO_CONFIRM_Y;
  if (screen_back) {
    draw_box(text);
    draw_buttons(x, y);
    draw_names();
  }
  if (frame_input.event_code == kClick) {
    if (inside(x, y, kYes)) {
      hud_play_sound(HUD_SOUND_CLOSE);
      return 1;
    }
    if (inside(x, y, kNo)) {
      hud_play_sound(HUD_SOUND_CLOSE);
      return 0;
    }
  }
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  return -1;
}
