/*
 * Runs the mail compose window: opening registers its draw and input callbacks with window_toggle,
 * and the input callback routes hits on the control table to sounds, style choices, box
 * activation, the attachment drop and the send. The attachment is kept as a bag page and slot in
 * mail_state and is rechecked against the bag whenever the window draws, takes input or sends. The
 * send reads and checks the boxes, packs a 52-byte head and the text into mail_state's send
 * buffer, runs frames until the addressee check answers, and only then opens a confirm box whose
 * OK calls mail_send. Closing deactivates the boxes and drops the attachment.
 */
#include "items/mail/mail_compose.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/common/item_flags.h"
#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/game_leave_mode.h"
#include "base/game/task_state.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/money_text.h"
#include "base/sound/hud_sound.h"
#include "base/windows/confirm_box.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/item_money.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_requests.h"
#include "items/mail/mail_state.h"
#include "items/windows/amount_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mail_window_parts.h"
#include "plat/bytes.h"
#include "plat/cp936.h"

namespace {

// The event codes of the left button's press and release as frame_input.event_code carries them.
constexpr uint8_t EVENT_LEFT_PRESS = 244, EVENT_LEFT_RELEASE = 245;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
// The character limits given to edit_show_at on open; the name box takes MAIL_NAME_MAX instead.
constexpr int32_t TEXT_BOX_CHARS = 1024, TITLE_BOX_CHARS = 32, ID_BOX_CHARS = 9, GOLD_BOX_CHARS = 8;
// The largest values the id and gold boxes accept.
constexpr uint32_t ID_LIMIT = 999999999, GOLD_LIMIT = 10000000;
constexpr int32_t NO_ATTACHMENT = -25;  // slot -1 + 24 x page -1
// The amount window's mode while it asks for an attachment's amount: its OK sends nothing.
constexpr int32_t AMOUNT_MODE_MAIL = 2;
// The box rectangles relative to the window corner, placed by edit_show_at on open.
constexpr CTL_RECT NAME_RECT = {63, 51, 158, 65}, ID_RECT = {189, 51, 234, 65}, TITLE_RECT = {63, 76, 235, 90},
                   TEXT_RECT = {28, 106, 234, 120}, GOLD_RECT = {68, 289, 148, 303};

constexpr const char* TEXT_NO_ADDRESSEE = "The nickname and ID of addressee can\xA1\xAFt be empty!";
constexpr const char* TEXT_NO_TITLE = "Mail subject can\xA1\xAFt be empty!";
constexpr const char* TEXT_NO_STYLE =
    "Please choose mail style\xA3\xA8send gold or pay for withdrawing letter\xA3\xA9!";
constexpr const char* TEXT_NOT_MAILABLE = "The item is not allowed to be mailed!";
constexpr const char* TEXT_NO_SUCH_ADDRESSEE = "The addressee doesn\xA1\xAFt exist, please check and input again!";

// Controls first, then the cell and the text area; the title box only for its press.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {247, 9, 275, 37, MAIL_COMPOSE_CLOSE},         {245, 216, 266, 237, MAIL_COMPOSE_UP},
    {245, 238, 266, 259, MAIL_COMPOSE_DOWN},       {177, 340, 240, 361, MAIL_COMPOSE_SEND},
    {11, 372, 74, 393, MAIL_COMPOSE_BACK},         {159, 268, 180, 289, MAIL_COMPOSE_STYLE_GOLD},
    {159, 290, 180, 311, MAIL_COMPOSE_STYLE_TOLL}, {26, 273, 58, 305, MAIL_COMPOSE_ATTACH},
    {28, 106, 234, 254, MAIL_COMPOSE_TEXT},        {63, 76, 235, 90, MAIL_COMPOSE_TITLE},
};
// The button art by control: normal look (hover and pressed follow it).
constexpr int32_t k_buttons[] = {1, 7, 9, 151, 155};

// The five boxes in drawing order. The same order decides which box takes a click first on
// release, and every one is cleared on open and deactivated on close.
CEditBox* boxes[] = {&mail_name_box(), &mail_id_box(), &mail_title_box(), &mail_text_box(), &mail_gold_box()};

