/*
 * Drives two windows, the bank and the second storage, that share one frame, one hit layout and
 * one body of code. A BankView picks the cells, drag source, tip kind and window kind that each
 * call works on. Items move by the same two-click model on item_drag as in the bag window. Bag
 * items put here become bank deposits or storage moves, and stacks go through the amount window
 * unless a right click asks for the whole stack. Only the bank has two pages and page buttons. The
 * deposit and withdraw buttons open the gold boxes.
 */
#include "items/windows/bank_window.h"

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/item_icon_table.h"
#include "base/items/money_text.h"
#include "base/sound/hud_sound.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "items/common/bank_requests.h"
#include "items/common/item_cells.h"
#include "items/common/item_money.h"
#include "items/common/item_requests.h"
#include "items/tip/tip_text.h"
#include "items/windows/amount_window.h"
#include "items/windows/gold_boxes.h"
#include "items/windows/tip_box.h"

namespace {

// Values of frame_input.event_code that input reacts to.
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";

// The page buttons count only for the bank; bank_hit filters them out for storage.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {252, 4, 280, 32, BANK_CONTROL_CLOSE},       {20, 49, 64, 74, BANK_CONTROL_PAGE},
    {67, 49, 111, 75, BANK_CONTROL_PAGE + 1},    {48, 395, 111, 416, BANK_CONTROL_DEPOSIT},
    {172, 395, 235, 416, BANK_CONTROL_WITHDRAW},
};

// What one of the two windows shows and acts on.
struct BankView {
  // True selects the bank's paging, page art and deposit requests.
  bool bank;
  WindowKind kind;
  ITEM_SLOT* cells;
  int32_t source_kind;  // of the drag
  uint8_t tip_kind;
  const char* name;
};

// Built on each call, so cells points at the shared containers' current arrays.
BankView bank_view() {
  return {true, WindowKind::Bank, item_containers().bank_working.slots, DRAG_SOURCE_BANK, TIP_KIND_BANK, "bank"};
}
BankView storage_view() {
  return {false,    WindowKind::SecondStorage, item_containers().storage.slots, DRAG_SOURCE_STORAGE, TIP_KIND_STORAGE,
          "storage"};
}

ITEM_CONTAINERS& C() { return item_containers(); }

// Six cells per row, as in the bag grid.
int32_t cell_x(int32_t slot) { return BANK_SLOT_X + BANK_CELL * (slot % 6); }
int32_t cell_y(int32_t slot) { return BANK_SLOT_Y + BANK_CELL * (slot / 6); }

void drag_words_clear() { item_drag.item_id = item_drag.pick = item_drag.previous_pick = item_drag.icon = -1; }
void pick_cancel() {
  drag_words_clear();
  item_drag.active = 0;
}

// ---- drawing ----------------------------------------------------------------------------------

void draw_slots(const BankView& v, int32_t x0, int32_t y0) {
  for (int32_t slot = 0; slot < ITEM_BANK_SLOTS; ++slot) {
    const ITEM_SLOT& s = v.cells[slot];
    if (s.amount <= 0 || s.icon < 0) continue;
    // For the bank, the held cell is hidden only on the page the pick came from, so the same index
    // on the other page still shows.
    if (item_drag.active && item_drag.source_kind == v.source_kind && item_drag.pick == slot &&
        (!v.bank || C().bank_second_page == C().bank_page))
      continue;
    const int32_t x = x0 + cell_x(slot), y = y0 + cell_y(slot);
    if (const Img256Frame* icon = item_icon_frame(s.icon)) img256_draw(x, y, icon, screen_back);
    // A single unit gets no count.
    if (s.amount > 1) item_draw_cell_amount(x, y, s.amount);
    item_draw_level_tag(x, y, s.id);
  }
}

// The hover look of the control under the mouse.
void draw_hover(const BankView& v, int32_t x0, int32_t y0) {
  const int32_t hit = bank_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0, v.bank);
  if (hit == BANK_CONTROL_CLOSE) item_window_button(1, x0 + 252, y0 + 4);
  // Each page button gets hover art only when it would switch pages, and page 1's only when a
  // second page exists.
  if (hit == BANK_CONTROL_PAGE && C().bank_page == 1) item_window_button(137, x0 + 20, y0 + 49);
  if (hit == BANK_CONTROL_PAGE + 1 && C().bank_page == 0 && bank_state.second_page)
    item_window_button(139, x0 + 67, y0 + 49);
  if (hit == BANK_CONTROL_DEPOSIT) item_window_button(100, x0 + 48, y0 + 395);
  if (hit == BANK_CONTROL_WITHDRAW) item_window_button(98, x0 + 172, y0 + 395);
}

