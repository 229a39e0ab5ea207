/*
 * Owns the game's global edit fields and the active edit list, an ordered list of field pointers
 * whose focus decides where typing goes. Once a frame, edit_list_route_input picks the first
 * focused field of a routed kind, and route feeds it the frame's characters, then the key if no
 * character was taken. The field's kind decides the input-method step, the password filter and the
 * digit rule. The Enter overrides turn a field's text into world messages. The placement helpers
 * set rectangles and the length limit, then add the field to the list with the focus alone;
 * deactivating hands the focus to the list's last field.
 */
#include "base/windows/game_edit.h"

#include <cstdio>
#include <cstring>

#include "base/base_hooks.h"
#include "base/chat/chat_input_box.h"
#include "base/chat/chat_msg_send.h"
#include "base/chat/friend_table.h"
#include "base/common/bad_words.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/state/chat_input_state.h"
#include "base/state/pet_table.h"
#include "base/windows/modal_box.h"
#include "base/windows/money_colours.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "plat/cp936.h"
#include "plat/platform.h"
#include "plat/tier0.h"

CCommandEdit command_edit;
CSearchNameEdit search_name_edit;
CSearchIdEdit search_id_edit;
CPetNameEdit pet_name_edit;
CPlainEdit help_search_edit;
CPlainEdit nickname_edit;
CAmountEdit amount_edits[AMOUNT_EDIT_COUNT];
uint32_t amount_box_limits[2] = {0, 0};
CTitleEdit title_edits[TITLE_EDIT_COUNT];
CListAmountEdit list_amount_edits[LIST_AMOUNT_EDIT_COUNT];
CPasswordEdit password_edit;

namespace {

// Fields in the order they were opened; edit_list_add skips a pointer already present, so none
// appears twice. This order decides which focused field routing and the typing box pick.
GrowArray<CEditBox*> g_list;
// The first routing call only records the frame time; after that, routing runs at most once per
// distinct frame_time.
bool g_routed_once = false;
uint32_t g_last_route_time = 0;
// The modal window the typing was last routed under: one that routes it (the NPC text inputs, the
// shop, the market, the gold boxes) is known by its first routing; the others hold the typing.
ModalBoxHandler g_routing_modal = nullptr;
// Backs edit_get_text_shared and therefore edit_get_int; each call overwrites the text the
// previous one returned.
char g_shared_text[2048];
char g_title_text[1024];

constexpr CTL_RECT kChatLineRect{33, 57, 401, 73};

bool all_spaces(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != ' ') return false;
  }
  return true;
}

// The text cut at the box's maximum length, into buffer.
char* text_of(CEditBox* box, char* buffer, size_t size) {
  // n becomes max_length + 1 when that is smaller than the buffer, for example 15 for max_length
  // 14. A negative max_length keeps the whole buffer size.
  size_t n = size;
  if (box->max_length >= 0 && static_cast<size_t>(box->max_length) + 1 < n)
    n = static_cast<size_t>(box->max_length) + 1;
  return box->get_text(buffer, n);
}

