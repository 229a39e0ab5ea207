/*
 * Pages and draws the friend list window's tabbed list from the shared per-tab display lists; the
 * module reset puts the current tab back to 0. Both functions do nothing for a tab outside 0 to
 * FRIEND_KINDS - 1.
 */
#include "ui/windows/tabbed_list.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/chat/friend_table.h"
#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "plat/cp936.h"
#include "ui/window_control/window_colours.h"
#include "ui/windows/char/char_window_art.h"

int32_t tabbed_list_tab = 0;

namespace {

constexpr int32_t kPage = 6, kRowStep = 21, kRowWidth = 139, kRowHeight = 18;

MODULE_RESET("tabbed list", [] { tabbed_list_tab = 0; });

FRIEND_DISPLAY_LIST* current(int32_t tab) { return tab >= 0 && tab < FRIEND_KINDS ? &friend_display[tab] : nullptr; }

}  // namespace

void tabbed_list_scroll(int32_t key) {
  FRIEND_DISPLAY_LIST* list = current(tabbed_list_tab);
  if (!list) return;
  if (key == 'H') {
    list->scroll = list->scroll - kPage < 0 ? 0 : list->scroll - kPage;
  } else if (key == 'P' && list->count >= kPage) {
    list->scroll += kPage;
    // The clamp keeps the last page full: with count 20, scroll 12 goes to 18, then back to 14.
    if (list->scroll > list->count - kPage) list->scroll = list->count - kPage;
  }
}

void list_panel_draw_rows(int32_t x, int32_t y, int32_t tab) {
  const FRIEND_DISPLAY_LIST* list = current(tab);
  if (!list || !screen_back) return;
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  const uint16_t saved = font_get_color();
  for (int32_t k = 0; k < TABBED_LIST_ROWS; ++k) {
    const int32_t index = list->scroll + k;
    if (index < 0 || index >= FRIEND_RECORDS) continue;
    const FRIEND_RECORD& f = list->entries[index];
    if (!friend_in_use(f)) continue;
    const int32_t top = y + kRowStep * k;
    // Rows are 21 apart but 18 tall, so the 3-pixel gaps between them hover nothing.
    if (mx >= x && mx < x + kRowWidth && my >= top && my < top + kRowHeight)
      char_window_command("system\\mapbutton.mda", 0, x, top, 128);
    // The selection is compared with the shown row k, not the list index, so the highlight follows
    // the screen row across paging.
    if (friend_selected == k)
      gfx16_fill_rect_blend(x, top, kRowWidth, kRowHeight, window_colour(WINDOW_COLOUR_SELECTION), screen_back, 128);
    // The name's field may be full: read it to its end, cut on a character boundary.
    const std::string_view field(f.name, strnlen(f.name, sizeof f.name));
    const std::string name(field.substr(0, plat::cp936::wholeLength(field, sizeof f.name)));
    char text[48];
    if (f.online) {
      font_set_color(window_colour(WINDOW_COLOUR_ONLINE));
      // Online rows lead with the last state as an unsigned byte: state 3 and name Ann give
      // "3-Ann".
      std::snprintf(text, sizeof text, "%d-%s", static_cast<uint8_t>(f.last_state), name.c_str());
    } else {
      font_set_color(window_colour(WINDOW_COLOUR_ROW));
      std::snprintf(text, sizeof text, "%s", name.c_str());
    }
    char_window_text(x + 8, top + 1, text);
    // The caller's font colour is put back after each row.
    font_set_color(saved);
  }
}