void draw(const BankView& v) {
  int32_t r[4];
  uint32_t state = 0;
  if (!screen_back || window_get_rect(window_slots[v.kind], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  // Only the bank has a paged working copy to load.
  if (v.bank) bank_page_load_working();
  item_window_draw_frame(ITEM_FRAME_BANK, x0, y0);
  if (v.bank) {
    // Base art for both page buttons first, then the selected one drawn over it.
    item_window_button(136, x0 + 20, y0 + 49);
    item_window_button(138, x0 + 67, y0 + 49);
    if (C().bank_page == 0) item_window_button(137, x0 + 20, y0 + 49);
    if (C().bank_page == 1) item_window_button(139, x0 + 67, y0 + 49);
  }
  char text[MONEY_TEXT_SIZE];
  // Both windows show the bank money.
  item_draw_money(item_money.bank, text, x0 + 91, y0 + 351, -1);
  draw_slots(v, x0, y0);
  draw_hover(v, x0, y0);
  const bool inside = frame_input.raw_mouse_x >= r[0] && frame_input.raw_mouse_x < r[2] &&
                      frame_input.raw_mouse_y >= r[1] && frame_input.raw_mouse_y < r[3];
  const uint8_t row = tip_state.shown_row;
  // The tip box is drawn only for this window's tip kind and for a row that still holds an item.
  if (inside && tip_state.shown && tip_state.kind == v.tip_kind && row < ITEM_BANK_SLOTS && v.cells[row].id != -1)
    tip_draw_box(1, v.cells[row]);
}

void bank_draw() { draw(bank_view()); }
void storage_draw() { draw(storage_view()); }

// ---- input ------------------------------------------------------------------------------------

void hover(const BankView& v, int32_t hit) {
  const int32_t row = hit - BANK_CONTROL_SLOT;
  // The condition short-circuits, so non-slot hits never index cells; they hide the tip when one
  // is hovered or shown.
  if (hit < BANK_CONTROL_SLOT || v.cells[row].id == -1) {
    if (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown) tip_hide();
    return;
  }
  if (tip_state.shown && tip_state.kind == v.tip_kind && tip_state.shown_row == row) {
    tip_refresh();
    return;
  }
  tip_state.hovered_row = static_cast<uint8_t>(row);
  tip_state.kind = v.tip_kind;
  // Before the delay passes, only the hovered row is stored; a later frame shows the text.
  if (!tip_delay_passed()) return;
  if (const char* text = v.bank ? tip_text_bank(row) : tip_text_storage(row))
    tip_show_text(text, TIP_TEXT_SIZE - 1, v.tip_kind);
}

// A bag item put on a bank or storage slot: one unit goes at once, a stack through the amount
// window unless the whole stack is asked for. False while the amount window holds the pick.
bool put_bag_item(const BankView& v, int32_t slot, bool whole) {
  const int32_t from = item_drag.previous_pick;
  const ITEM_SLOT* held = from >= 0 && from < ITEM_BAG_SLOTS ? &C().working.slots[from] : nullptr;
  // An out-of-range source counts as 0 units, which sends 1.
  const int32_t units = held ? held->amount : 0;
  const int32_t amount = units < 2 ? 1 : units;
  // For example, a stack of 5 on a left click opens the amount window with 5 pre-filled; a right
  // click sends all 5. A single unit is sent at once.
  if (units >= 2 && !whole) {
    item_drag.amount_mode = v.bank ? AMOUNT_MODE_DEPOSIT : AMOUNT_MODE_TO_STORAGE;
    amount_window.bag_slot = from;
    amount_window.other_slot = slot;
    amount_window.chosen = units;
    item_open_amount_window();
    return false;
  }
  if (v.bank) {
    bank_send_deposit_item(from, amount, slot);
  } else {
    item_send_move(from, slot, 0, bank_storage_kind, amount);
  }
  return true;
}

// The second click puts the picked item on a slot of this window, by where it came from; the
// drag flag stays off, as the bank's replies are slot updates that end no drag.
void put(const BankView& v, int32_t slot, bool whole) {
  // Items move only within their own window; a bank item put on storage, or the reverse, only
  // clears the drag words.
  switch (item_drag.source_kind) {
    case DRAG_SOURCE_BANK:
      if (v.bank) item_send_move(item_drag.previous_pick, slot, 2, 2, 0);
      break;
    case DRAG_SOURCE_STORAGE:
      if (!v.bank) item_send_move(item_drag.previous_pick, slot, bank_storage_kind, bank_storage_kind, 0);
      break;
    case DRAG_SOURCE_BAG:
      if (!put_bag_item(v, slot, whole)) return;  // the pick stays until the amount is given
      break;
    case DRAG_SOURCE_EQUIPPED:
      // A worn item can be put only on an empty cell; an occupied cell cancels the pick.
      if (v.cells[slot].id != -1) {
        pick_cancel();
        return;
      }
      item_drag.take_off = 1;
      item_send_take_off(item_drag.previous_pick, 1, slot, v.bank ? DRAG_TARGET_BANK : bank_storage_kind);
      break;
    default: break;
  }
  // Clears the drag words; the drag flag was already turned off by slot_click.
  drag_words_clear();
}

void slot_click(const BankView& v, int32_t slot, bool whole) {
  ITEM_CONTAINERS& c = C();
  const ITEM_SLOT& s = v.cells[slot];
  // The selection moves even onto an empty cell.
  bank_state.selected = slot;
  if (!item_drag.active && s.id == -1) return;
  item_drag.active ^= 1;
  item_drag.previous_pick = item_drag.pick;
  item_drag.pick = slot;
  if (item_drag.active) {
    if (s.amount <= 0 || s.icon == -1) {
      pick_cancel();
      return;
    }
    item_drag.icon = s.icon;
    item_drag.item_id = s.id;
    item_drag.gear_place = item_kind_to_slot(static_cast<uint32_t>(s.id));
    item_drag.source_kind = v.source_kind;
    // Records the bank page of the pick; draw_slots and the same-slot check compare against it.
    if (v.bank) c.bank_second_page = c.bank_page;
    // The pick carries the whole stack as pending, which the bag's put_on_bag_slot sends as the
    // withdraw amount.
    amount_window.chosen = s.amount;
    amount_window.pending = 1;
    return;
  }
  // Storage has one page, so it counts as the same page.
  const bool same_page = !v.bank || c.bank_second_page == c.bank_page;
  if (item_drag.previous_pick == slot && item_drag.source_kind == v.source_kind && same_page) {
    drag_words_clear();
    return;
  }
  put(v, slot, whole);
}

void page_switch(int32_t page) {
  ITEM_CONTAINERS& c = C();
  // Page 1 opens only when the bank state has a second page.
  if (page == 1 && !bank_state.second_page) return;
  // While an item with an icon is held, bank_second_page keeps the page of the pick.
  if (!(item_drag.active && item_drag.icon != -1)) c.bank_second_page = c.bank_page;
  c.bank_page = page;
}

void input(const BankView& v) {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  if (v.bank) bank_page_load_working();
  // The bag's working page is loaded too, as put_bag_item reads bag cells; both are committed
  // below.
  item_page_load_working();
  int32_t hit = bank_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0, v.bank);
  hover(v, hit);
  const uint8_t event = frame_input.event_code;
  const bool slot_hit = hit >= BANK_CONTROL_SLOT;
  bool closed = false;
  // The window can also be dragged by the close button.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit == BANK_CONTROL_CLOSE)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    hud_play_sound(SOUND_CLICK);
    if (hit == BANK_CONTROL_CLOSE) {
      window_close_self(v.kind);
      closed = true;
    } else if (hit == BANK_CONTROL_PAGE || hit == BANK_CONTROL_PAGE + 1) {
      page_switch(hit - BANK_CONTROL_PAGE);
    } else if (hit == BANK_CONTROL_DEPOSIT) {
      gold_box_open(GOLD_BOX_DEPOSIT);
    } else if (hit == BANK_CONTROL_WITHDRAW) {
      gold_box_open(GOLD_BOX_WITHDRAW);
    } else if (slot_hit) {
      slot_click(v, hit - BANK_CONTROL_SLOT, false);
    }
  }
  if (event == EVENT_RIGHT_RELEASE) {
    tip_hide();
    if (hit < 0 && !item_drag.active) {
      window_close_self(v.kind);
      closed = true;
    } else if (slot_hit && item_drag.active) {
      slot_click(v, hit - BANK_CONTROL_SLOT, true);
    }
  }
  // The close key is skipped when a click already closed the window this frame.
  if (!closed && frame_input.scan_code == KEY_CLOSE) window_close_self(v.kind);
  item_page_commit_working();
  window_input_end();
}