// The box's text cut to max bytes on a character boundary.
void box_text(CEditBox& box, char* out, size_t max) {
  // Reads at most max bytes, stopping early at a NUL, then cuts back to whole cp936 characters so
  // a double-byte character is never split; out must hold max + 1 bytes for the NUL.
  const char* typed = edit_get_text_shared(&box);
  const std::string_view s(typed, strnlen(typed, max));
  const size_t n = plat::cp936::wholeLength(s, s.size());
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// Null when the page or slot is out of range (the -1 of no attachment included) or the slot is
// empty, meaning a negative id.
const ITEM_SLOT* attached_slot() {
  const int32_t page = mail_state.attached_page, slot = mail_state.attached_slot;
  if (page < 0 || page >= ITEM_BAG_PAGES || slot < 0 || slot >= ITEM_BAG_SLOTS) return nullptr;
  const ITEM_SLOT& s = item_containers().pages[page].slots[slot];
  return s.id >= 0 ? &s : nullptr;
}

// An attachment whose bag place was emptied (moved, used, sold) is forgotten, and one whose stack
// shrank is cut to what is left, so the cell never hides a place the mail would still name.
void keep_attachment() {
  const int32_t page = mail_state.attached_page, slot = mail_state.attached_slot;
  if (page < 0 || page >= ITEM_BAG_PAGES || slot < 0 || slot >= ITEM_BAG_SLOTS) return;
  // An unloaded page says nothing about its slots, so the attachment is kept as it stands until
  // the page is loaded.
  if (!item_containers().pages[page].loaded) return;
  const ITEM_SLOT& s = item_containers().pages[page].slots[slot];
  if (s.id < 0) {
    mail_state.attached_slot = mail_state.attached_page = -1;
    mail_state.attached_amount = 0;
  } else if (s.amount >= 1) {
    // 5 attached from a stack that now holds 3 become 3; a stack amount below 1 leaves the
    // attached amount as it is.
    mail_state.attached_amount = std::min(mail_state.attached_amount, s.amount);
  }
}

// The addressee check's answer, with the frames it takes; any way the answer cannot come ends
// the wait as "not found".
bool wait_for_addressee() {
  // Set before the request goes out. The loop then runs whole frames through frame_step, during
  // which the reply can change the state, until it leaves WAITING.
  mail_state.reply_state = MAIL_REPLY_WAITING;
  const int sent = mail_check_addressee();
  const uint32_t start = frame_input.frame_time;
  while (mail_state.reply_state == MAIL_REPLY_WAITING) {
    // A failed send, a lost link or a pending leave of the game stops the wait at once.
    if (sent == -1 || link_lost_word != 0 || game_leave_mode.flag != 0 || game_leave_mode.mode != GAME_LEAVE_NONE)
      break;
    // The time limit is measured in frame time; the unsigned subtraction keeps the elapsed time
    // right across a wrap of frame_time.
    if (frame_input.frame_time - start >= MAIL_ADDRESSEE_WAIT_MS) break;
    frame_step();
  }
  if (mail_state.reply_state == MAIL_REPLY_FOUND) return true;
  // Only a wait that ended with no answer becomes not found here with its message; any other
  // answer returns false without a message from this function.
  if (mail_state.reply_state == MAIL_REPLY_WAITING) {
    mail_state.reply_state = MAIL_REPLY_NOT_FOUND;
    show_system_message(TEXT_NO_SUCH_ADDRESSEE, 0);
  }
  return false;
}

// ---- drawing ----------------------------------------------------------------------------------

void compose_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // Draws nothing when there is no back buffer or the window's rectangle cannot be got.
  if (!screen_back || window_get_rect(window_slots[WindowKind::MailCompose], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  item_window_draw_frame(ITEM_FRAME_MAIL_COMPOSE, x, y);
  for (CEditBox* b : boxes) edit_draw_offset(b, x, y, screen_back);
  // The five buttons sit at the same offsets as their hit rectangles; the chosen style's box gets
  // button art 11.
  item_window_button(1, x + 247, y + 9);
  item_window_button(7, x + 245, y + 216);
  item_window_button(9, x + 245, y + 238);
  item_window_button(151, x + 177, y + 340);
  item_window_button(155, x + 11, y + 372);
  if (mail_state.style == MAIL_STYLE_GOLD) item_window_button(11, x + 159, y + 268);
  if (mail_state.style == MAIL_STYLE_TOLL) item_window_button(11, x + 159, y + 290);
  // The attachment is rechecked before the cell is drawn, so a moved or shrunk stack shows as it
  // is now.
  keep_attachment();
  if (const ITEM_SLOT* s = attached_slot()) mail_draw_item_cell(x, y, s->icon, mail_state.attached_amount);
  char money[MONEY_TEXT_SIZE];
  item_draw_money(item_money.pocket, money, x + 31, y + 342, -1);
}

// ---- input ------------------------------------------------------------------------------------

void act(int32_t hit) {
  switch (hit) {
    case MAIL_COMPOSE_CLOSE:
      hud_play_sound(SOUND_CLICK);
      mail_compose_close();
      break;
    case MAIL_COMPOSE_UP:
    case MAIL_COMPOSE_DOWN: hud_play_sound(SOUND_CLICK); break;  // the text box keeps one line in view
    case MAIL_COMPOSE_SEND:
      hud_play_sound(SOUND_CLICK);
      mail_compose_send();
      break;
    // Back closes the compose window, then toggles the mailbox window.
    case MAIL_COMPOSE_BACK:
      hud_play_sound(SOUND_CLICK);
      mail_compose_close();
      mail_box_toggle();
      break;
    // The style presses set the style without a click sound; pressing the other one switches it.
    case MAIL_COMPOSE_STYLE_GOLD: mail_state.style = MAIL_STYLE_GOLD; break;
    case MAIL_COMPOSE_STYLE_TOLL: mail_state.style = MAIL_STYLE_TOLL; break;
    // A release on the text area activates the text box.
    case MAIL_COMPOSE_TEXT: edit_activate(&mail_text_box()); break;
    default: break;
  }
}

void compose_input() {
  WINDOW_RECT r{};
  // Input is handled only when window_input_begin accepts the frame, and the rectangle it fills
  // makes the hit test relative to the corner.
  if (!window_input_begin(&r)) return;
  keep_attachment();
  const int32_t hit = mail_compose_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  // Hits 0..4 (close to back) are the buttons: their hit rectangle and art k_buttons[hit] + 1 go
  // to the common handling, so send (3) passes art 152. Other hits pass null and -1.
  const bool button = hit >= MAIL_COMPOSE_CLOSE && hit <= MAIL_COMPOSE_BACK;
  const bool close = mail_window_input_common(r, hit, button ? &k_controls[hit] : nullptr,
                                              button ? k_buttons[hit] + 1 : -1);
  // Each left press on the title box sends an addressee check; the send later makes its own check
  // and waits for it.
  if (event == EVENT_LEFT_PRESS && hit == MAIL_COMPOSE_TITLE) mail_check_addressee();
  if (event == EVENT_LEFT_RELEASE) {
    // A release on the attachment cell while a bag item is picked up attaches that item. Any other
    // release first offers the click to the boxes, and a control runs only when no box takes it
    // and something was hit.
    if (hit == MAIL_COMPOSE_ATTACH && item_drag.active && item_drag.source_kind == DRAG_SOURCE_BAG &&
        item_drag.pick >= 0) {
      mail_compose_attach();
    } else {
      bool taken = false;
      for (CEditBox* b : boxes)
        taken = taken || edit_activate_at(b, frame_input.raw_mouse_x, frame_input.raw_mouse_y) != 0;
      if (!taken && hit >= 0) act(hit);
    }
  } else if (close) {
    window_close_self(WindowKind::MailCompose);
  }
  window_input_end();
}

}  // namespace

// The compose boxes are fixed slots of the global edit arrays: text, title and name are list edits
// 0, 1 and 2, and gold and id are amount edits 6 and 7.
CListAmountEdit& mail_name_box() { return list_amount_edits[2]; }
CAmountEdit& mail_id_box() { return amount_edits[7]; }
CListAmountEdit& mail_title_box() { return list_amount_edits[1]; }
CListAmountEdit& mail_text_box() { return list_amount_edits[0]; }
CAmountEdit& mail_gold_box() { return amount_edits[6]; }

// The index window_hit returns is used as a k_controls and k_buttons index, so the table's order
// must match the MAIL_COMPOSE_ constants, CLOSE 0 to TITLE 9.
int32_t mail_compose_hit(int32_t x, int32_t y) { return window_hit({k_controls}, x, y); }

void mail_open_compose_window() {
  const WINDOW_RECT rect = item_window_rect(ITEM_FRAME_MAIL_COMPOSE);
  // When window_toggle returns false nothing else is set up; otherwise the state is cleared and
  // the boxes are placed, limited and emptied.
  if (!window_toggle(WindowKind::MailCompose, rect, compose_draw, compose_input, 0, 0)) return;
  mail_compose_state_clear();
  edit_show_at(&mail_text_box(), TEXT_RECT, TEXT_BOX_CHARS);
  edit_show_at(&mail_gold_box(), GOLD_RECT, GOLD_BOX_CHARS);
  edit_show_at(&mail_title_box(), TITLE_RECT, TITLE_BOX_CHARS);
  edit_show_at(&mail_id_box(), ID_RECT, ID_BOX_CHARS);
  edit_show_at(&mail_name_box(), NAME_RECT, static_cast<int32_t>(MAIL_NAME_MAX));
  numeric_edit_set_max(&mail_id_box(), ID_LIMIT);
  numeric_edit_set_max(&mail_gold_box(), GOLD_LIMIT);
  // Enter is on only for the two addressee boxes and off for the title and text boxes.
  amount_edit_set_enter_enabled(&mail_id_box(), 1);
  list_edit_set_enter_enabled(&mail_name_box(), 1);
  list_edit_set_enter_enabled(&mail_title_box(), 0);
  list_edit_set_enter_enabled(&mail_text_box(), 0);
  for (CEditBox* b : boxes) b->clear_text();
  item_window_say(true, "mail-compose");
}

void mail_compose_close() { window_close_kind(WindowKind::MailCompose, WindowCloseBy::Own); }

void mail_compose_open() {
  // Opens only when no slot holds the window, so an open window is left as it is.
  if (window_slots[WindowKind::MailCompose] < 0) mail_open_compose_window();
}

void mail_compose_send() {
  const uint32_t id = static_cast<uint32_t>(edit_get_int(&mail_id_box()));
  char name[MAIL_NAME_SIZE];
  box_text(mail_name_box(), name, MAIL_NAME_MAX);
  // An id of 0 or an empty name is refused first, then an empty title, then gold without a style.
  // Each refusal shows its message and returns before the head or buffer is touched.
  if (id == 0 || name[0] == '\0') {
    show_system_message(TEXT_NO_ADDRESSEE, 0);
    return;
  }
  char title[MAIL_HEAD_TITLE + 1];
  box_text(mail_title_box(), title, MAIL_HEAD_TITLE);
  if (title[0] == '\0') {
    show_system_message(TEXT_NO_TITLE, 0);
    return;
  }
  const int32_t gold = edit_get_int(&mail_gold_box());
  keep_attachment();
  // The place packs as slot + 24 per page: slot 5 on page 2 gives 53. It goes out only when both
  // values are non-negative, else NO_ATTACHMENT is written.
  const int32_t attachment = mail_state.attached_slot + 24 * mail_state.attached_page;
  // The head's amount is one byte.
  const uint8_t amount = static_cast<uint8_t>(std::clamp(mail_state.attached_amount, 0, 255));
  // Gold other than 0 needs a style; a style with zero gold passes.
  if (gold != 0 && mail_state.style == MAIL_STYLE_NONE) {
    show_system_message(TEXT_NO_STYLE, 0);
    return;
  }
  // The text and its NUL fit the send buffer behind the head.
  char text[MAIL_SEND_BUFFER_SIZE - MAIL_HEAD_SIZE];
  // Cut one byte short of the array so the NUL still fits.
  box_text(mail_text_box(), text, sizeof text - 1);
  const size_t length = std::strlen(text);

  // The head holds the id (4), the title (MAIL_HEAD_TITLE bytes), the style (1), 3 zero bytes, the
  // attachment (4), the gold (4), the amount (1), a zero byte and the text length with its NUL
  // (2). The static_assert holds the total at 52 bytes.
  plat::ByteWriter w;
  w.u32(id);
  w.fixedString(title, MAIL_HEAD_TITLE);
  w.u8(static_cast<uint8_t>(mail_state.style));
  w.zeros(3);
  w.i32(mail_state.attached_slot < 0 || mail_state.attached_page < 0 ? NO_ATTACHMENT : attachment);
  w.i32(gold);
  w.u8(amount);
  w.zeros(1);
  w.u16(static_cast<uint16_t>(length + 1));
  static_assert(MAIL_HEAD_SIZE == 52);
  // The head is kept in mail_state and also copied to the front of the buffer. The buffer is
  // zeroed first, so the text's NUL after it is already in place.
  std::memcpy(mail_state.head, w.data().data(), MAIL_HEAD_SIZE);
  std::memset(mail_state.send_buffer, 0, sizeof mail_state.send_buffer);
  std::memcpy(mail_state.send_buffer, mail_state.head, MAIL_HEAD_SIZE);
  std::memcpy(mail_state.send_buffer + MAIL_HEAD_SIZE, text, length);
  // Counts head, text and NUL: a 10-byte text gives 52 + 10 + 1 = 63.
  mail_state.send_length = static_cast<uint32_t>(MAIL_HEAD_SIZE + length + 1);

  // Nothing goes out without the found answer, though the buffer stays filled. The question shows
  // the name and id from the reply, and mail_send runs only on the confirm box's OK.
  if (!wait_for_addressee()) return;
  char question[128];
  std::snprintf(question, sizeof question, "Addressee: %s ID:%d, are you sure to send?", mail_state.reply.name,
                static_cast<int32_t>(mail_state.reply.id));
  confirm_box_open(question, [] { mail_send(); }, {});
}

void mail_compose_attach() {
  const int32_t slot = item_drag.pick;
  const int32_t page = item_current_bag_page();
  if (slot < 0 || slot >= ITEM_BAG_SLOTS) return;
  const ITEM_SLOT& s = item_containers().pages[page].slots[slot];
  // Checks the dragged item's id when it is set, else the slot's id. An unmailable item leaves the
  // drag as it is.
  if (!item_flag_check(static_cast<uint32_t>(item_drag.item_id >= 0 ? item_drag.item_id : s.id))) {
    show_system_message(TEXT_NOT_MAILABLE, 0);
    return;
  }
  int32_t amount = 1;
  // A stack of two or more first opens the amount window in mail mode and returns with the drag
  // held. The next drop here, with that window's choice pending, takes the chosen amount; a single
  // item attaches with amount 1.
  if (s.amount >= 2) {
    if (!amount_window.pending) {
      item_drag.amount_mode = AMOUNT_MODE_MAIL;
      item_open_amount_window();
      return;
    }
    amount = amount_window.chosen;
  }
  mail_state.attached_slot = slot;
  mail_state.attached_page = page;
  mail_state.attached_amount = amount;
  // The choice is used up, so a later drop asks again.
  amount_window.pending = 0;
  item_drag_end();
}

void mail_compose_window_closed(WindowCloseBy) {
  for (CEditBox* b : boxes) edit_deactivate(b);
  // -1 in both page and slot marks no attachment, as attached_slot and keep_attachment read it.
  mail_state.attached_slot = mail_state.attached_page = -1;
  mail_state.attached_amount = 0;
  item_window_say(false, "mail-compose");
}
