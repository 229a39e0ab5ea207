/*
 * Draws and drives the help window over help_state. Toggling it open places and clears the search
 * field, and the first draw builds the topic list. Each draw then paints the background, the
 * field, up to 15 list rows and the body lines from first_line. Input hit-tests the mouse,
 * relative to the window, against a table of seven controls and fifteen row boxes. act forwards
 * each hit to the help_topics functions, the body scroll or the search.
 */
#include "ui/windows/help_window.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/common/web_pages.h"
#include "base/game/frame_input.h"
#include "base/res/res_tables.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "plat/cp936.h"
#include "ui/window_control/window_colours.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/help_topics.h"

namespace {

constexpr int32_t kBackground = 19;
constexpr WINDOW_RECT kFallback = {40, 80, 760, 510};
constexpr CTL_RECT kSearchRect = {309, 398, 467, 415};
constexpr int32_t kSearchChars = 14;
constexpr int32_t kRows = 15, kRowStep = 22;
constexpr int32_t kPaneX = 301, kPaneY = 67, kPaneWidth = 359, kPaneHeight = 310;
constexpr float kEmoteSpeed = 0.07f;
constexpr const char* kHomePage = "http://www.veldra.example/";

// ROW_FIRST + k names visible row k; the fixed controls take 0 to 6.
enum : int32_t { CLOSE, LIST_UP, LIST_DOWN, TEXT_UP, TEXT_DOWN, SEARCH, HOME, ROW_FIRST = 100 };

constexpr auto make_controls() {
  struct Table {
    WINDOW_HIT_RECT r[7 + kRows];
  } t{{{684, 5, 712, 33, CLOSE},
       {258, 362, 279, 383, LIST_UP},
       {258, 389, 279, 410, LIST_DOWN},
       {668, 334, 689, 355, TEXT_UP},
       {668, 361, 689, 382, TEXT_DOWN},
       {468, 396, 531, 417, SEARCH},
       {566, 395, 652, 417, HOME}}};
  // Row k's box runs from y 68 + 22k to 97 + 22k (row 2 spans 112 to 141), so each box overlaps
  // the next by 7 pixels.
  for (int32_t k = 0; k < kRows; ++k) t.r[7 + k] = {35, 68 + kRowStep * k, 247, 97 + kRowStep * k, ROW_FIRST + k};
  return t;
}
constexpr auto k_controls = make_controls();

void close_help() { window_close_self(WindowKind::Help); }

bool has_children(const RES_HELP_ENTRY* e) {
  for (int32_t i = 0; i < res_help_count(); ++i)
    if (res_help_entry(i)->parent_id == e->id && res_help_entry(i) != e) return true;
  return false;
}

void draw_rows(const WINDOW_RECT& w) {
  const HELP_STATE& s = help_state;
  const int32_t n = static_cast<int32_t>(s.visible.size());
  // Only the first 15 visible rows are drawn; the list scrolls by moving the start id, not through
  // an offset here.
  for (int32_t k = 0; k < n && k < kRows; ++k) {
    const RES_HELP_ENTRY* e = res_help_entry(s.visible[static_cast<size_t>(k)]);
    if (!e) continue;
    const bool shown = static_cast<int32_t>(e->id) == s.shown_id;
    const int32_t y = w.y0 + 74 + kRowStep * k;
    if (shown)
      gfx16_fill_rect_blend(w.x0 + 35, w.y0 + 71 + kRowStep * k, 215, 21, window_colour(WINDOW_COLOUR_SELECTION),
                            screen_back, 128);
    int32_t icon = 144, icon_x = 40, title_x = 72;
    if (e->parent_id != 0) {
      icon_x = 70;
      title_x = 90;
    } else if (has_children(e)) {
      // Icons: 145 for the open, expanded parent, 146 for any other parent, and 144 for children
      // and for topics without children.
      icon = static_cast<int32_t>(e->id) == s.open_id && s.expanded ? 145 : 146;
    }
    // A shown child or childless topic gets a second, lighter highlight that starts at its icon.
    if (shown && icon == 144)
      gfx16_fill_rect_blend(w.x0 + icon_x, y - 3, 215, 21, window_colour(WINDOW_COLOUR_HOVER), screen_back, 64);
    char_window_button(icon, w.x0 + icon_x, y);
    // A full title field has no NUL: read to its end, cut on a character boundary.
    const std::string_view field(e->title, strnlen(e->title, sizeof e->title));
    const std::string title(field.substr(0, plat::cp936::wholeLength(field, sizeof e->title)));
    char_window_text(w.x0 + title_x, y, title.c_str());
  }
}

void draw_body(const WINDOW_RECT& w) {
  if (!emote_text) return;
  const HELP_STATE& s = help_state;
  int32_t used = 0;
  // A negative first_line is read as 0.
  for (size_t i = static_cast<size_t>(s.first_line < 0 ? 0 : s.first_line); i < s.lines.size(); ++i) {
    // Empty lines, such as those between back-to-back markers, take no space.
    if (s.lines[i].empty()) continue;
    plat::Rect measured{0, 0, kPaneWidth, kPaneHeight - used};
    // Drawing stops once fewer than 20 pixels remain: with 295 of 310 used, only 15 are left.
    if (measured.bottom < 20) break;
    if (emote_text->emote_text_layout(s.lines[i].c_str(), &measured, 0, nullptr, 0) == EMOTE_TEXT_FAIL) break;
    emote_text->emote_text_draw_line(w.x0 + kPaneX, w.y0 + kPaneY + used, kPaneWidth, kPaneHeight - used,
                                     s.lines[i].c_str());
    used += measured.bottom - measured.top;
    if (used > kPaneHeight) break;
  }
  // The flush runs on every draw, even when no line fit.
  emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, kEmoteSpeed, screen_back, 0);
}

