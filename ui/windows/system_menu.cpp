/*
 * Builds and runs the fixed-position system menu from one media file. The art records are made
 * once, opening closes every other window and sizes the menu from the background art, input maps
 * the mouse to one of four buttons and acts on a left release, and drawing overlays the hovered
 * button's look. The hovered line is set by input, read by draw, and reset on opening and on every
 * close.
 */
#include "ui/windows/system_menu.h"

#include "base/game/frame_input.h"
#include "base/game/game_leave_mode.h"
#include "base/game/system_media.h"
#include "base/game/task_state.h"
#include "base/net/net_link.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "ui/handlers/ui_handlers.h"
#include "ui/window_control/window_close_all.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/server_switch_window.h"

namespace {

constexpr const char* kFile = "system\\c1meu074.mda";
constexpr int32_t kBackground = 0;
constexpr int32_t k_commands[] = {1, 3, 5, 7};
// Each button's top relative to the menu; its left edge is 38 in.
constexpr int32_t k_tops[] = {106, 145, 210, 64};
constexpr int32_t kLeft = 38;
// Where each button's look is drawn on the screen.
constexpr int32_t k_draw_y[] = {292, 331, 396, 250};
constexpr int32_t kDrawX = 282;
// Sizes used when the media file is missing.
constexpr int32_t kDefaultW = 316, kDefaultH = 228, kDefaultButtonW = 160, kDefaultButtonH = 30;

struct MENU_ART {
  bool made = false;
  MDA_BUTTON background{};
  MDA_BUTTON buttons[3]{};
};
MENU_ART g_art;

int32_t width(const MDA_BUTTON& b, int32_t fallback) { return b.right > b.left ? b.right - b.left : fallback; }
int32_t height(const MDA_BUTTON& b, int32_t fallback) { return b.bottom > b.top ? b.bottom - b.top : fallback; }

// The records are made from the file at the first opening.
void make_art() {
  if (g_art.made) return;
  const int32_t handle = system_media_handle(kFile);
  // Only the background's result marks the art as made, so a failed background is tried again at
  // the next opening; the button results are not checked.
  g_art.made = mda_init_button(handle, kBackground, &g_art.background, "", 0) == 0;
  for (int32_t i = 0; i < 3; ++i) mda_init_button(handle, k_commands[i], &g_art.buttons[i], "", i);
}

void close_menu() { window_close_self(WindowKind::SystemMenu); }

}  // namespace

void system_menu_window_open() {
  // Every window closes before the menu opens, so the toggle below opens it rather than closing
  // it.
  window_close_all();
  window_close_kind(WindowKind::SystemMenu, WindowCloseBy::Own);
  make_art();
  const int32_t w = width(g_art.background, kDefaultW), h = height(g_art.background, kDefaultH);
  // User word 1: the menu stays in front of any window opened while it is up.
  window_toggle(WindowKind::SystemMenu, {SYSTEM_MENU_X, SYSTEM_MENU_Y, SYSTEM_MENU_X + w, SYSTEM_MENU_Y + h},
                system_menu_window_draw, system_menu_window_input, 1, 0);
  window_slots.system_menu_hover = -1;
  item_window_say(true, "system menu");
}

int32_t system_menu_hit(int32_t x, int32_t y) {
  const int32_t dx = x - SYSTEM_MENU_X, dy = y - SYSTEM_MENU_Y;
  int32_t hover = -1;
  // A point left of the buttons' shared edge hits nothing, whatever its height.
  if (dx < kLeft) return hover;
  for (int32_t i = 0; i < 4; ++i) {
    // The third and fourth buttons share the third art record for their size.
    const MDA_BUTTON& b = g_art.buttons[i < 2 ? i : 2];
    const int32_t w = width(b, kDefaultButtonW), h = height(b, kDefaultButtonH);
    // There is no early exit: the last button whose band holds the point wins.
    if (dx < kLeft + w && dy >= k_tops[i] && dy < k_tops[i] + h) hover = i;
  }
  return hover;
}

void system_menu_window_draw() {
  if (!screen_back) return;
  char_window_command(kFile, kBackground, SYSTEM_MENU_X, SYSTEM_MENU_Y, MDA_ADVANCE | MDA_LOOP);
  const int32_t hover = window_slots.system_menu_hover;
  if (hover < 0 || hover > 3) return;
  const uint8_t event = frame_input.event_code;
  const bool pressed = event == EVENT_LEFT_HELD || event == 244;
  // The pressed look is the command after the button's, e.g. 1 becomes 2; the y is the menu's top
  // plus the button's top, 186 + 106 = 292.
  char_window_command(kFile, k_commands[hover] + (pressed ? 1 : 0), kDrawX, k_draw_y[hover],
                      pressed ? MDA_ADVANCE : MDA_FIRST_STEP);
}

void system_menu_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hover = system_menu_hit(frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  window_slots.system_menu_hover = hover;
  const uint8_t event = frame_input.event_code;
  if (event == EVENT_LEFT_RELEASE) {
    switch (hover) {
      case MENU_TO_LOGIN: game_leave_to_login(); break;
      case MENU_QUIT:
        close_menu();
        game_leave_quit();
        break;
      case MENU_CLOSE: close_menu(); break;
      case MENU_LINE_SWITCH:
        // Line switch: after the request goes out, the lost-link word is cleared and every window,
        // this menu included, is closed.
        net_send_world(MSG_LINE_SWITCH, 1, nullptr, 0);
        link_lost_word = 0;
        window_close_all();
        break;
      default: break;
    }
  } else if ((event == EVENT_RIGHT_RELEASE && hover < 0) || frame_input.scan_code == KEY_ESCAPE) {
    // A right click closes the menu only outside the buttons; Escape closes it anywhere.
    close_menu();
  }
  window_input_end();
}

void system_menu_closed(WindowCloseBy) { window_slots.system_menu_hover = -1; }
