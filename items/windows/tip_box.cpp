/*
 * Draws the tooltip box into the back screen buffer. The text from tip_state is laid out first to
 * size the box, and the box is placed near the mouse and kept on the 800 x 600 screen. Then its
 * frame and fill are drawn, a picture goes at the top left, and the text goes below it. Both
 * public drawers share box_frame and box_text: one draws an item's large icon with an optional
 * lock mark, the other a pet portrait.
 */
#include "items/windows/tip_box.h"

#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/items/item_icon_table.h"
#include "base/windows/message_box_frame.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/img256/window_frame.h"
#include "items/tip/pet_portrait.h"
#include "plat/types.h"

namespace {
constexpr int32_t BOX_WIDTH = 140;
constexpr int32_t TEXT_WIDTH = 120;
constexpr int kFillColour = 18;
constexpr int kFillLevel = 128;
constexpr float kEmoteSpeed = 0.07f;
}  // namespace

TIP_BOX_RECT tip_box_place(int32_t mx, int32_t my, int32_t h) {
  // The box starts centred 70 pixels left of the mouse and 16 above it. An edge case moves it
  // right of or below the mouse, and then it is pushed back inside the screen. For example, mouse
  // (30, 50) with h 100 gives x -40, so x becomes 30, and y -66, so y becomes 82.
  TIP_BOX_RECT r{mx - 70, my - h - 16, BOX_WIDTH, h};
  if (r.x <= 0) r.x = mx;
  if (r.y < 0) r.y = my + 32;
  if (r.x + BOX_WIDTH >= 800) r.x = 800 - BOX_WIDTH;
  if (r.y + h >= 600) r.y = 600 - h;
  return r;
}

namespace {

// The box for the current text near the mouse, with room for a picture at its top left: its
// rectangle.
TIP_BOX_RECT box_frame() {
  plat::Rect measured{0, 20, TEXT_WIDTH, 800};
  emote_text->emote_text_layout(tip_state.text, &measured, 0, nullptr, 0);
  // The height is the laid-out bottom plus 72, but never less than 80, so a short text still
  // leaves room for the 16-pixel-inset picture.
  int32_t h = measured.bottom + 72;
  if (h < 80) h = 80;
  const TIP_BOX_RECT r = tip_box_place(frame_input.mouse_x, frame_input.mouse_y, h);
  draw_window_frame(r.x, r.y, r.w, r.h, screen_back);
  // The fill is inset 2 pixels from the frame's corner and drawn at fill level 128 in system
  // colour 18.
  message_box_fill(r.x + 2, r.y + 2, r.w - 8, r.h - 8, system_colours[kFillColour], screen_back, kFillLevel);
  return r;
}

void box_text(const TIP_BOX_RECT& r) {
  // The text starts 86 pixels down, below the picture row, and gets the box's remaining height.
  emote_text->emote_text_draw_line(r.x + 8, r.y + 86, TEXT_WIDTH, r.h - 86, tip_state.text);
  emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
}

}  // namespace

void tip_draw_box(uint8_t lock_icon, const ITEM_SLOT& slot) {
  // Nothing is drawn for a slot with a negative id or icon, or before the text engine and back
  // buffer exist.
  if (slot.id < 0 || slot.icon < 0 || !emote_text || !screen_back) return;
  const TIP_BOX_RECT r = box_frame();
  if (const Img256Frame* icon = item_big_icon_frame(slot.icon)) img256_draw(r.x + 16, r.y + 16, icon, screen_back);
  // The lock mark is drawn only when the caller asks for it, the slot's locked flag is 1, and the
  // lock media has that command.
  if (lock_icon && slot.locked == 1) {
    const int32_t lock = system_media_handle("system\\lock.mda");
    if (mda_has_command(lock, "MainCommand1"))
      mda_run_command(lock, "MainCommand1", r.x + 80, r.y + 16, screen_back, 4, 0, 0, 0);
  }
  box_text(r);
}

void tip_draw_pet_box(int32_t look) {
  if (!emote_text || !screen_back) return;
  const TIP_BOX_RECT r = box_frame();
  pet_portrait_draw(look, r.x + 16, r.y + 16);
  box_text(r);
}
