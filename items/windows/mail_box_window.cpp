/*
 * Draws the mailbox window as a paged list of mails and handles its input. box_draw and box_input
 * are the draw and input callbacks that mail_box_toggle hands to window_toggle. Both read the
 * shared mail_state.page and mail_list(). mail_box_hit turns a point relative to the window corner
 * into a button id or MAIL_BOX_ROW + row. box_input stores the hovered row in selection[0], which
 * box_draw uses for the hover colour. Clicking a row stores it in selection[1], clears the mail
 * details, and requests that mail by id.
 */
#include "items/windows/mail_box_window.h"

#include <cstdio>
#include <string>

#include "base/game/frame_input.h"
#include "base/items/item_def.h"
#include "base/items/item_icon_table.h"
#include "base/sound/hud_sound.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_list.h"
#include "items/mail/mail_requests.h"
#include "items/mail/mail_state.h"
#include "items/windows/mail_window_parts.h"
#include "ui/window_control/window_toggles.h"

namespace {

constexpr uint8_t EVENT_LEFT_RELEASE = 245;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
// The row colours: plain, a player's mail, hovered.
constexpr int COLOUR_SYSTEM = 0, COLOUR_PLAYER = 1, COLOUR_HOVER = 6;

// Button ids equal their index in this array (0 to 3), which lets box_input index it directly with
// a hit id.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {247, 9, 275, 37, MAIL_BOX_CLOSE},
    {30, 367, 93, 388, MAIL_BOX_NEW},
    {200, 367, 221, 388, MAIL_BOX_UP},
    {225, 367, 246, 388, MAIL_BOX_DOWN},
};
// Base art for each control, in the same order as k_controls; one past an entry is its hover look.
constexpr int32_t k_buttons[] = {1, 153, 7, 9};

MAIL_LIST& L() { return mail_list(); }

// The upper bound is applied first and then the lower one, so an empty list, whose last page is 0,
// also ends on page 0.
void clamp_page() {
  const int32_t last = mail_box_last_page();
  if (mail_state.page > last) mail_state.page = last;
  if (mail_state.page < 0) mail_state.page = 0;
}

// The mail's icon: its attached item's, else its kind's.
void draw_icon(const MAIL_ENTRY& m, int32_t x, int32_t y) {
  if (m.item_id != 0) {
    if (const ITEM_DEF* def = item_find_def(static_cast<uint32_t>(m.item_id)))
      if (const Img256Frame* icon = item_icon_frame(item_def_icon(*def))) img256_draw(x, y, icon, screen_back);
    return;
  }
  mail_draw_kind_icon(m.kind, x, y);
}

