/*
 * The title window lists the player's titles from title_table five rows at a time, starting at
 * record title_list_top, and shows the current title in the first title edit box.
 * title_window_toggle asks for the list if it is not loaded, fills the box and opens the window
 * with the draw and input callbacks. Input turns the mouse into a hit id: a k_controls entry, or
 * ROW_FIRST + row when no control is under the mouse. On left release, act scrolls, selects, sends
 * the wear or clear request, or closes. Input also starts a row's description tooltip once the tip
 * delay has passed, and draw paints it through draw_tip after the rows.
 */
#include "ui/windows/char/title_window.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/player_state.h"
#include "base/state/title_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "plat/cp936.h"
#include "plat/types.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

// The record index shown in the top row; MODULE_RESET puts it back to 0.
int32_t title_list_top = 0;

namespace {

constexpr int32_t kPictureFrame = 22;
constexpr WINDOW_RECT kDefaultRect = {90, 100, 90 + 280, 100 + 250};
constexpr CTL_RECT kBoxRect = {21, 70, 147, 86};
constexpr int32_t kBoxBytes = 17;
// Row k covers y from 123 + 24k up to but not including 141 + 24k, so the rows start at 123, 147,
// 171, 195 and 219, with 6-pixel gaps that hit no row.
constexpr int32_t kRows = 5, kRowY = 123, kRowStep = 24, kRowHeight = 18, kRowX0 = 16, kRowX1 = 272;
constexpr int32_t kTipWidth = 192;
constexpr float kEmoteSpeed = 0.07f;
constexpr int kBlack = 1, kMagenta = 6;
constexpr int32_t ROW_FIRST = 5;  // hit ids of rows: ROW_FIRST + k

// Each entry's position equals its control id, because input uses the hit as an index into both
// k_controls and k_frames.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {224, 9, 252, 37, TITLE_CLOSE},   {187, 196, 208, 217, TITLE_UP},       {187, 223, 208, 244, TITLE_DOWN},
    {188, 104, 251, 125, TITLE_WEAR}, {188, 132, 251, 153, TITLE_TAKE_OFF},
};
// Hover and pressed frames by control.
constexpr int32_t k_frames[][2] = {{1, 2}, {7, 8}, {9, 10}, {27, 28}, {85, 86}};

MODULE_RESET("title window", [] { title_list_top = 0; });

CTitleEdit& box() { return title_edits[0]; }

// A record counts only when its index is in range and its id, read as a signed 16-bit value, is
// above zero.
bool used(int32_t r) { return r >= 0 && r<TITLE_RECORDS&& static_cast<int16_t>(title_table.records[r].id)> 0; }

void close_window() { window_close_self(WindowKind::Title); }

// The row (0..4) under the point relative to the window: x inclusive, y half-open.
int32_t row_at(int32_t x, int32_t y) {
  // Example: (100, 150) falls in row 1 (147..164); (100, 166) is in a gap and returns -1.
  if (x < kRowX0 || x > kRowX1) return -1;
  for (int32_t k = 0; k < kRows; ++k)
    if (y >= kRowY + kRowStep * k && y < kRowY + kRowStep * k + kRowHeight) return k;
  return -1;
}

void draw_tip(const WINDOW_RECT& r) {
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  // The tip is drawn only while the raw mouse is inside the window rect, with the left and top
  // edges excluded and the right and bottom edges included.
  if (!(r.x0 < mx && mx <= r.x1 && r.y0 < my && my <= r.y1)) return;
  if (!tip_state.shown || tip_state.kind != TIP_KIND_TITLE || !used(tip_state.shown_row)) return;
  if (!emote_text) return;
  // The text is laid out 160 wide; the box is the laid-out bottom plus 32, and never less than 80
  // tall.
  plat::Rect measured{0, 0, 160, 800};
  emote_text->emote_text_layout(tip_state.text, &measured, 0, nullptr, 0);
  int32_t h = measured.bottom + 32;
  if (h < 80) h = 80;
  int32_t x = 0, y = 0;
  title_tip_place(mx, my, h, &x, &y);
  draw_window_frame(x, y, kTipWidth, h, screen_back);
  gfx16_fill_rect(x + 2, y + 2, kTipWidth - 4, h - 6, system_colours[kBlack], screen_back);
  emote_text->emote_text_draw_line(x + 16, y + 16, measured.right, h, tip_state.text);
  emote_text->emote_text_flush(mx, my, kEmoteSpeed, screen_back, 0);
}

void act(int32_t hit) {
  TITLE_TABLE& t = title_table;
  if (hit == TITLE_CLOSE) {
    hud_play_sound("EFC\\button01.wav");
    close_window();
  } else if (hit == TITLE_UP) {
    if (title_list_top > 0) {
      --title_list_top;
      hud_play_sound("EFC\\button01.wav");
    }
  } else if (hit == TITLE_DOWN) {
    int32_t filled = 0;
    // Counts the used records from the top row to the end of the table.
    for (int32_t r = title_list_top; r < TITLE_RECORDS; ++r) filled += used(r);
    // Scrolling goes on only while at least six used records remain, one more than the five
    // visible. With six titles and top 0, the list moves to 1 and then stops.
    if (filled >= 6) {
      ++title_list_top;
      hud_play_sound("EFC\\button01.wav");
    }
  } else if (hit == TITLE_WEAR) {
    // Wear needs a selection in range with a nonzero id; it sends the request and closes the
    // window.
    if (t.selected >= 0 && t.selected < TITLE_RECORDS && t.records[t.selected].id != 0) {
      req_title_set(t.records[t.selected].id);
      hud_play_sound("EFC\\button01.wav");
      close_window();
    }
  } else if (hit == TITLE_TAKE_OFF) {
    // Take-off sends the clear request with no check on the current title.
    req_title_clear();
    hud_play_sound("EFC\\button01.wav");
    close_window();
  } else if (hit >= ROW_FIRST) {
    // A row hit maps to the record title_list_top + k.
    const int32_t r = title_list_top + hit - ROW_FIRST;
    if (r >= 0 && r < TITLE_RECORDS && t.records[r].id != 0) {
      t.selected = r;
      hud_play_sound("EFC\\button01.wav");
    }
  }
}

}  // namespace

