/*
 * Runs the topmost nickname entry window for selected_char_id. The toggle rewrites the shared
 * prompt, opens the window, and shows and clears the edit field. The input handler sends the
 * field's text on OK and closes on Cancel. Draw centres the prompt above the field, and the close
 * hook takes the field off the edit list. A module reset empties the prompt.
 */
#include "ui/windows/nickname_window.h"

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/login_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "ui/windows/char/char_window_art.h"

// A shared prompt buffer, drawn centred at the top; the toggle overwrites it with NICKNAME_ASK.
char NICKNAME_PROMPT[NICKNAME_PROMPT_SIZE] = {};

namespace {

constexpr int32_t kPicture = 35;
// The topmost flag goes to every window call of this window, so each call addresses the same
// layer.
constexpr uint8_t kTopmost = 1;
constexpr WINDOW_RECT kDefaultRect = {260, 250, 260 + 280, 250 + 100};
constexpr CTL_RECT kFieldRect = {65, 42, 211, 59};
constexpr int32_t kFieldChars = 14;
// get_text reads at most 15 bytes plus the NUL.
constexpr int32_t kTextBytes = 16;
enum : int32_t { CONTROL_OK = 0, CONTROL_CANCEL = 1 };
constexpr WINDOW_HIT_RECT k_controls[] = {{63, 67, 126, 88, CONTROL_OK}, {154, 67, 217, 88, CONTROL_CANCEL}};
constexpr int32_t k_hover_frames[] = {27, 29};

MODULE_RESET("nickname window", [] { NICKNAME_PROMPT[0] = '\0'; });

// An empty field sends nothing. Otherwise the text goes with its NUL (n + 1 bytes) for
// selected_char_id, and the window stays open.
void send_nickname() {
  char text[kTextBytes] = {};
  nickname_edit.get_text(text, sizeof text);
  const size_t n = std::strlen(text);
  if (n == 0) return;
  net_send_world(MSG_NICKNAME_SET, static_cast<int32_t>(selected_char_id), text, static_cast<uint32_t>(n + 1));
}

}  // namespace

bool nickname_window_is_open() { return window_slots[WindowKind::Nickname] >= 0; }

void nickname_window_toggle() {
  // The prompt is rewritten on every toggle, closing included.
  std::snprintf(NICKNAME_PROMPT, sizeof NICKNAME_PROMPT, "%s", NICKNAME_ASK);
  if (nickname_window_is_open()) {
    window_toggle(WindowKind::Nickname, kDefaultRect, nullptr, nullptr, 0, kTopmost);
    return;
  }
  window_toggle(WindowKind::Nickname, char_window_rect(kPicture, kDefaultRect), nickname_window_draw,
                nickname_window_input, 0, kTopmost);
  // The field is placed and emptied only when the window opens.
  edit_show_at(&nickname_edit, kFieldRect, kFieldChars);
  nickname_edit.clear_text();
}

void nickname_window_draw() {
  int32_t rect[4];
  uint32_t state = 0;
  // A nonzero result from window_get_rect means no rect, and nothing is drawn.
  if (!screen_back || window_current_id < 0 || window_get_rect(window_current_id, rect, &state, kTopmost) != 0) return;
  const int32_t x0 = rect[0], y0 = rect[1];
  char_window_picture(kPicture, x0, y0);
  const int32_t len = static_cast<int32_t>(strnlen(NICKNAME_PROMPT, NICKNAME_PROMPT_SIZE - 1));
  // Centres on x 134 at 6 pixels per character: a 24-byte prompt starts at x0 + 62.
  char_window_text(x0 + 134 - 3 * len, y0 + 13, NICKNAME_PROMPT);
  edit_draw_offset(&nickname_edit, x0, y0, screen_back);
}

void nickname_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r, kTopmost)) return;
  const int32_t hit = window_hit({k_controls}, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  if (hit >= 0 && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS))
    char_window_button(k_hover_frames[hit], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
  // Any hold drags the window, even one over a button.
  if (event == EVENT_LEFT_HELD) window_start_drag(r, kTopmost);
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release goes to the edit field first, so a click on the field gives it the focus.
    edit_activate_at(&nickname_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == CONTROL_OK) {
      hud_play_sound(HUD_SOUND_OPEN);
      send_nickname();
    } else if (hit == CONTROL_CANCEL) {
      hud_play_sound(HUD_SOUND_OPEN);
      window_close_self(WindowKind::Nickname);
    }
  }
  window_input_end();
}

void nickname_window_closed(WindowCloseBy) { edit_deactivate(&nickname_edit); }
