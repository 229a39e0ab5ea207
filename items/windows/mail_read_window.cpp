/*
 * Shows one mail, the one whose id is in mail_state.current_id, in its own window and runs the
 * actions on it. read_draw and read_input are the window callbacks that mail_read_reopen installs.
 * Both look the mail up again through current() on every call and handle a missing mail. Hit ids
 * from mail_read_hit choose the button art through button_of and the action through act, and each
 * action sends its request through the mail request calls. A toll mail changes the art and
 * behaviour of delete, hides the gold, and puts a confirmation in front of taking the item. The
 * item tooltip is driven through tip_state with the kind TIP_KIND_MAIL.
 */
#include "items/windows/mail_read_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/game/frame_input.h"
#include "base/items/item_def.h"
#include "base/items/money_text.h"
#include "base/sound/hud_sound.h"
#include "base/windows/confirm_box.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/containers/item_entry.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_list.h"
#include "items/mail/mail_requests.h"
#include "items/mail/mail_state.h"
#include "items/tip/tip_text.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mail_window_parts.h"
#include "items/windows/tip_box.h"

namespace {

constexpr uint8_t EVENT_LEFT_RELEASE = 245;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr float EMOTE_SPEED = 0.07f;

// Control ids equal their index (0 to 6), so read_input can use k_controls[hit] directly.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {247, 9, 275, 37, MAIL_READ_CLOSE},  {179, 367, 242, 388, MAIL_READ_REPLY}, {108, 369, 171, 390, MAIL_READ_DELETE},
    {245, 268, 266, 289, MAIL_READ_UP},  {245, 290, 266, 311, MAIL_READ_DOWN},  {26, 273, 58, 305, MAIL_READ_ITEM},
    {68, 289, 148, 303, MAIL_READ_GOLD},
};

// The mail shown, looked up afresh each time: handlers change the list between frames.
MAIL_ENTRY* current() { return mail_find(mail_state.current_id); }
// A null mail is never treated as a toll mail.
bool toll(const MAIL_ENTRY* m) { return m && m->kind == MAIL_KIND_TOLL; }

// Only close, reply, delete and the two scroll buttons have art; the item and gold areas return
// -1. Delete uses different art for a toll mail, where the action is a refusal.
int32_t button_of(int32_t hit, const MAIL_ENTRY* m) {
  switch (hit) {
    case MAIL_READ_CLOSE: return 1;
    case MAIL_READ_REPLY: return 157;
    case MAIL_READ_DELETE: return toll(m) ? 159 : 63;
    case MAIL_READ_UP: return 7;
    case MAIL_READ_DOWN: return 9;
    default: return -1;
  }
}

// When the mail has no item, or its definition is not found, the slot is returned
// default-constructed. read_draw draws the cell only when the slot's id is 0 or higher.
ITEM_SLOT attached(const MAIL_ENTRY& m) {
  ITEM_SLOT s;
  const ITEM_DEF* def = m.item_id != 0 ? item_find_def(static_cast<uint32_t>(m.item_id)) : nullptr;
  if (!def) return s;
  s.id = m.item_id;
  s.amount = m.amount;
  s.icon = item_def_icon(*def);
  return s;
}

void read_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (!screen_back || window_get_rect(window_slots[WindowKind::MailRead], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  item_window_draw_frame(ITEM_FRAME_MAIL_READ, x, y);
  const MAIL_ENTRY* m = current();
  // Buttons are drawn even when the mail is no longer in the list, so the window can still be
  // closed.
  for (const WINDOW_HIT_RECT& c : k_controls) {
    const int32_t b = button_of(c.id, m);
    if (b >= 0) item_window_button(b, x + c.x0, y + c.y0);
  }
  if (!m) return;
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  mail_draw_kind_icon(m->kind, x + 31, y + 44);
  font_draw_text(x + 74, y + 44, mail_sender(*m).c_str(), 1, screen_back);
  char id[16];
  std::snprintf(id, sizeof id, "%d", static_cast<int32_t>(m->sender_id));
  font_draw_text(x + 180, y + 44, id, 1, screen_back);
  font_draw_text(x + 74, y + 70, mail_title(*m).c_str(), 1, screen_back);
  // The body text is drawn only when the emote text engine exists and the text is not empty.
  if (emote_text && mail_state.text[0] != '\0') {
    emote_text->emote_text_draw_line(x + 28, y + 106, 206, 148, mail_state.text);
    emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, EMOTE_SPEED, screen_back, 0);
  }
  const ITEM_SLOT s = attached(*m);
  if (s.id >= 0) mail_draw_item_cell(x, y, s.icon, s.amount);
  // For a mail that is not a toll mail, the gold art is drawn at the gold area. The amount appears
  // only while that area is hovered.
  if (!toll(m)) item_window_button(62, x + 62, y + 273);
  const int32_t mx = frame_input.raw_mouse_x - x, my = frame_input.raw_mouse_y - y;
  const int32_t hit = mail_read_hit(mx, my);
  if (hit == MAIL_READ_GOLD && !toll(m)) {
    char money[MONEY_TEXT_SIZE];
    item_draw_money(m->gold, money, x + 70, y + 290, -1);
  }
  // The tooltip box is drawn only while the item is hovered and the shown tip belongs to the mail
  // window.
  if (hit == MAIL_READ_ITEM && s.id >= 0 && tip_state.shown && tip_state.kind == TIP_KIND_MAIL) tip_draw_box(0, s);
}