void search() {
  // The search text is cut to what the 64-byte buffer holds; an empty field makes help_search
  // return false.
  char text[64] = {};
  help_search_edit.get_text(text, sizeof text);
  help_search(text);
}

void act(int32_t hit) {
  HELP_STATE& s = help_state;
  switch (hit) {
    case CLOSE: close_help(); return;
    case LIST_UP: help_list_up(); return;
    case LIST_DOWN: help_list_down(); return;
    case TEXT_UP:
      if (s.first_line > 0) --s.first_line;
      return;
    case TEXT_DOWN:
      // The body can scroll only until its last line is at the top.
      if (s.first_line + 1 < static_cast<int32_t>(s.lines.size())) ++s.first_line;
      return;
    case SEARCH: search(); return;
    case HOME: open_html_page(kHomePage); return;
    default:
      if (hit >= ROW_FIRST) help_click_row(hit - ROW_FIRST);
      return;
  }
}

}  // namespace

void help_window_closed(WindowCloseBy) { edit_deactivate(&help_search_edit); }

void help_window_toggle() {
  if (window_slots[WindowKind::Help] >= 0) {
    // An open window goes through window_toggle with no callbacks and returns before the search
    // field is touched.
    window_toggle(WindowKind::Help, kFallback, nullptr, nullptr, 0, 0);
    return;
  }
  window_toggle(WindowKind::Help, char_window_rect(kBackground, kFallback), help_window_draw, help_window_input, 0, 0);
  // Opening shows the search field in its place and empties it.
  edit_show_at(&help_search_edit, kSearchRect, kSearchChars);
  help_search_edit.clear_text();
  item_window_say(true, "help");
}

void help_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w) || !screen_back) return;
  // The module reset clears built along with help_state, so the list is built again on the next
  // first draw.
  if (!help_state.built) {
    help_state.built = 1;
    help_state.start_id = 0;
    help_list_rebuild();
  }
  char_window_picture(kBackground, w.x0, w.y0);
  edit_draw_offset(&help_search_edit, w.x0, w.y0, screen_back);
  draw_rows(w);
  draw_body(w);
}

void help_window_input() {
  WINDOW_RECT w;
  if (!window_input_begin(&w)) return;
  tip_hide();
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{k_controls.r}, frame_input.raw_mouse_x - w.x0,
                                 frame_input.raw_mouse_y - w.y0);
  const uint8_t event = frame_input.event_code;
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release offers the click to the search field and plays the button sound, even
    // outside the controls.
    edit_activate_at(&help_search_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    hud_play_sound("EFC\\button01.wav");
    if (hit >= 0) act(hit);
  }
  if ((event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) && window_slots[WindowKind::Help] >= 0)
    close_help();
  window_input_end();
}