// Example: with the mouse at (400, 300) and h 100, the box goes to (304, 184). With mx 50, x would
// be -46, so it falls back to 50. The right and bottom clamps run last, so a 192-wide box ends at
// x 800 at most.
void title_tip_place(int32_t mx, int32_t my, int32_t h, int32_t* x, int32_t* y) {
  *x = mx - 96;
  if (*x < 1) *x = mx;
  *y = my - h - 16;
  if (*y < 0) *y = my + 32;
  if (*x + kTipWidth > 799) *x = 608;
  if (*y + h > 599) *y = 600 - h;
}

void title_window_closed(WindowCloseBy) { edit_deactivate(&box()); }

void title_window_toggle() {
  // The list request goes out before the toggle, whether the window is opening or not.
  if (!title_table.list_loaded) req_title_list();
  // When the window already holds a slot, it is toggled with no callbacks and the box setup is
  // skipped.
  if (window_slots[WindowKind::Title] >= 0) {
    window_toggle(WindowKind::Title, kDefaultRect, nullptr, nullptr, 0, 0);
    return;
  }
  edit_show_at(&box(), kBoxRect, kBoxBytes);
  box().clear_text();
  // The title cut to the box on a character boundary.
  const std::string_view title(player_state.title, strnlen(player_state.title, sizeof player_state.title));
  // The title is read up to its field size even without a NUL, then cut to 17 bytes on a CP936
  // character boundary, so no half character reaches the box.
  const std::string shown(title.substr(0, plat::cp936::wholeLength(title, kBoxBytes)));
  box().insert_text(shown.c_str());
  window_toggle(WindowKind::Title, char_window_rect(kPictureFrame, kDefaultRect), title_window_draw, title_window_input,
                0, 0);
  item_window_say(true, "title");
}

void title_window_draw() {
  WINDOW_RECT r{};
  // Nothing is drawn without the back buffer or a current window rect.
  if (!screen_back || !char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  edit_draw_offset(&box(), r.x0, r.y0, screen_back);
  // Until the list arrives, only the picture and the title box are drawn.
  if (!title_table.list_loaded) return;
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t row = title_list_top + k;
    if (!used(row)) continue;
    const int32_t y = kRowY + kRowStep * k;
    if (mx >= kRowX0 && mx <= kRowX1 && my >= y && my < y + kRowHeight) char_window_button(0, r.x0 + 19, r.y0 + y);
    if (row == title_table.selected)
      gfx16_fill_rect(r.x0 + 19, r.y0 + y, 150, 18, system_colours[kMagenta], screen_back);
    // The buffer is one byte longer than the field, so a name that fills its field still ends in a
    // NUL.
    char name[TITLE_NAME_SIZE + 1] = {};
    std::memcpy(name, title_table.records[row].name, TITLE_NAME_SIZE);
    char_window_text(r.x0 + 21, r.y0 + y + 1, name);
  }
  // The tip is drawn last so it covers the rows.
  draw_tip(r);
}

void title_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  int32_t hit = window_hit({k_controls}, x, y);
  // A control under the mouse takes priority, and the row is looked up only when there is none.
  const int32_t row = hit < 0 ? row_at(x, y) : -1;
  if (row >= 0) hit = ROW_FIRST + row;
  // Over nothing, the tip is hidden.
  if (hit < 0) tip_state.shown = 0;
  if (row >= 0) {
    const int32_t hovered = title_list_top + row;
    // The hovered record index is stored as a byte and capped at TIP_NO_ROW.
    tip_state.hovered_row = static_cast<uint8_t>(hovered < TIP_NO_ROW ? hovered : TIP_NO_ROW);
    // A new tip starts only for a used row other than the one already shown, and only after the
    // delay.
    if (used(hovered) && hovered != tip_state.shown_row && tip_delay_passed()) {
      tip_state.shown = 0;
      const TITLE_RECORD& t = title_table.records[hovered];
      tip_show_text(t.description, TITLE_DESCRIPTION_SIZE, TIP_KIND_TITLE);
    }
  }
  const uint8_t event = frame_input.event_code;
  const bool control = hit >= 0 && hit < ROW_FIRST;
  if (control && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS))
    char_window_button(k_frames[hit][0], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
  // Holding the button shows a control's pressed frame; held anywhere else, it drags the window.
  if (event == EVENT_LEFT_HELD) {
    if (control) char_window_button(k_frames[hit][1], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
    else window_start_drag(r);
  }
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release first lets the title box take focus at the mouse position, then runs the
    // hit's action.
    edit_activate_at(&box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit >= 0) act(hit);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    close_window();
  }
  window_input_end();
}
