/*
 * A menu over the HUD's bottom bar for choosing the chat channel and switching channel filters.
 * The toggle loads the HUD media, takes the rect from panel frame 3 (raised 30 pixels), resets
 * g_gm_step and opens the window. Draw paints the panel, a tick for each enabled filter, the frame
 * of any channel button under the mouse, and the seventh button through the interpreter, whose
 * level follows g_gm_step. On left release, input flips a filter and applies the settings, or sets
 * the channel from the button under the mouse and closes the menu.
 */
#include "ui/windows/chat_channel_menu.h"

#include "base/game/frame_input.h"
#include "base/state/chat_input_state.h"
#include "base/windows/window_contract.h"
#include "core/settings/settings.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "world/hud/hud_media.h"

namespace {

constexpr int32_t kPicture = 3;
// Used when panel frame 3 is missing or invalid.
constexpr WINDOW_RECT kDefaultRect = {0, 400, 120, 570};
constexpr int32_t kGmChannel = 9;
// Filter clicks count in x 60..111 and y 434..564, with rows 22 pixels apart.
constexpr int32_t kFilterX0 = 60, kFilterX1 = 112, kFilterY0 = 434, kFilterY1 = 565, kFilterStep = 22;
constexpr int32_t kTickX = 60, kTickY = 433;
// The seventh button's area; the draw callback's click test starts a pixel lower.
constexpr int32_t kGmX0 = 4, kGmX1 = 54, kGmY0 = 410, kGmY1 = 440;

// Step 2 once the seventh button was clicked while the menu is up.
int32_t g_gm_step = 0;

// The lower y bound is a parameter because draw tests from one pixel below kGmY0.
bool in_gm(int32_t x, int32_t y, int32_t y0) { return x >= kGmX0 && x < kGmX1 && y >= y0 && y < kGmY1; }

bool in_button(const MDA_BUTTON& b, int32_t x, int32_t y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

void close_menu() { window_close_self(WindowKind::ChatChannelMenu); }

}  // namespace

int32_t chat_channel_menu_filter_at(int32_t x, int32_t y) {
  if (x < kFilterX0 || x >= kFilterX1 || y < kFilterY0 || y >= kFilterY1) return -1;
  // Rows are counted from y 433 and reversed: y 434 gives k 0, the last index; y 456 gives k 1,
  // the index before it.
  const int32_t k = (y - 433) / kFilterStep;
  return k >= 0 && k < SETTINGS_CHAT_CHANNELS ? SETTINGS_CHAT_CHANNELS - 1 - k : -1;
}

void chat_channel_menu_toggle() {
  hud_media_load();
  WINDOW_RECT rect = kDefaultRect;
  if (const Img256Frame* f = hud_panel_frame(kPicture); f && f->valid())
    rect = {f->box_x(), f->box_y() - 30, f->box_x() + f->width(), f->box_y() + f->height()};
  // Each toggle starts the seventh button back at step 0.
  g_gm_step = 0;
  window_toggle(WindowKind::ChatChannelMenu, rect, chat_channel_menu_draw, chat_channel_menu_input, 0, 0);
}

void chat_channel_menu_draw() {
  if (!screen_back) return;
  hud_draw_panel_frame(kPicture, screen_back);
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  const uint8_t event = frame_input.event_code;
  char_window_command(HUD_CHANNEL_FILE, 3, kGmX0, kGmY0, MDA_EXPLICIT_STEP);
  // Row k ticks the reversed index, matching chat_channel_menu_filter_at.
  for (int32_t k = 0; k < SETTINGS_CHAT_CHANNELS; ++k)
    if (settings.chat_channels[SETTINGS_CHAT_CHANNELS - 1 - k])
      char_window_command(HUD_BUTTON_FILE, 0, kTickX, kTickY + kFilterStep * k, MDA_FIRST_STEP);
  // A release on the seventh button sets channel 9 here too, and moves the button to level 2.
  if (event == EVENT_LEFT_RELEASE && in_gm(mx, my, kGmY0 + 1)) {
    chat_input_state.channel = kGmChannel;
    g_gm_step = 2;
  }
  const bool down = event == EVENT_LEFT_HELD || event == 244;
  for (const MDA_BUTTON& b : game_screen_buttons.chat_channel) {
    if (!in_button(b, mx, my)) continue;
    // While the button is down, the next frame (command + 1) is drawn with MDA_ADVANCE; otherwise
    // the first frame is drawn.
    char_window_command(HUD_BUTTON_FILE, b.command + (down ? 1 : 0), b.left, b.top,
                        down ? MDA_ADVANCE : MDA_FIRST_STEP);
  }
  if (in_gm(mx, my, kGmY0)) {
    // The explicit step goes through the level word of the interpreter.
    const int32_t handle = hud_media_handle(HUD_CHANNEL_FILE);
    // Level 2 after the click, 1 before it.
    mda_run_command(handle, "MainCommand3", kGmX0, kGmY0, screen_back, MDA_EXPLICIT_STEP, 0, 0, g_gm_step ? 2 : 1);
  }
}

void chat_channel_menu_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  if (frame_input.event_code == EVENT_LEFT_RELEASE) {
    const int32_t filter = chat_channel_menu_filter_at(x, y);
    if (filter >= 0) {
      int32_t& word = settings.chat_channels[filter];
      // A word of 1 becomes 0; any other value becomes 1.
      word = word == 1 ? 0 : 1;
      // The change takes effect at once.
      settings_apply();
    }
    // The first button containing the point wins, and its index becomes the channel.
    for (int32_t j = 0; j < HUD_CHAT_CHANNEL_BUTTONS; ++j) {
      if (!in_button(game_screen_buttons.chat_channel[j], x, y)) continue;
      chat_input_state.channel = j;
      close_menu();
      break;
    }
    // The slot check stops this from running when a channel button has already closed the menu.
    if (in_gm(x, y, kGmY0) && window_slots[WindowKind::ChatChannelMenu] >= 0) {
      chat_input_state.channel = kGmChannel;
      close_menu();
    }
  }
  if (frame_input.scan_code == KEY_ESCAPE && window_slots[WindowKind::ChatChannelMenu] >= 0) close_menu();
  window_input_end();
}
