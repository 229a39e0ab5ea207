// The chat log window (the log by channel, seven tabs) and the message history window (the
// private messages exchanged with the chosen friend).
#include "base/chat/chat_log.h"
#include "base/chat/msg_history.h"
#include "base/game/frame_input.h"
#include "base/windows/panel_origins.h"
#include "social/windows/chat_panel.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/social_window_kit.h"
#include "ui/windows/social_windows.h"

namespace {

// Picture 3 is both windows' background; picture 16 is the history window's inner frame.
constexpr int32_t kBackground = 3, kHistoryFrame = 16;
// The scroll callbacks receive these key codes, 'H' for up and 'P' for down, for a click on the
// page buttons.
constexpr int32_t kKeyPageUp = 'H', kKeyPageDown = 'P';
// Tab hits are TAB_FIRST plus the channel, so hit - TAB_FIRST gives channels 0..6.
enum : int32_t { CLOSE = 0, PAGE_UP = 1, PAGE_DOWN = 2, TAB_FIRST = 10 };

// The first six tabs take their frames from this file; the seventh uses the default art with
// frames 45 and 46.
constexpr const char* kTabs = "system\\c1meu018b.mda";
constexpr SOCIAL_BUTTON k_log_buttons[] = {
    {{406, 10, 434, 38, CLOSE}, 1, 2, nullptr, -1, -1, 0},
    {{375, 286, 396, 307, PAGE_UP}, 7, 8, nullptr, -1, -1, 0},
    {{400, 286, 421, 307, PAGE_DOWN}, 9, 10, nullptr, -1, -1, 0},
    {{23, 46, 76, 66, TAB_FIRST + 0}, 1, 2, kTabs, -1, -1, 0},
    {{81, 46, 134, 66, TAB_FIRST + 1}, 3, 4, kTabs, -1, -1, 0},
    {{139, 46, 192, 66, TAB_FIRST + 2}, 5, 6, kTabs, -1, -1, 0},
    {{197, 46, 250, 66, TAB_FIRST + 3}, 7, 8, kTabs, -1, -1, 0},
    {{255, 46, 308, 66, TAB_FIRST + 4}, 9, 10, kTabs, -1, -1, 0},
    {{313, 46, 366, 66, TAB_FIRST + 5}, 11, 12, kTabs, -1, -1, 0},
    {{371, 46, 424, 66, TAB_FIRST + 6}, 45, 46, nullptr, -1, -1, 0},
};
// No tabs here, so a history hit never reaches TAB_FIRST.
constexpr SOCIAL_BUTTON k_history_buttons[] = {
    {{406, 10, 434, 38, CLOSE}, 1, 2, nullptr, -1, -1, 0},
    {{375, 286, 396, 307, PAGE_UP}, 7, 8, nullptr, -1, -1, 0},
    {{400, 286, 421, 307, PAGE_DOWN}, 9, 10, nullptr, -1, -1, 0},
};

// The common run of both windows: the action on a click, closing on right click or Escape.
void run(WindowKind kind, std::span<const SOCIAL_BUTTON> buttons, void (*scroll)(int32_t)) {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  const int32_t hit = social_window_input_begin(w, buttons);
  bool close = social_window_close_event();
  if (frame_input.event_code == EVENT_LEFT_RELEASE) {
    if (hit == CLOSE) {
      social_window_click_sound(SOCIAL_SOUND_CLOSE);
      close = true;
    } else if (hit == PAGE_UP || hit == PAGE_DOWN) {
      social_window_click_sound(SOCIAL_SOUND_SCROLL);
      // Both windows share this path; only the scroll callback differs.
      scroll(hit == PAGE_UP ? kKeyPageUp : kKeyPageDown);
    } else if (hit >= TAB_FIRST) {
      social_window_click_sound(SOCIAL_SOUND_BUTTON);
      // Picking a tab switches the shared channel view and rebuilds it at once.
      chat_channel_view.channel = hit - TAB_FIRST;
      chat_log_view_rebuild();
    }
  }
  // Closes only if the window still holds a slot.
  if (close && window_slots[kind] >= 0) window_close_self(kind);
  window_input_end();
}

}  // namespace

void chat_log_window_toggle() {
  // The view is rebuilt only when the window is about to open, not when it closes.
  if (window_slots[WindowKind::ChatLog] < 0) chat_log_view_rebuild();
  window_toggle(WindowKind::ChatLog, social_window_rect(kBackground), chat_log_window_draw, chat_log_window_input, 0,
                0);
}

void chat_log_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w)) return;
  char_window_picture(kBackground, w.x0, w.y0);
  // The channel view draws from the window's corner.
  chat_log_window_origin = {w.x0, w.y0};
  chat_log_panel_draw();
}

void chat_log_window_input() { run(WindowKind::ChatLog, k_log_buttons, chat_log_page_scroll); }

void msg_history_window_open() {
  // Open only: if the window is already up, the history is not filtered again.
  if (window_slots[WindowKind::MessageHistory] >= 0) return;
  // The history is filtered to the chosen friend's id before the window opens.
  msg_history_filter(FRIEND_CHOSEN.id);
  window_toggle(WindowKind::MessageHistory, social_window_rect(kBackground), msg_history_window_draw,
                msg_history_window_input, 0, 0);
}

void msg_history_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w)) return;
  char_window_picture(kBackground, w.x0, w.y0);
  char_window_picture(kHistoryFrame, w.x0 + 22, w.y0 + 46);
  // The panel draws from this corner, so the origin is set on every frame before drawing.
  message_panel_origin = {w.x0, w.y0};
  msg_history_panel_draw();
}

void msg_history_window_input() { run(WindowKind::MessageHistory, k_history_buttons, msg_history_page_scroll); }
