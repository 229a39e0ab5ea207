/*
 * Runs the window where an item amount is typed. item_open_amount_window sets up the edit box only
 * when the toggle opens the window. Each input frame then clamps the box's value between 1 and a
 * cap, and OK or Enter acts according to item_drag.amount_mode, using amount_window's bag and
 * other slots, before closing. amount_window_closed frees the box on every close, but resets the
 * drag and the window's fields only for closes that are not toggles.
 */
#include "items/windows/amount_window.h"

#include <cstring>

#include "base/game/frame_input.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/bank_requests.h"
#include "items/common/item_requests.h"
#include "plat/bytes.h"

AMOUNT_WINDOW amount_window;

namespace {

constexpr const char* TITLE = "Type into the item amount";
constexpr uint32_t MSG_ITEM_SPLIT = 0x70019;
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245;
constexpr uint8_t KEY_ENTER = 141;
constexpr int32_t CONTROL_OK = 0, CONTROL_CANCEL = 1;
constexpr WINDOW_HIT_RECT k_controls[] = {{63, 67, 126, 88, CONTROL_OK}, {154, 67, 217, 88, CONTROL_CANCEL}};
constexpr CTL_RECT BOX_RECT = {65, 42, 211, 59};

CAmountEdit& box() { return amount_edits[1]; }

void amount_reset() { amount_window = AMOUNT_WINDOW{0, 1, 0, -1, -1, -1, -1}; }
MODULE_RESET("amount window", amount_reset);

void amount_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (window_get_rect(window_slots[WindowKind::AmountEntry], r, &state, 0) != 0) return;
  item_window_draw_frame(ITEM_FRAME_AMOUNT, r[0], r[1]);
  const int32_t len = static_cast<int32_t>(std::strlen(TITLE));
  // The title is 25 characters, so 6*25/2-125 is -50 and the text starts 59 pixels right of the
  // corner.
  font_draw_text(r[0] + 9 - (6 * len / 2 - 125), r[1] + 13, TITLE, 1, screen_back);
  amount_edit_draw(&box(), r[0], r[1], screen_back);
}

// OK acts by the amount mode on the typed amount.
void act(int32_t amount) {
  ITEM_CONTAINERS& c = item_containers();
  switch (item_drag.amount_mode) {
    case AMOUNT_MODE_DEPOSIT: bank_send_deposit_item(amount_window.bag_slot, amount, amount_window.other_slot); break;
    case AMOUNT_MODE_WITHDRAW: bank_send_withdraw_item(amount_window.other_slot, amount, amount_window.bag_slot); break;
    case AMOUNT_MODE_SPLIT: {
      plat::ByteWriter w;
      // A split sends the working page's selected slot as the payload and the amount as the
      // message value.
      w.i32(c.working.selected);
      net_send_world(MSG_ITEM_SPLIT, amount, w.data().data(), static_cast<uint32_t>(w.size()));
      break;
    }
    case AMOUNT_MODE_TO_STORAGE:
      item_send_move(amount_window.bag_slot, amount_window.other_slot, 0, bank_storage_kind, amount);
      break;
    case AMOUNT_MODE_FROM_STORAGE:
      item_send_move(amount_window.other_slot, amount_window.bag_slot, bank_storage_kind, 0, amount);
      break;
    default: break;
  }
}

void amount_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const ITEM_BAG_PAGE& w = item_containers().working;
  int32_t typed = edit_get_int(&box());
  if (typed < 1) typed = 1;
  // The cap is chosen, or for a split one less than the selected stack, so one unit always stays.
  // A stack of 10 allows 9; a stack of 1 caps at 0, which the typed > 0 test then skips. A larger
  // value is written back into the box.
  int32_t cap = amount_window.chosen;
  if (item_drag.amount_mode == AMOUNT_MODE_SPLIT && w.selected >= 0 && w.selected < ITEM_BAG_SLOTS)
    cap = w.slots[w.selected].amount - 1;
  if (typed > cap) {
    typed = cap;
    edit_set_int(&box(), typed);
  }
  amount_window.typed = typed;
  const int32_t hit = window_hit({k_controls}, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  // Holding the button anywhere off the two controls drags the window.
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  // A click anywhere on the window (its input runs only for the pointer over it) gives its box the
  // typing back: a trade window opened beside this one took it, and the box is the window's only field.
  if (event == EVENT_LEFT_RELEASE) edit_activate(&box());
  // Enter acts wherever the pointer is; only the OK click needs the hit.
  if ((event == EVENT_LEFT_RELEASE && hit == CONTROL_OK) || frame_input.scan_code == KEY_ENTER) {
    hud_play_sound("EFC\\button01.wav");
    if (typed > 0) act(typed);
    window_close_self(WindowKind::AmountEntry);
  } else if (event == EVENT_LEFT_RELEASE && hit == CONTROL_CANCEL) {
    window_close_self(WindowKind::AmountEntry);
  }
  item_page_commit_working();
  window_input_end();
}

}  // namespace

void item_open_amount_window() {
  // Flooring chosen at 1 keeps the cap of a non-split amount at 1 or more.
  if (amount_window.chosen < 1) amount_window.chosen = 1;
  const WINDOW_RECT rect = item_window_rect(ITEM_FRAME_AMOUNT);
  if (!window_toggle(WindowKind::AmountEntry, rect, amount_draw, amount_input, 1, 0)) return;
  item_window_say(true, "amount");
  numeric_edit_set_max(&box(), 99999999);
  edit_show_at(&box(), BOX_RECT, 8);
  box().clear_text();
}

// A Toggle close only frees the box. Other closes also end the drag and restore pending, chosen,
// and the reserved page and slot.
void amount_window_closed(WindowCloseBy by) {
  edit_deactivate(&box());
  item_window_say(false, "amount");
  if (by == WindowCloseBy::Toggle) return;
  item_drag_end();
  amount_window.pending = 0;
  amount_window.chosen = 1;
  amount_window.reserved_page = amount_window.reserved_slot = -1;
}
