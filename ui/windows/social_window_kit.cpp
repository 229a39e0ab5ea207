/*
 * Helpers the chat and friend windows share: a rectangle from the background art, edit boxes
 * placed relative to a window, and an input step that gives the first button under the mouse its
 * look or starts a drag when no button is hit.
 */
#include "ui/windows/social_window_kit.h"

#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "graphics/bitmap/screen_buffers.h"
#include "ui/windows/char/char_window_art.h"

namespace {
constexpr WINDOW_RECT kFallback = {200, 120, 640, 440};
constexpr uint8_t kEventPress = 244;
}  // namespace

WINDOW_RECT social_window_rect(int32_t frame) { return char_window_rect(frame, kFallback); }

void social_window_draw_box(CEditBox* box, const CTL_RECT& r, const WINDOW_RECT& w) {
  // Window-relative to screen: a left of 10 in a window at x0 200 lands at 210.
  const CTL_RECT at{r.left + w.x0, r.top + w.y0, r.right + w.x0, r.bottom + w.y0};
  box->set_rect(at);
  box->set_text_rect(at);
  box->set_clip_rect(at);
  if (screen_back) edit_draw(box, screen_back);
}

int32_t social_window_input_begin(const WINDOW_RECT& w, std::span<const SOCIAL_BUTTON> buttons) {
  const int32_t mx = frame_input.raw_mouse_x - w.x0, my = frame_input.raw_mouse_y - w.y0;
  const uint8_t event = frame_input.event_code;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const SOCIAL_BUTTON& b = buttons[i];
    const WINDOW_HIT_RECT& r = b.rect;
    if (!(mx >= r.x0 && my >= r.y0 && mx < r.x1 && my < r.y1)) continue;
    const bool pressed = event == EVENT_LEFT_HELD || event == kEventPress;
    const int32_t look = pressed ? b.pressed : b.hover;
    const int32_t x = w.x0 + (b.look_x < 0 ? r.x0 : b.look_x), y = w.y0 + (b.look_y < 0 ? r.y0 : b.look_y);
    // Hover looks always use draw flags 2; only the pressed look takes the button's own flags.
    if (look >= 0)
      char_window_command(b.file ? b.file : "system\\mapbutton.mda", look, x, y, pressed && b.flags ? b.flags : 2);
    // Returns the rectangle's id, not the button's index; the first match in span order wins.
    return r.id;
  }
  if (event == EVENT_LEFT_HELD) window_start_drag(w);
  return -1;
}

bool social_window_close_event() {
  return frame_input.event_code == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE;
}

void social_window_click_sound(int32_t kind) {
  hud_play_sound(kind == SOCIAL_SOUND_CLOSE    ? "EFC\\button01.wav"
                 : kind == SOCIAL_SOUND_SCROLL ? "EFC\\button02.wav"
                                               : "EFC\\button03.wav");
}