void bank_input() { input(bank_view()); }
void storage_input() { input(storage_view()); }

}  // namespace

int32_t bank_hit(int32_t x, int32_t y, bool bank) {
  const int32_t control = window_hit({k_controls}, x, y);
  // For storage, a hit on a page button falls through to the grid.
  if (control >= 0 && (bank || (control != BANK_CONTROL_PAGE && control != BANK_CONTROL_PAGE + 1))) return control;
  const int32_t slot = item_grid_cell_at(x, y, BANK_SLOT_X, BANK_SLOT_Y, ITEM_BANK_SLOTS);
  // Cells map to BANK_CONTROL_SLOT + slot; -1 means no control and no cell.
  return slot >= 0 ? BANK_CONTROL_SLOT + slot : -1;
}

void bank_open_window() {
  if (window_toggle(WindowKind::Bank, item_window_rect(ITEM_FRAME_BANK), bank_draw, bank_input, 0, 0))
    item_window_say(true, "bank");
}

void bank_toggle_storage_window() {
  // Storage uses the bank's frame and rectangle.
  if (window_toggle(WindowKind::SecondStorage, item_window_rect(ITEM_FRAME_BANK), storage_draw, storage_input, 0, 0))
    item_window_say(true, "storage");
}

void bank_window_closed(WindowCloseBy) { item_window_say(false, "bank"); }
void storage_window_closed(WindowCloseBy) { item_window_say(false, "storage"); }
