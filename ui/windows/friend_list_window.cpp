/*
 * Runs the friend list window. Its art is loaded once from a media file, with built-in fallback
 * places if that fails. friend_list_hit maps a screen point to the close button, five bottom
 * buttons, three tabs or a visible row, and the draw and input callbacks both call it each frame
 * on the raw mouse position. Draw paints the tab and button states from that hit, and input turns
 * releases and Escape into actions through act. The chosen tab lives in FRIEND_TAB, which is
 * shared with the tabbed list. A chosen row is copied into the friend table's selected index and
 * details record before the message entry window opens.
 */
#include "ui/windows/friend_list_window.h"

#include "base/chat/friend_table.h"
#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/sound/hud_sound.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "social/chat_msg/chat_msg_state.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/social_windows.h"
#include "ui/windows/tabbed_list.h"

// A reference, not a copy: writing FRIEND_TAB changes the tabbed list's tab, and the reset below
// zeroes both.
int32_t& FRIEND_TAB = tabbed_list_tab;  // one tab word with the tabbed list

namespace {

constexpr const char* kFile = "system\\c1meu031.mda";
constexpr int32_t kBackground = 0, kCloseCommand = 10;
constexpr int32_t k_tab_commands[FRIEND_KINDS] = {1, 4, 7};
constexpr int32_t k_button_commands[] = {12, 14, 16, 18, 20};
constexpr int32_t k_button_x[] = {24, 50, 76, 102, 128};
constexpr int32_t kButtonY = 383, kButtonW = 20, kButtonH = 20;
constexpr int32_t kRowX0 = 17, kRowX1 = 155, kRowY = 77, kRowStep = 21, kRowH = 17;
constexpr int32_t kAddFriendPick = 90, kAddFriendCursor = 6;
// Places used when the media file is missing: the corner P, and the tabs relative to it.
constexpr int32_t kDefaultX = 20, kDefaultY = 60, kDefaultW = 180, kDefaultH = 420;
// Each default tab is offset by the background's corner; with the default corner (20, 60), tab 1
// becomes (87, 105) to (137, 130).
constexpr WINDOW_HIT_RECT k_default_tabs[FRIEND_KINDS] = {
    {17, 45, 67, 70, 0}, {67, 45, 117, 70, 1}, {117, 45, 167, 70, 2}};

struct FRIEND_ART {
  bool made = false;
  MDA_BUTTON background{};
  MDA_BUTTON tabs[FRIEND_KINDS]{};
};
FRIEND_ART g_art;

MODULE_RESET("friend list window", [] {
  FRIEND_TAB = 0;
  g_art = FRIEND_ART{};
});

void make_art() {
  if (g_art.made) return;
  // The flag is set before loading, so a failed load falls back once and is not retried until the
  // module reset clears g_art.
  g_art.made = true;
  const int32_t handle = system_media_handle(kFile);
  // A nonzero result means the background button was not read; the fallback box then spans (20,
  // 60) to (200, 480).
  if (mda_init_button(handle, kBackground, &g_art.background, "", 0) != 0)
    g_art.background = {kBackground, kDefaultX, kDefaultY, kDefaultX + kDefaultW, kDefaultY + kDefaultH, 0, {}};
  // Tab fallbacks are placed relative to the background's corner, whether that corner came from
  // the file or from the fallback.
  const int32_t px = g_art.background.left, py = g_art.background.top;
  for (int32_t k = 0; k < FRIEND_KINDS; ++k) {
    if (mda_init_button(handle, k_tab_commands[k], &g_art.tabs[k], "", k) == 0) continue;
    const WINDOW_HIT_RECT& d = k_default_tabs[k];
    g_art.tabs[k] = {k_tab_commands[k], px + d.x0, py + d.y0, px + d.x1, py + d.y1, k, {}};
  }
}

// Any out-of-range tab value reads as tab 0, so lookups into the three display lists stay in
// bounds.
int32_t tab() { return FRIEND_TAB >= 0 && FRIEND_TAB < FRIEND_KINDS ? FRIEND_TAB : 0; }

// The display entry a visible row shows, or null past the list or for an empty entry.
const FRIEND_RECORD* row_entry(int32_t row) {
  const FRIEND_DISPLAY_LIST& list = friend_display[tab()];
  // Rows count from the list's scroll offset: scroll 3 and row 2 read entry 5.
  const int32_t n = list.scroll + row;
  if (n < 0 || n >= FRIEND_RECORDS) return nullptr;
  const FRIEND_RECORD& f = list.entries[n];
  return friend_in_use(f) ? &f : nullptr;
}

bool inside(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

void close_list() { window_close_self(WindowKind::FriendList); }

void choose(int32_t row, const FRIEND_RECORD& f) {
  // message_entry_window_open returns at once when that window is already open, so a second choice
  // only updates the selection and details.
  friend_selected = row;
  friend_details = f;
  message_entry_window_open();
}

void act(int32_t hit) {
  if (hit == FRIEND_HIT_CLOSE) {
    hud_play_sound(HUD_SOUND_OPEN);
    close_list();
  } else if (hit >= FRIEND_HIT_SPARE && hit <= FRIEND_HIT_DOWN) {
    hud_play_sound(HUD_SOUND_HOVER);
    if (hit == FRIEND_HIT_SEARCH) player_search_window_open();
    if (hit == FRIEND_HIT_ADD) {
      PICK_MODE = kAddFriendPick;
      set_mouse_cursor(kAddFriendCursor);
    }
    if (hit == FRIEND_HIT_UP) tabbed_list_scroll('H');
    if (hit == FRIEND_HIT_DOWN) tabbed_list_scroll('P');
  } else if (hit >= FRIEND_HIT_TAB && hit < FRIEND_HIT_TAB + FRIEND_KINDS) {
    const int32_t k = hit - FRIEND_HIT_TAB;
    // Switching to another tab drops the selection, because the row index referred to the old
    // tab's list; clicking the current tab keeps it.
    if (k != FRIEND_TAB) friend_selected = -1;
    FRIEND_TAB = k;
    hud_play_sound(HUD_SOUND_CLOSE);
  } else if (hit >= FRIEND_HIT_ROW) {
    if (const FRIEND_RECORD* f = row_entry(hit - FRIEND_HIT_ROW)) choose(hit - FRIEND_HIT_ROW, *f);
  }
}

}  // namespace

int32_t friend_list_hit(int32_t x, int32_t y) {
  make_art();
  const int32_t px = g_art.background.left, py = g_art.background.top;
  // The close and bottom buttons are tested relative to the corner, but tabs use screen
  // coordinates because make_art stored them absolute. The first match in this order wins.
  const int32_t dx = x - px, dy = y - py;
  if (inside(dx, dy, 135, 10, 162, 37)) return FRIEND_HIT_CLOSE;
  for (int32_t i = 0; i < 5; ++i)
    if (inside(dx, dy, k_button_x[i], kButtonY, k_button_x[i] + kButtonW, kButtonY + kButtonH))
      return FRIEND_HIT_SPARE + i;
  for (int32_t k = 0; k < FRIEND_KINDS; ++k) {
    const MDA_BUTTON& t = g_art.tabs[k];
    if (inside(x, y, t.left, t.top, t.right, t.bottom)) return FRIEND_HIT_TAB + k;
  }
  for (int32_t i = 0; i < FRIEND_LIST_ROWS; ++i) {
    const int32_t top = kRowY + kRowStep * i;
    // A row over a free entry gives -1, the same as empty space. The 4-pixel gaps between 17-pixel
    // rows on a 21-pixel step also fall through to -1.
    if (inside(dx, dy, kRowX0, top, kRowX1, top + kRowH)) return row_entry(i) ? FRIEND_HIT_ROW + i : -1;
  }
  return -1;
}

void friend_list_toggle() {
  // While a message waits and the pending count is positive, the opener shows the reader (if it is
  // not already shown) and leaves the list as it is.
  if (chat_msg_state.message_pending && CALL_PENDING_COUNT > 0) {
    if (window_slots[WindowKind::MessageReader] < 0) message_reader_open();
    return;
  }
  make_art();
  // Only an opening toggle clears the selection and rebuilds the display lists; a closing one
  // keeps them.
  if (window_slots[WindowKind::FriendList] < 0) {
    friend_selected = -1;
    friend_display_rebuild();
  }
  const MDA_BUTTON& b = g_art.background;
  if (window_toggle(WindowKind::FriendList, {b.left, b.top, b.right, b.bottom}, friend_list_draw, friend_list_input, 0,
                    0))
    item_window_say(true, "friend list");
}

void friend_list_draw() {
  if (!screen_back) return;
  make_art();
  const int32_t px = g_art.background.left, py = g_art.background.top;
  char_window_command(kFile, kBackground, px, py, MDA_ADVANCE | MDA_LOOP);
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  const int32_t hit = friend_list_hit(mx, my);
  for (int32_t k = 0; k < FRIEND_KINDS; ++k) {
    const MDA_BUTTON& t = g_art.tabs[k];
    // The look is added to the tab's command: 2 for the current tab, 1 under the mouse, else 0, so
    // tab command 4 while hovered draws picture 5.
    const int32_t look = k == tab() ? 2 : hit == FRIEND_HIT_TAB + k ? 1 : 0;
    char_window_command(kFile, t.command + look, t.left, t.top, MDA_ADVANCE);
  }
  const uint8_t event = frame_input.event_code;
  // down selects the pressed picture, which is one after the normal one: the close button draws
  // picture 10 or 11.
  const int32_t down = event == 244 || event == EVENT_LEFT_HELD ? 1 : 0;
  if (hit == FRIEND_HIT_CLOSE) char_window_command(kFile, kCloseCommand + down, px + 136, py + 10, MDA_ADVANCE);
  if (hit >= FRIEND_HIT_SPARE && hit <= FRIEND_HIT_DOWN) {
    const int32_t i = hit - FRIEND_HIT_SPARE;
    char_window_command(kFile, k_button_commands[i] + down, px + k_button_x[i], py + kButtonY, MDA_ADVANCE);
  }
  list_panel_draw_rows(px + kRowX0, py + kRowY, tab());
}

void friend_list_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = friend_list_hit(frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  const uint8_t event = frame_input.event_code;
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    act(hit);
  } else if (event == EVENT_RIGHT_RELEASE) {
    // A right release on a row chooses it and also opens the info window. On a button it does
    // nothing, and outside every control or on an empty row it closes the list.
    if (hit >= FRIEND_HIT_ROW) {
      const int32_t row = hit - FRIEND_HIT_ROW;
      if (const FRIEND_RECORD* f = row_entry(row)) {
        choose(row, *f);
        friend_info_window_open();
      }
    } else if (hit < 0) {
      close_list();
    }
  } else if (frame_input.scan_code == KEY_ESCAPE) {
    close_list();
  }
  window_input_end();
}