void send_text(uint32_t id, int32_t arg, const char* text) {
  net_send_world(id, arg, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

// A line of chat for the world, or a private message while the target window is open.
void say_or_mail(char* text) {
  // With message_target below 1, the modal handler is dropped and the chat line refocused before
  // the text goes out as MSG_CHAT_SAY.
  if (window_slots.message_target < 1) {
    MODAL_BOX_HANDLER = nullptr;
    edit_activate(&chat_input_box);  // also drops the frame's typed characters and keys
    send_text(MSG_CHAT_SAY, 0, text);
  } else {
    // To the friend the entry window shows; the window closes with the send.
    chat_send_mail(text, frame_input.own_char_id, friend_details.id);
    window_slots.message_target_last = window_slots.message_target;
    window_close_kind(WindowKind::MessageEntry, WindowCloseBy::Own);
  }
}

void set_rects(CEditBox* box, const CTL_RECT& r) {
  box->rect = r;
  box->text_rect = r;
  box->caret_rect = r;
}

void set_base(CEditBox* box, const CTL_RECT& r) { box->base_rect = r; }

// Adding skips a listed field, so reopening an open field only refocuses it and drops the frame's
// pending input.
void open_box(CEditBox* box) {
  edit_list_add(box);
  edit_activate(box);
}

bool is_amount(const CEditBox* box) {
  for (const CAmountEdit& a : amount_edits) {
    if (box == &a) return true;
  }
  return false;
}

bool is_quiet(const CEditBox* box) {
  for (const CTitleEdit& t : title_edits) {
    if (box == &t) return true;
  }
  for (const CListAmountEdit& l : list_amount_edits) {
    if (box == &l) return true;
  }
  return false;
}

enum class Route { None, Chat, Standard, Amount, Quiet, Password };

// The chat box and the named fields are matched before the CPlainEdit type test. A listed field of
// none of these kinds gets Route::None and is skipped by routing.
Route route_of(const CEditBox* box) {
  if (box == &chat_input_box) return Route::Chat;
  if (box == &command_edit || box == &search_name_edit || box == &search_id_edit || box == &pet_name_edit)
    return Route::Standard;
  if (dynamic_cast<const CPlainEdit*>(box)) return Route::Standard;  // the nickname and help search fields
  if (is_amount(box)) return Route::Amount;
  if (is_quiet(box)) return Route::Quiet;
  if (box == &password_edit) return Route::Password;
  return Route::None;
}

// The first focused field of a routed kind: the one routing hands the typing to.
CEditBox* first_routed_focus() {
  for (CEditBox* box : g_list) {
    if (box->is_focused() && route_of(box) != Route::None) return box;
  }
  return nullptr;
}

bool is_format_letter(uint32_t c) {
  switch (c) {
    case 'A':
    case 'C':
    case 'F':
    case 'O':
    case 'S':
    case 'Z':
    case 'a':
    case 'c':
    case 'f':
    case 'o':
    case 's':
    case 'z': return true;
    default: return false;
  }
}

// "~C5" and its kin in typed text would change the font's colour or size when drawn.
void protect_format_codes(CEditBox* box) {
  // Only the tilde is replaced, by '0', so "~C5" becomes "0C5". A tilde in one of the last two
  // cells is left alone, since no full code can follow it.
  EDIT_CELL* c = box->cells.data;
  for (int32_t i = 0; i + 2 < box->cells.count; ++i) {
    if (c[i].character == '~' && is_format_letter(c[i + 1].character) && c[i + 2].character >= '0' &&
        c[i + 2].character <= '9') {
      c[i].character = '0';
    }
  }
}

bool is_alnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only the chat and standard kinds move the input method's windows to the caret. When no character
// was accepted, the frame's key (key_code, else scan_code) goes to on_key, unless it is zero or
// the input method is open. The result reflects only the last operation, so if "a" is taken and
// "b" refused, it is false.
bool route(CEditBox* box, Route kind, bool need_focus = true) {
  if (need_focus && !box->is_focused()) return false;
  const bool ime_step = kind == Route::Chat || kind == Route::Standard;
  if (ime_step && ime_is_open()) ime_place_windows(box);
  int32_t last = CTL_FAIL;
  bool accepted = false;
  const int32_t n = input_get_char_count();
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = input_get_char(i);
    // Password fields take only ASCII letters and digits; other bytes never reach on_char.
    if (kind == Route::Password && !is_alnum(c)) continue;
    last = box->on_char(c, 0, 0);
    if (last == CTL_OK) {
      accepted = true;
      // Each accepted chat character raises the macro event through the hook, when the hook is
      // set.
      if (kind == Route::Chat && base_hooks.macro_event_raise) base_hooks.macro_event_raise(10, 1);
    } else if (kind == Route::Amount && c >= '0' && c <= '9') {
      accepted = true;  // a refused digit is still used up
    }
  }
  input_clear_chars();
  if (!accepted) {
    const uint8_t key = frame_input.key_code ? frame_input.key_code : frame_input.scan_code;
    bool pass = key != 0 && !ime_is_open();
    // Key codes 13 and 141 are not passed to a password field that holds no real bytes.
    if (kind == Route::Password && (key == 13 || key == 141) && password_edit.real.count < 1) pass = false;
    if (pass) last = box->on_key(key, 0, 0);
  }
  // The password field is skipped; its cells hold only '*'.
  if (kind != Route::Password) protect_format_codes(box);
  // Characters are always cleared above, but keys only when a scan code came in.
  if (frame_input.scan_code) input_clear_keys();
  return last == CTL_OK;
}

// A max_length of -1 means no length cap, and a max_value of 0xFFFFFFFF admits any amount.
void game_edit_reset_all() {
  g_list.free();
  g_routed_once = false;
  g_last_route_time = 0;
  g_routing_modal = nullptr;
  CEditBox* boxes[] = {&command_edit, &search_name_edit, &search_id_edit, &pet_name_edit, &password_edit};
  for (CEditBox* b : boxes) {
    b->clear_text();
    b->set_focused(false);
    b->max_length = -1;
  }
  amount_box_limits[0] = amount_box_limits[1] = 0;
  for (CAmountEdit& a : amount_edits) {
    a.clear_text();
    a.set_focused(false);
    a.max_length = -1;
    a.max_value = 0xFFFFFFFFu;
    a.enter_switch = 0;
  }
  for (CTitleEdit& t : title_edits) {
    t.clear_text();
    t.set_focused(false);
    t.max_length = -1;
  }
  for (CListAmountEdit& l : list_amount_edits) {
    l.clear_text();
    l.set_focused(false);
    l.max_length = -1;
    l.enter_switch = 0;
  }
}

MODULE_RESET("game edit boxes", game_edit_reset_all);

}  // namespace

