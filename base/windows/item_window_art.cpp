/*
 * Supplies the item windows' art. A window's rectangle comes from its frame in the menu media file
 * when that frame loads, else from a built-in default table, else an empty rectangle. Frames and
 * buttons are drawn onto the back buffer, and window opens and closes are reported to the platform
 * debug output.
 */
#include "base/windows/item_window_art.h"

#include <cstdio>

#include "base/game/system_media.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"
#include "plat/platform.h"

namespace {

constexpr const char* MENU_FILE = "system\\mapmenu.mda";
constexpr const char* BUTTON_FILE = "system\\mapbutton.mda";

// Fallback top-left and size of one frame; item_window_rect turns it into corners.
struct DEFAULT_RECT {
  int32_t frame, x, y, w, h;
};
// Scanned linearly by frame number; e.g. ITEM_FRAME_AMOUNT gives the rectangle {260, 250, 540,
// 350}.
constexpr DEFAULT_RECT k_defaults[] = {
    {ITEM_FRAME_BAG, 420, 40, 370, 430},
    {ITEM_FRAME_AMOUNT, 260, 250, 280, 100},
    {ITEM_FRAME_ITEM_WINDOW, 40, 60, 290, 400},
    {ITEM_FRAME_SHOP_BUY, 40, 60, 286, 357},
    {ITEM_FRAME_SHOP_SELL, 40, 60, 289, 357},
    {ITEM_FRAME_LOWER_PANEL, 40, 300, 282, 130},
    {ITEM_FRAME_BUY_TITLE, 40, 60, 286, 40},
    {ITEM_FRAME_SELL_TITLE, 40, 60, 289, 40},
    {ITEM_FRAME_PET_ITEMS, 50, 160, 290, 217},
    {ITEM_FRAME_BATTLE_TITLE, 0, 0, 80, 20},
    {ITEM_FRAME_BANK, 40, 40, 290, 430},
    {ITEM_FRAME_GOLD_DEPOSIT, 300, 210, 200, 175},
    {ITEM_FRAME_GOLD_WITHDRAW, 320, 230, 200, 175},
    {ITEM_FRAME_TRADE, 40, 60, 290, 400},
    {ITEM_FRAME_GIVE, 40, 60, 290, 350},
    {ITEM_FRAME_STALL_SETUP, 40, 60, 290, 340},
    {ITEM_FRAME_STALL_BROWSE, 40, 60, 290, 360},
    {ITEM_FRAME_MARKET_ORDER, 250, 100, 290, 400},
    {ITEM_FRAME_MARKET, 245, 100, 310, 400},
    {ITEM_FRAME_MARKET_ORDERS, 230, 105, 340, 390},
    {ITEM_FRAME_MALL, 145, 110, 510, 375},
    {ITEM_FRAME_GEAR, 252, 140, 296, 320},
    {ITEM_FRAME_MAIL_COMPOSE, 40, 60, 290, 400},
    {ITEM_FRAME_MAIL_BOX, 40, 60, 290, 400},
    {ITEM_FRAME_MAIL_READ, 40, 60, 290, 400},
};

// Every ITEM_FRAME_ value is at most ITEM_FRAME_GEAR (84), so 85 slots cover them all.
constexpr int32_t MENU_FRAMES = ITEM_FRAME_GEAR + 1;

// The start-up reads the file frame by frame; the image asked for is opened over its buffer
// (only that one: the file has large pictures, and windows draw theirs every frame).
const Img256Frame* frame_image(int32_t frame) {
  // Static so the returned pointer stays valid after the call; each frame has its own slot.
  static Img256Frame frames[MENU_FRAMES];
  if (frame < 0 || frame >= MENU_FRAMES) return nullptr;
  return system_media_frame_image(MENU_FILE, frame, &frames[frame]) ? &frames[frame] : nullptr;
}

}  // namespace

WINDOW_RECT item_window_rect(int32_t frame) {
  if (const Img256Frame* f = frame_image(frame))
    return {f->box_x(), f->box_y(), f->box_x() + f->width(), f->box_y() + f->height()};
  for (const DEFAULT_RECT& d : k_defaults)
    if (d.frame == frame) return {d.x, d.y, d.x + d.w, d.y + d.h};
  return {0, 0, 0, 0};
}

void item_window_draw_frame(int32_t frame, int32_t x, int32_t y) {
  const Img256Frame* f = frame_image(frame);
  if (f && screen_back) img256_draw(x, y, f, screen_back);
}

void item_window_button(int32_t command, int32_t x, int32_t y) {
  // The command is checked before it is run, so a missing one draws nothing.
  const int32_t handle = system_media_handle(BUTTON_FILE);
  char name[32];
  std::snprintf(name, sizeof name, "MainCommand%d", command);
  if (screen_back && mda_has_command(handle, name)) mda_run_command(handle, name, x, y, screen_back, 0, 0, 0, 0);
}

void item_window_text(int32_t x, int32_t y, const char* text) {
  if (!screen_back) return;
  // The style code is passed alone, with a null target, before the text is drawn.
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(x, y, text, 1, screen_back);
}

void item_window_say(bool open, const char* name) {
  char line[64];
  // "window close " is 13 bytes, leaving 50 of the 64 for the name; snprintf cuts longer names.
  std::snprintf(line, sizeof line, "window %s %s", open ? "open" : "close", name);
  plat::get().debugOut(line);
}
