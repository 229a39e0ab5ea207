/*
 * Shows a small menu of five fixed pet command phrases, one per row. Releasing the left button
 * over a row replaces the chat input box's text with that phrase and closes the menu. Rows start 8
 * pixels down, step 18 pixels and are 18 tall, and they run from 16 pixels in on each side.
 */
#include "ui/windows/char/pet_command_menu.h"

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

namespace {

constexpr WINDOW_RECT kRect = {310, 340, 510, 444};
constexpr const char* k_phrases[PET_COMMAND_PHRASES] = {"Heal me!", "Power me up!", "Wake me up!", "Pet,save me!",
                                                        "It is too late!"};
constexpr int32_t kRowX = 16, kRowY = 8, kRowStep = 18, kRowHeight = 18;
constexpr int kFillColour = 1, kHoverColour = 6;

}  // namespace

const char* pet_command_phrase(int32_t i) { return i >= 0 && i < PET_COMMAND_PHRASES ? k_phrases[i] : nullptr; }

// Example: y = 30 falls in row 1 (26 to 43), "Power me up!". An x closer than 16 pixels to either
// side gives -1.
int32_t pet_command_row_at(int32_t x, int32_t y, int32_t width) {
  if (x < kRowX || x > width - kRowX) return -1;
  for (int32_t i = 0; i < PET_COMMAND_PHRASES; ++i)
    if (y >= kRowY + kRowStep * i && y < kRowY + kRowStep * i + kRowHeight) return i;
  return -1;
}

void pet_command_menu_toggle() {
  window_toggle(WindowKind::PetCommandMenu, kRect, pet_command_menu_draw, pet_command_menu_input, 0, 0);
}

void pet_command_menu_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  draw_window_frame(r.x0, r.y0, w, h, screen_back);
  // The fill sits 2 pixels inside the frame on every side.
  gfx16_fill_rect(r.x0 + 2, r.y0 + 2, w - 4, h - 4, system_colours[kFillColour], screen_back);
  const int32_t hover = pet_command_row_at(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0, w);
  for (int32_t i = 0; i < PET_COMMAND_PHRASES; ++i) {
    const int32_t y = r.y0 + kRowY + kRowStep * i;
    // The highlight is 16 pixels tall, inside the 18-pixel row.
    if (i == hover) gfx16_fill_rect(r.x0 + kRowX, y, w - 2 * kRowX, 16, system_colours[kHoverColour], screen_back);
    char_window_text(r.x0 + kRowX, y, k_phrases[i]);
  }
}

void pet_command_menu_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t row = pet_command_row_at(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0, r.x1 - r.x0);
  const uint8_t event = frame_input.event_code;
  // Dragging starts only from outside the rows.
  if (event == EVENT_LEFT_HELD && row < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && row >= 0) {
    // The box is cleared first, so the phrase replaces any text the player had typed.
    chat_input_box.clear_text();
    chat_input_box.insert_text(k_phrases[row]);
    hud_play_sound("EFC\\button03.wav");
    window_close_self(WindowKind::PetCommandMenu);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    window_close_self(WindowKind::PetCommandMenu);
  }
  window_input_end();
}