void box_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // The window draws nothing when there is no back buffer or its slot has no rectangle.
  if (!screen_back || window_get_rect(window_slots[WindowKind::MailBox], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  clamp_page();
  item_window_draw_frame(ITEM_FRAME_MAIL_BOX, x, y);
  for (size_t b = 0; b < std::size(k_controls); ++b)
    item_window_button(k_buttons[b], x + k_controls[b].x0, y + k_controls[b].y0);
  const uint16_t before = font_get_color();
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  // The rows shown are list entries page * MAIL_ROWS onward; the loop stops at the end of the
  // list, so the last page may be partly empty.
  for (int32_t row = 0; row < MAIL_ROWS; ++row) {
    const int32_t index = row + mail_state.page * MAIL_ROWS;
    if (index >= L().mails.count) break;
    const MAIL_ENTRY& m = L().mails.data[index];
    const int32_t ry = y + MAIL_ROW_Y + MAIL_ROW_HEIGHT * row;
    // The hovered row takes priority over the sender colour. Mails with a nonzero sender_id use
    // the player colour, and the rest use the plain colour.
    const int colour = L().selection[0] == row ? COLOUR_HOVER : m.sender_id != 0 ? COLOUR_PLAYER : COLOUR_SYSTEM;
    font_set_color(system_colours[colour]);
    font_draw_text(x + 74, ry, mail_sender(m).c_str(), 1, screen_back);
    char days[32];
    std::snprintf(days, sizeof days, "Left %d days", m.days);
    font_draw_text(x + 180, ry, days, 1, screen_back);
    font_draw_text(x + 74, ry + 19, mail_title(m).c_str(), 1, screen_back);
    draw_icon(m, x + 31, ry);
  }
  // The font colour in use before the rows were drawn is restored, so later drawing keeps its own
  // colour.
  font_set_color(before);
}

void act(int32_t hit) {
  switch (hit) {
    case MAIL_BOX_CLOSE:
      hud_play_sound(SOUND_CLICK);
      mail_box_close();
      break;
    case MAIL_BOX_NEW:
      hud_play_sound(SOUND_CLICK);
      // The mailbox is closed before the compose window opens.
      mail_box_close();
      mail_compose_open();
      break;
    case MAIL_BOX_UP:
      hud_play_sound(SOUND_CLICK);
      --mail_state.page;
      clamp_page();
      break;
    case MAIL_BOX_DOWN:
      hud_play_sound(SOUND_CLICK);
      ++mail_state.page;
      clamp_page();
      break;
    default:
      // Ids at MAIL_BOX_ROW and above are rows. Ids between the buttons and MAIL_BOX_ROW are never
      // produced by mail_box_hit.
      if (hit >= MAIL_BOX_ROW) mail_box_click_row(hit - MAIL_BOX_ROW);
      break;
  }
}

void box_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = mail_box_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  // Only ids 0 to 3 are buttons; rows get no pressed look from mail_window_input_common.
  const bool button = hit >= 0 && hit < MAIL_BOX_ROW;
  // Hover is recalculated every input frame, and -1 means no row is hovered.
  L().selection[0] = hit >= MAIL_BOX_ROW ? hit - MAIL_BOX_ROW : -1;
  const bool close = mail_window_input_common(r, hit, button ? &k_controls[hit] : nullptr,
                                              button ? k_buttons[hit] + 1 : -1);
  // A left release on any element acts on it. The common close check is used only when no element
  // was clicked.
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    act(hit);
  } else if (close) {
    window_close_self(WindowKind::MailBox);
  }
  window_input_end();
}

}  // namespace

int32_t mail_box_hit(int32_t x, int32_t y) {
  const int32_t hit = window_hit({k_controls}, x, y);
  if (hit >= 0) return hit;
  // Rows fill the column from x 29 to 229 starting at y 62; anything left of, right of or above it
  // misses.
  if (x < MAIL_ROW_X0 || x > MAIL_ROW_X1 || y < MAIL_ROW_Y) return -1;
  // Each row is 50 pixels tall: y 180 gives (180 - 62) / 50 = 2, so the hit is MAIL_BOX_ROW + 2 =
  // 12. Points below the last row return -1.
  const int32_t row = (y - MAIL_ROW_Y) / MAIL_ROW_HEIGHT;
  return row < MAIL_ROWS ? MAIL_BOX_ROW + row : -1;
}

int32_t mail_box_last_page() {
  const int32_t count = mail_list().mails.count;
  // This is a ceiling division. For 13 mails and 6 rows a page it gives (13 + 5) / 6 - 1 = 2,
  // which is the third page.
  return count > 0 ? (count + MAIL_ROWS - 1) / MAIL_ROWS - 1 : 0;
}

void mail_box_toggle() {
  const WINDOW_RECT rect = item_window_rect(ITEM_FRAME_MAIL_BOX);
  // When the toggle does not open the window, the page is not clamped and nothing is announced.
  if (!window_toggle(WindowKind::MailBox, rect, box_draw, box_input, 0, 0)) return;
  clamp_page();
  item_window_say(true, "mail-box");
}

void mail_box_close() { window_close_kind(WindowKind::MailBox, WindowCloseBy::Own); }

void mail_box_click_row(int32_t row) {
  const int32_t index = row + mail_state.page * MAIL_ROWS;
  // The row is checked against the page size and the list length, so a click on an empty row of
  // the last page does nothing.
  if (row < 0 || row >= MAIL_ROWS || index >= L().mails.count) return;
  hud_play_sound(SOUND_CLICK);
  mail_details_clear();
  L().selection[1] = row;
  mail_send_read(L().mails.data[index].id);
}

void mail_box_window_closed(WindowCloseBy) {
  L().selection[0] = -1;
  item_window_say(false, "mail-box");
}
