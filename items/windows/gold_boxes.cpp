/*
 * Runs the bank's gold deposit and gold withdraw boxes as modal handlers that are called once per
 * frame. gold_box_open prepares the shared amount edit (slot 8) and installs one of the two run
 * wrappers in MODAL_BOX_HANDLER. From then on, each frame of run() draws the box, reads the typed
 * amount and cuts it to the source balance, then handles clicks, Escape-style closes and Enter.
 * Closing clears the handler and the stored amount, and gives focus back to chat. Both kinds share
 * this code through BoxView, which picks the frame, the amount field and the announced name.
 */
#include "items/windows/gold_boxes.h"

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/items/money_text.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/bank_requests.h"
#include "items/common/item_modal.h"
#include "items/common/item_money.h"

// Each box's last read amount, zeroed on open, on close and on module reset.
GOLD_BOXES gold_boxes = {0, 0};

namespace {

// Mouse event codes as frame_input.event_code reports them; the same values are used by the mail
// and mall windows.
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_PRESS = 244,
                  EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_ENTER = 141;
constexpr const char* SOUND = "EFC\\button03.wav";
// The box's size, used only to decide whether the mouse is inside before hit testing.
constexpr int32_t BOX_W = 200, BOX_H = 175;
constexpr CTL_RECT AMOUNT_RECT = {68, 115, 170, 131};

MODULE_RESET("gold boxes", [] { gold_boxes = GOLD_BOXES{0, 0}; });

enum Hit { HIT_NONE, HIT_CLOSE, HIT_LEFT, HIT_RIGHT };

// Both gold boxes share amount_edits[8], so only one of them can hold a typed amount at a time.
CAmountEdit& box() { return amount_edits[8]; }

// A view of one kind; amount is a reference into gold_boxes, so assigning through a const BoxView
// still writes the global field.
struct BoxView {
  GoldBoxKind kind;
  int32_t frame;
  int32_t& amount;
  const char* name;
};
BoxView view(GoldBoxKind kind) {
  if (kind == GOLD_BOX_DEPOSIT) return {kind, ITEM_FRAME_GOLD_DEPOSIT, gold_boxes.deposit_amount, "gold-deposit"};
  return {kind, ITEM_FRAME_GOLD_WITHDRAW, gold_boxes.withdraw_amount, "gold-withdraw"};
}

// Inclusive edges, as the box's own hit rules are written.
Hit hit_at(int32_t x, int32_t y) {
  // The close button is tested first; the two action buttons sit side by side on the same row (y
  // 147 to 167).
  if (x >= 166 && x <= 193 && y >= 11 && y <= 38) return HIT_CLOSE;
  if (y >= 147 && y <= 167 && x >= 29 && x <= 91) return HIT_LEFT;
  if (y >= 147 && y <= 167 && x >= 108 && x <= 170) return HIT_RIGHT;
  return HIT_NONE;
}

// The balance the amount is taken from: pocket gold for a deposit, bank gold for a withdrawal.
int32_t limit_of(GoldBoxKind kind) { return kind == GOLD_BOX_DEPOSIT ? item_money.pocket : item_money.bank; }

// keep_box_active leaves the amount edit active; only the close button passes true. Either way
// chat input is activated and the handler slot is emptied, so run() is not called again.
void close(const BoxView& v, bool keep_box_active) {
  MODAL_BOX_HANDLER = nullptr;
  edit_activate(&chat_input_box);
  v.amount = 0;
  if (!keep_box_active) edit_deactivate(&box());
  item_window_say(false, v.name);
}

void send(const BoxView& v, int32_t amount) {
  if (v.kind == GOLD_BOX_DEPOSIT) {
    bank_send_deposit_gold(amount);
  } else {
    bank_send_withdraw_gold(amount);
  }
}

// Only one action button is live per kind: the left one for a deposit, the right one for a
// withdrawal. The other is always drawn in its plain look, and the live one is redrawn over its
// base art only when hovered (command + 0) or pressed (command + 1).
void draw_buttons(const BoxView& v, int32_t x, int32_t y, Hit hit, uint8_t event) {
  const bool pressed = event == EVENT_LEFT_HELD || event == EVENT_LEFT_PRESS;
  const Hit active = v.kind == GOLD_BOX_DEPOSIT ? HIT_LEFT : HIT_RIGHT;
  const int32_t active_command = v.kind == GOLD_BOX_DEPOSIT ? 98 : 100;
  const int32_t ax = v.kind == GOLD_BOX_DEPOSIT ? 29 : 108;
  item_window_button(v.kind == GOLD_BOX_DEPOSIT ? 100 : 98, x + (v.kind == GOLD_BOX_DEPOSIT ? 108 : 29), y + 147);
  const bool hover = event == EVENT_HOVER || event == EVENT_MOVED;
  if (hit == active && (hover || pressed)) item_window_button(active_command + (pressed ? 1 : 0), x + ax, y + 147);
  if (hit == HIT_CLOSE && (hover || pressed)) item_window_button(pressed ? 2 : 1, x + 165, y + 10);
}

void run(GoldBoxKind kind) {
  const BoxView v = view(kind);
  const WINDOW_RECT r = item_window_rect(v.frame);
  const int32_t x = r.x0, y = r.y0;
  const int32_t limit = limit_of(kind);
  item_window_draw_frame(v.frame, x, y);
  char text[MONEY_TEXT_SIZE];
  item_draw_money(item_money.pocket, text, x + 70, y + 55, -1);
  item_draw_money(item_money.bank, text, x + 70, y + 85, -1);
  // The typed value is cut to the balance every frame and written back to the edit. For example, a
  // pocket of 500 with 900 typed shows 500 from this frame on.
  v.amount = edit_get_int(&box());
  if (v.amount > limit) {
    v.amount = limit;
    edit_set_int(&box(), limit);
  }
  // Edit input routing is optional; when no router is installed the edit only redraws.
  if (window_route_edit_input) window_route_edit_input();
  amount_edit_draw(&box(), x, y, screen_back);

  const uint8_t event = frame_input.event_code;
  const int32_t rx = frame_input.raw_mouse_x - x, ry = frame_input.raw_mouse_y - y;
  const bool inside = rx >= 0 && ry >= 0 && rx < BOX_W && ry < BOX_H;
  const Hit hit = inside ? hit_at(rx, ry) : HIT_NONE;
  const Hit active = kind == GOLD_BOX_DEPOSIT ? HIT_LEFT : HIT_RIGHT;
  draw_buttons(v, x, y, hit, event);
  bool closed = false;
  // Clicking the live button sends at least 1, capped by the balance: an empty box with 500 in the
  // pocket deposits 1. With a zero balance the amount becomes 0, nothing is sent, and the box
  // still closes.
  if (inside && event == EVENT_LEFT_RELEASE && hit == active) {
    int32_t amount = v.amount < 1 ? 1 : v.amount;
    if (amount > limit) amount = limit;
    if (amount > 0) send(v, amount);
    hud_play_sound(SOUND);
    close(v, false);
    closed = true;
  } else if (inside && event == EVENT_LEFT_RELEASE && hit == HIT_CLOSE) {
    hud_play_sound(SOUND);
    close(v, true);
    closed = true;
  } else if (inside && event == EVENT_RIGHT_RELEASE) {
    hud_play_sound(SOUND);
    close(v, false);
    closed = true;
  }
  // Enter sends only an amount that is already valid (1 to limit), with no rounding up. It is
  // skipped when a click has already closed the box this frame, so nothing is sent twice.
  if (!closed && frame_input.scan_code == KEY_ENTER && v.amount > 0 && v.amount <= limit) {
    send(v, v.amount);
    hud_play_sound(SOUND);
    close(v, false);
    closed = true;
  }
  // The modal's own close check runs last, and only if nothing else closed the box.
  if (!closed && item_modal_own_state_closes()) {
    hud_play_sound(SOUND);
    close(v, false);
  }
  item_modal_input_end();
}

}  // namespace

// The edit's maximum is 99999999. The amount is later cut to the real balance by run(), not here.
void gold_box_open(GoldBoxKind kind) {
  CAmountEdit& b = box();
  numeric_edit_set_max(&b, 99999999);
  edit_show_at(&b, AMOUNT_RECT, 8);
  b.clear_text();
  view(kind).amount = 0;
  // Installing the handler is what makes the box appear; run() draws it from the next modal call
  // onward.
  MODAL_BOX_HANDLER = kind == GOLD_BOX_DEPOSIT ? gold_deposit_box_run : gold_withdraw_box_run;
  item_window_say(true, view(kind).name);
}

void gold_deposit_box_run() { run(GOLD_BOX_DEPOSIT); }
void gold_withdraw_box_run() { run(GOLD_BOX_WITHDRAW); }