void hover_item(const MAIL_ENTRY* m, int32_t hit) {
  // When the mouse leaves the item, or there is no item, a mail tip is hidden only if it is shown
  // or pending. Tips of other kinds are left alone.
  if (hit != MAIL_READ_ITEM || !m || m->item_id == 0) {
    if (tip_state.kind == TIP_KIND_MAIL && (tip_state.shown || tip_state.hovered_row != TIP_NO_ROW)) tip_hide();
    return;
  }
  // Row 0 marks the mail item as already requested, so the tip text is built once per hover.
  if (tip_state.kind == TIP_KIND_MAIL && tip_state.hovered_row == 0) return;
  if (!tip_delay_passed()) return;
  tip_state.hovered_row = 0;
  // The text is passed with TIP_TEXT_SIZE - 1 as its length limit, and no tip is shown when
  // mail_read_item_tip returns null.
  if (const char* text = mail_read_item_tip()) tip_show_text(text, TIP_TEXT_SIZE - 1, TIP_KIND_MAIL);
}

void act(int32_t hit) {
  switch (hit) {
    case MAIL_READ_CLOSE:
      hud_play_sound(SOUND_CLICK);
      mail_read_close();
      break;
    case MAIL_READ_REPLY: mail_read_reply(); break;
    case MAIL_READ_DELETE: mail_read_delete(); break;
    case MAIL_READ_UP:
    // Up and down only play the sound; mail_state.text_top is not changed here.
    case MAIL_READ_DOWN: hud_play_sound(SOUND_CLICK); break;  // the text keeps its place
    case MAIL_READ_ITEM: mail_read_take_item(); break;
    case MAIL_READ_GOLD: mail_read_take_gold(); break;
    default: break;
  }
}

void read_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = mail_read_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  const MAIL_ENTRY* m = current();
  const int32_t button = button_of(hit, m);
  hover_item(m, hit);
  // With no button, both the pointer and the look are unused. For a button, the look is one past
  // its base art.
  const bool close = mail_window_input_common(r, hit, button >= 0 ? &k_controls[hit] : nullptr, button + 1);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    act(hit);
  } else if (close) {
    window_close_self(WindowKind::MailRead);
  }
  window_input_end();
}

}  // namespace

int32_t mail_read_hit(int32_t x, int32_t y) { return window_hit({k_controls}, x, y); }

void mail_read_reopen() {
  // Closing first makes window_toggle open a fresh window instead of closing the open one.
  mail_read_close();
  const WINDOW_RECT rect = item_window_rect(ITEM_FRAME_MAIL_READ);
  window_toggle(WindowKind::MailRead, rect, read_draw, read_input, 0, 0);
  // The text scroll goes back to the top each time the window opens.
  mail_state.text_top = 0;
  item_window_say(true, "mail-read");
}

void mail_read_close() { window_close_kind(WindowKind::MailRead, WindowCloseBy::Own); }

void mail_read_reply() {
  const MAIL_ENTRY* m = current();
  if (!m) return;
  hud_play_sound(SOUND_CLICK);
  // The sender and the title are copied before the compose window is opened and the mailbox is
  // closed, so nothing is read from the entry after those calls.
  const uint32_t sender = m->sender_id;
  const std::string title = "RE:" + mail_title(*m);
  mail_compose_open();
  mail_box_close();
  edit_set_int(&mail_id_box(), static_cast<int32_t>(sender));
  mail_title_box().clear_text();
  // The title box is cleared first so that the "RE:" title replaces any earlier text.
  mail_title_box().insert_text(title.c_str());
  mail_check_addressee();
}

void mail_read_delete() {
  const MAIL_ENTRY* m = current();
  if (!m) return;
  hud_play_sound(SOUND_CLICK);
  // Both choices go through a confirmation box; the lambdas capture nothing and send the request
  // only when confirmed.
  if (toll(m)) confirm_box_open("Are you sure to", [] { mail_send_refuse(); }, {});
  else confirm_box_open("Are you sure to delete the mail?", [] { mail_send_delete(); }, {});
}

void mail_read_take_item() {
  const MAIL_ENTRY* m = current();
  if (!m || m->item_id == 0) return;
  hud_play_sound(SOUND_CLICK);
  // For a toll mail, the gold field is the price of taking the item out, and a confirmation
  // stating it comes first. Other mails withdraw at once.
  if (toll(m)) {
    char question[192];
    std::snprintf(question, sizeof question,
                  "This is a toll mail, you should pay %d VSO Currency for taking items of the letter out. Are you "
                  "sure to take it out?",
                  m->gold);
    confirm_box_open(question, [] { mail_send_withdraw(); }, {});
  } else {
    mail_send_withdraw();
  }
}

void mail_read_take_gold() {
  const MAIL_ENTRY* m = current();
  // A mail with no gold does nothing and plays no sound.
  if (!m || m->gold == 0) return;
  hud_play_sound(SOUND_CLICK);
  mail_send_take_gold(m->id);
}

const char* mail_read_item_tip() {
  const MAIL_ENTRY* m = current();
  if (!m || m->item_id == 0) return nullptr;
  const ITEM_DEF* def = item_find_def(static_cast<uint32_t>(m->item_id));
  if (!def) return nullptr;
  // The tooltip starts from the definition's own body.
  ITEM_BODY body = item_def_body(*def);
  if (mail_state.details_present) {
    // The details begin as an item entry whose groups lie over the definition's.
    plat::ByteReader r(mail_state.details, ITEM_ENTRY_SIZE);
    // When details are present, their first ITEM_ENTRY_SIZE bytes are read as an item entry, and
    // its effects are laid over the definition body before formatting.
    item_entry_lay_effects(item_entry_read(r), body);
  }
  return item_format_tip(*def, body);
}

void mail_read_window_closed(WindowCloseBy) {
  tip_hide();
  item_window_say(false, "mail-read");
}