void game_edit_reset() { game_edit_reset_all(); }

// ---- Enter actions --------------------------------------------------------------------------

int32_t CCommandEdit::on_enter() {
  char text[1024];
  text_of(this, text, sizeof text);
  // A blank line returns OK without sending and leaves the field open with its text.
  if (text[0] == '\0' || all_spaces(text)) return CTL_OK;
  say_or_mail(text);
  clear_text();
  // Removes the field from the list, hands the focus to the last field left and unfocuses this
  // one.
  edit_deactivate(this);
  return CTL_OK;
}

int32_t CSearchNameEdit::on_enter() {
  char text[1024];
  text_of(this, text, sizeof text);
  // The name search sends arg 1 with the text; the id search sends arg 0 with four bytes.
  send_text(MSG_PLAYER_SEARCH, 1, text);
  return CTL_OK;
}

int32_t CSearchNameEdit::on_tab() { return search_name_focus_id(); }

int32_t CSearchIdEdit::on_char(uint8_t c, int32_t a, int32_t b) {
  if (c < '0' || c > '9') return CTL_FAIL;
  return CEditBox::on_char(c, a, b);
}

int32_t CSearchIdEdit::on_enter() {
  char text[64];
  text_of(this, text, sizeof text);
  // The number is sent as four little-endian bytes whatever the host's byte order, for example 258
  // as 02 01 00 00.
  const uint32_t value = static_cast<uint32_t>(plat::vstd::Q_atoi(text));
  const uint8_t payload[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  net_send_world(MSG_PLAYER_SEARCH, 0, payload, sizeof payload);
  return CTL_OK;
}

int32_t CSearchIdEdit::on_tab() { return search_id_focus_name(); }

int32_t CPetNameEdit::on_enter() {
  char text[1024];
  text_of(this, text, sizeof text);
  // Blank names and names the bad-word filter flags are refused with CTL_FAIL.
  if (text[0] == '\0' || all_spaces(text)) return CTL_FAIL;
  if (filter_bad_words(text, true)) return CTL_FAIL;
  // Without a valid current pet index, nothing is sent but OK is still returned; an unchanged name
  // also sends nothing.
  if (pet_current_index >= 0 && pet_current_index < PET_COUNT) {
    const PET_RECORD& pet = pet_table[pet_current_index];
    if (std::strncmp(text, pet.name, PET_NAME_SIZE) != 0) send_text(MSG_PET_RENAME, static_cast<int32_t>(pet.id), text);
  }
  return CTL_OK;
}

int32_t CAmountEdit::on_char(uint8_t c, int32_t a, int32_t b) {
  if (c < '0' || c > '9') return CTL_FAIL;
  // A leading zero is refused. The candidate value is the current text with the new digit
  // appended, compared unsigned with max_value: text "42", max 425 and digit '6' give 426, which
  // is refused.
  if (c == '0' && cells.count == 0) return CTL_FAIL;
  char text[64];
  // Reading one byte short leaves room for the appended digit and its terminator.
  get_text(text, sizeof text - 1);
  const size_t n = std::strlen(text);
  text[n] = static_cast<char>(c);
  text[n + 1] = '\0';
  if (static_cast<uint32_t>(plat::vstd::Q_atoi(text)) > max_value) return CTL_FAIL;
  return CEditBox::on_char(c, a, b);
}

int32_t CAmountEdit::on_enter() {
  // Only enter_switch 1 runs the mail addressee check, and only when the hook is set; Enter
  // returns OK either way.
  if (enter_switch == 1 && base_hooks.mail_addressee_check) base_hooks.mail_addressee_check();
  return CTL_OK;
}

int32_t CTitleEdit::on_enter() {
  const int32_t slot = window_slots[WindowKind::Title];
  // The text always comes from title_edits[0] and is sent only when the title slot is non-negative
  // and equals title_window_stored. The field is cleared in every case.
  if (slot >= 0 && slot == window_slots.title_window_stored) {
    title_edits[0].get_text(g_title_text, sizeof g_title_text);
    if (g_title_text[0] != '\0') {
      // At most 32 bytes, never half a character.
      g_title_text[plat::cp936::fitLength(g_title_text, TITLE_TEXT_MAX)] = '\0';
      filter_bad_words(g_title_text, false);
      send_text(MSG_SET_TITLE, 0, g_title_text);
    }
  }
  clear_text();
  return CTL_OK;
}

int32_t CListAmountEdit::on_enter() {
  if (enter_switch == 1 && base_hooks.mail_addressee_check) base_hooks.mail_addressee_check();
  return CTL_OK;
}

// ---- the password box -----------------------------------------------------------------------

int32_t CPasswordEdit::insert_char(uint8_t c) {
  // Each accepted byte shows as one '*' cell, and the real byte goes in at the same index, so real
  // stays parallel to the cells; remove_cells mirrors removals.
  if (c >= 128) return CTL_FAIL;
  // The caret is read before the insert moves it.
  const int32_t at = caret;
  const int32_t r = CEditBox::insert_char('*');
  if (r == CTL_OK) real.insert(at, c);
  return r;
}

void CPasswordEdit::remove_cells(int32_t first, int32_t n) {
  CEditBox::remove_cells(first, n);
  real.remove_range(first, n);
}

void CPasswordEdit::clear_text() {
  CEditBox::clear_text();
  real.count = 0;
}

char* CPasswordEdit::real_text(char* buffer, size_t size) const {
  if (!buffer || size == 0) return buffer;
  size_t n = static_cast<size_t>(real.count);
  // At most size - 1 bytes are copied, so the text is always terminated: 20 real bytes into an
  // 8-byte buffer give 7.
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(buffer, real.data, n);
  buffer[n] = '\0';
  return buffer;
}

int32_t CPasswordEdit::on_enter() {
  char text[PASSWORD_REAL_MAX + 1];
  size_t size = sizeof text;
  // The read is capped at max_length bytes, as text_of caps it.
  if (max_length >= 0 && static_cast<size_t>(max_length) + 1 < size) size = static_cast<size_t>(max_length) + 1;
  real_text(text, size);
  if (text[0] != '\0' && !all_spaces(text)) {
    // Bad words are filtered only for the public chat line, not for a private message.
    if (window_slots.message_target < 1) filter_bad_words(text, false);
    say_or_mail(text);
  }
  clear_text();
  edit_deactivate_reset(this);
  return CTL_OK;
}

// ---- the active edit list -------------------------------------------------------------------

void edit_list_add(CEditBox* box) {
  for (CEditBox* b : g_list) {
    if (b == box) return;
  }
  g_list.insert(g_list.count, box);
}

void edit_list_remove(CEditBox* box) {
  for (int32_t i = 0; i < g_list.count; ++i) {
    if (g_list[i] == box) {
      g_list.remove(i);
      return;
    }
  }
}

void edit_list_focus_only(CEditBox* box) {
  bool found = false;
  // A box not in the list changes no focus; otherwise it becomes the only focused entry.
  for (CEditBox* b : g_list) found = found || b == box;
  if (!found) return;
  for (CEditBox* b : g_list) b->set_focused(b == box);
}

CEditBox* edit_list_find_focused() {
  for (CEditBox* b : g_list) {
    if (b->is_focused()) return b;
  }
  return nullptr;
}

int32_t edit_list_count() { return g_list.count; }
CEditBox* edit_list_at(int32_t i) { return (i >= 0 && i < g_list.count) ? g_list[i] : nullptr; }

CEditBox* edit_list_typing_box() {
  // While a modal handler is set that is not the one routing last ran under, no field takes
  // typing, so no caret is drawn.
  if (MODAL_BOX_HANDLER && MODAL_BOX_HANDLER != g_routing_modal) return nullptr;
  // A focused field of no routed kind (the stall name) takes the characters from its window.
  for (CEditBox* box : g_list) {
    if (box->is_focused()) return box;
  }
  return nullptr;
}

int32_t edit_draw(CEditBox* box, BITMAP16* target) {
  return box->draw_with_caret(target, box == edit_list_typing_box());
}

bool edit_list_route_input() {
  // Recording the handler here is what lets edit_list_typing_box tell a modal window that routes
  // typing from one that holds it.
  g_routing_modal = MODAL_BOX_HANDLER;
  if (!g_routed_once) {
    g_routed_once = true;
    g_last_route_time = frame_input.frame_time;
    return false;
  }
  // A second call within the same frame routes nothing, so the frame's characters are never fed
  // twice.
  if (frame_input.frame_time == g_last_route_time) return false;
  g_last_route_time = frame_input.frame_time;
  CEditBox* box = first_routed_focus();
  return box ? route(box, route_of(box)) : false;
}

bool edit_name_box_input(CEditBox* box) { return route(box, Route::Standard, false); }

void edit_activate(CEditBox* box) {
  edit_list_focus_only(box);
  // Anything pending from this frame is dropped, so it does not reach the newly focused field.
  input_clear_chars();
  input_clear_keys();
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
}

int32_t edit_activate_at(CEditBox* box, int32_t x, int32_t y) {
  if (!box->on_click(x, y)) return 0;
  edit_activate(box);
  return 1;
}

static void focus_last_left() {
  // The field opened last among those left gets the focus alone.
  if (g_list.count > 0) edit_list_focus_only(g_list[g_list.count - 1]);
}

// Unlike edit_release, this also unfocuses the box itself after the hand-off, and it clears the
// text first.
void edit_deactivate(CEditBox* box) {
  box->clear_text();
  edit_list_remove(box);
  focus_last_left();
  box->set_focused(false);
}

void edit_release(CEditBox* box) {
  edit_list_remove(box);
  focus_last_left();
  box->clear_text();
}

void edit_deactivate_reset(CEditBox* box) {
  edit_deactivate(box);
  password_edit.real.count = 0;
}

int32_t search_name_focus_id() {
  edit_activate(&search_id_edit);
  return CTL_OK;
}

int32_t search_id_focus_name() {
  edit_activate(&search_name_edit);
  return CTL_OK;
}

// ---- placement ------------------------------------------------------------------------------

void edit_show_fixed_a(CEditBox* box) {
  // The three rectangles are set but the base stays empty, so edit_draw_offset would move the box
  // from the origin.
  box->set_shown(true);
  set_rects(box, {69, 570, 399, 586});
  set_base(box, {});
  open_box(box);
}

void edit_show_chat_line(CEditBox* box) {
  set_base(box, kChatLineRect);
  box->max_length = CHAT_LINE_MAX_LENGTH;
  set_rects(box, kChatLineRect);
  box->set_shown(true);
  box->clear_text();
  open_box(box);
}

// Only the base is set here; edit_draw_offset derives the drawn rectangles from it each frame.
void edit_show_field_upper(CEditBox* box) {
  set_base(box, {77, 56, 189, 72});
  box->max_length = 14;
  box->set_shown(true);
  open_box(box);
}

void edit_show_field_lower(CEditBox* box) {
  set_base(box, {77, 89, 189, 105});
  box->max_length = 9;
  box->set_shown(true);
  open_box(box);
}

void edit_show_field_mid(CEditBox* box) {
  set_base(box, {76, 210, 194, 226});
  box->max_length = 14;
  set_rects(box, {76, 210, 194, 226});
  box->set_shown(true);
  box->clear_text();
  open_box(box);
}

void edit_show_at(CEditBox* box, const CTL_RECT& r, int32_t max_length) {
  set_base(box, r);
  box->max_length = max_length;
  box->set_shown(true);
  open_box(box);
}

void edit_show_chat_line_ex() {
  // The real bytes are emptied before the chat-line placement clears the cells, keeping the two in
  // step.
  password_edit.real.count = 0;
  edit_show_chat_line(&password_edit);
}

void edit_place_and_focus(CEditBox* box, const CTL_RECT& r) {
  box->set_shown(true);
  set_rects(box, r);
  box->set_focused(true);
}

// ---- small operations -----------------------------------------------------------------------

int32_t edit_get_int(CEditBox* box) { return plat::vstd::Q_atoi(edit_get_text_shared(box)); }

void edit_set_int(CEditBox* box, int32_t value) {
  box->clear_text();
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  box->insert_text(text);
}

void numeric_edit_set_max(CAmountEdit* box, uint32_t max_value) { box->max_value = max_value; }
void amount_edit_set_enter_enabled(CAmountEdit* box, int32_t on) { box->enter_switch = on; }
void list_edit_set_enter_enabled(CListAmountEdit* box, int32_t on) { box->enter_switch = on; }

const char* edit_get_text_shared(CEditBox* box) { return box->get_text(g_shared_text, sizeof g_shared_text); }

int32_t edit_get_count() { return password_edit.real.count; }

// rect, text_rect and caret_rect are rewritten from base_rect on every call: base left 77 with dx
// 200 draws from 277.
int32_t edit_draw_offset(CEditBox* box, int32_t dx, int32_t dy, BITMAP16* target) {
  const CTL_RECT& b = box->base_rect;
  set_rects(box, {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy});
  return edit_draw(box, target);
}

int32_t edit_draw_offset_ex(int32_t dx, int32_t dy, BITMAP16* target) {
  return edit_draw_offset(&password_edit, dx, dy, target);
}

int32_t amount_edit_draw(CAmountEdit* box, int32_t dx, int32_t dy, BITMAP16* target) {
  // The previous font colour is restored after the draw, so later text keeps its own colour.
  const uint16_t before = font_get_color();
  font_set_color(money_colour_of(static_cast<uint32_t>(edit_get_int(box))));
  const int32_t r = edit_draw_offset(box, dx, dy, target);
  font_set_color(before);
  return r;
}

void ime_place_windows(CEditBox* box) {
  // The caret rectangle is shifted by the parent origin and by the caret's horizontal offset
  // before it goes to the platform's text input.
  const CTL_POINT o = box->parent_origin();
  const int32_t x = box->caret_offset();
  const CTL_RECT& c = box->caret_rect;
  plat::get().textInput().setCaretRect(plat::kNoWindow,
                                       plat::Rect{c.left + o.x + x, c.top + o.y, c.right + o.x + x, c.bottom + o.y});
}
