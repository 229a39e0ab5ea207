/*
 * Draws and drives the bag window: the shown bag page's slots, the equipped places, the money and
 * item tips. Items move by two clicks. The first click toggles item_drag.active on and records the
 * picked slot, icon, id and source. The second click toggles it off, and put_on_bag_slot or
 * equipped_click sends the move, withdraw, storage move, take-off or use request that fits the
 * drag's source. The bank window fills the same item_drag fields, and the amount window reads
 * amount_window for stacks. Input runs between item_page_load_working and
 * item_page_commit_working, so clicks act on the working copy of the shown page.
 */
#include "items/windows/bag_window.h"

#include <cstdio>
#include <string>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/item_icon_table.h"
#include "base/items/item_lock.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/mouse_cursor.h"
#include "base/state/player_walk.h"
#include "base/windows/hit_map.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/bag/item_use.h"
#include "items/common/bank_requests.h"
#include "items/common/item_cells.h"
#include "items/common/item_money.h"
#include "items/common/item_owner.h"
#include "items/common/item_requests.h"
#include "items/stall/stall_prices.h"
#include "items/tip/tip_bag_item.h"
#include "items/tip/tip_text.h"
#include "items/windows/amount_window.h"
#include "items/windows/tip_box.h"
#include "world/hud/hud_state.h"

// Reset to 0 by the module reset below; page_open reads it.
uint8_t bag_pages_unlocked = 0;

namespace {

// Values of frame_input.event_code that bag_input reacts to.
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_PRESS = 244, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
// Message ids sent through net_send_world by lock mode and the stall button.
constexpr uint32_t MSG_ITEM_LOCK = 0x7001a;
constexpr uint32_t MSG_STALL_ASK = 0x120007;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* SOUND_SWITCH = "EFC\\button03.wav";

// Hit rectangles relative to the window corner. bag_hit tests them before the slot grid, so a
// control wins where it overlaps a cell.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {333, 34, 361, 62, BAG_CONTROL_CLOSE},   {309, 291, 330, 312, BAG_CONTROL_LOCK},
    {292, 370, 355, 391, BAG_CONTROL_STALL}, {12, 262, 32, 297, BAG_CONTROL_TAB},
    {14, 303, 34, 338, BAG_CONTROL_TAB + 1}, {14, 344, 34, 379, BAG_CONTROL_TAB + 2},
    {14, 385, 34, 420, BAG_CONTROL_TAB + 3},
};
// The equipped places 0-6.
constexpr WINDOW_HIT_RECT k_places[] = {
    {90, 73, 122, 105, BAG_CONTROL_EQUIPPED},       {90, 117, 122, 149, BAG_CONTROL_EQUIPPED + 1},
    {34, 155, 66, 187, BAG_CONTROL_EQUIPPED + 2},   {34, 208, 66, 240, BAG_CONTROL_EQUIPPED + 3},
    {150, 92, 182, 124, BAG_CONTROL_EQUIPPED + 4},  {150, 134, 182, 166, BAG_CONTROL_EQUIPPED + 5},
    {150, 176, 182, 208, BAG_CONTROL_EQUIPPED + 6},
};
// Drawing corners of the four tab buttons; they match the tab hit rectangles' top-left corners.
constexpr int32_t k_tab_x[4] = {12, 14, 14, 14};
constexpr int32_t k_tab_y[4] = {262, 303, 344, 385};

// The item id of the last link put into the chat line.
int32_t g_link_item = -1;

// Puts both values back to their startup values.
MODULE_RESET("bag window", [] {
  bag_pages_unlocked = 0;
  g_link_item = -1;
});

// Short form for the shared containers every handler here reads.
ITEM_CONTAINERS& C() { return item_containers(); }

// The grid is six cells wide. For example, slot 7 sits in column 1, row 1, which gives x = 44 + 40
// = 84 and y = 268 + 40 = 308.
int32_t cell_x(int32_t slot) { return BAG_SLOT_X + BAG_CELL * (slot % 6); }
int32_t cell_y(int32_t slot) { return BAG_SLOT_Y + BAG_CELL * (slot / 6); }

// Page 0 is always open. Another page is open when the unlock flag is set or the grade reaches it;
// for example, grade 2 opens pages 0-2.
bool page_open(int32_t page) { return page == 0 || bag_pages_unlocked || item_owner.bag_grade >= page; }

// Leaves item_drag.active as it is, so a put can keep the request flag set while the words are
// cleared; pick_cancel also clears the flag.
void drag_words_clear() { item_drag.item_id = item_drag.pick = item_drag.previous_pick = item_drag.icon = -1; }
void pick_cancel() {
  drag_words_clear();
  item_drag.active = 0;
}

// ---- drawing ----------------------------------------------------------------------------------

void draw_slots(int32_t x0, int32_t y0) {
  const ITEM_BAG_PAGE& w = C().working;
  // While a take-off awaits its reply, no bag icon is drawn; bag_window_closed clears take_off so
  // this cannot last.
  if (!w.loaded || item_drag.take_off) return;
  const bool amount_open = window_slots[WindowKind::AmountEntry] >= 0;
  for (int32_t slot = 0; slot < ITEM_BAG_SLOTS; ++slot) {
    const ITEM_SLOT& s = w.slots[slot];
    if (s.amount <= 0 || s.icon < 0) continue;
    // The held item's own cell stays empty, but only on the page it was picked from.
    if (item_drag.active && item_drag.source_kind == DRAG_SOURCE_BAG && C().source_page == bag_page &&
        item_drag.pick == slot)
      continue;
    // A slot reserved by an open amount window shows what remains. A stack of 10 with 4 typed
    // shows 6; with 10 typed, the cell is hidden.
    int32_t shown = s.amount;
    if (amount_open && amount_window.reserved_page == bag_page && amount_window.reserved_slot == slot) {
      shown -= amount_window.typed;
      if (shown <= 0) continue;
    }
    const int32_t x = x0 + cell_x(slot), y = y0 + cell_y(slot);
    if (const Img256Frame* icon = item_icon_frame(s.icon)) img256_draw(x, y, icon, screen_back);
    // A single unit gets no count.
    if (shown > 1) item_draw_cell_amount(x, y, shown);
    item_draw_level_tag(x, y, s.id);
  }
}

void draw_equipped(int32_t x0, int32_t y0) {
  const EQUIPPED_ITEMS& e = C().equipped;
  if (!e.loaded) return;
  for (int32_t p = 0; p < ITEM_EQUIPPED_PLACES; ++p) {
    if (item_drag.active && item_drag.source_kind == DRAG_SOURCE_EQUIPPED && item_drag.pick == p) continue;
    if (e.slots[p].id == -1) continue;
    if (const Img256Frame* icon = item_icon_frame(e.slots[p].icon))
      img256_draw(x0 + k_places[p].x0, y0 + k_places[p].y0, icon, screen_back);
  }
  // gear_place comes from the picked item's kind. A valid place gets two dashed frames, at 1 and 2
  // pixels out, to show where the item would be worn.
  const int32_t place = item_drag.gear_place;
  if (item_drag.active && place >= 0 && place < ITEM_EQUIPPED_PLACES) {
    const WINDOW_HIT_RECT& r = k_places[place];
    for (int32_t d = 1; d <= 2; ++d)
      gfx16_draw_dashed_rect(x0 + r.x0 - d, y0 + r.y0 - d, x0 + r.x1 + d, y0 + r.y1 + d, 0xFFFF, 0x0000, screen_back);
  }
}

// The hover look of the control under the mouse; none while an item is picked up.
void draw_hover(int32_t x0, int32_t y0) {
  // No hover art while an item is held, so the held icon is not mixed with button highlights.
  if (item_drag.active) return;
  const int32_t hit = bag_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0);
  if (hit == BAG_CONTROL_CLOSE) item_window_button(1, x0 + 333, y0 + 34);
  // 186 is the lock art while lock mode is on, 185 is the hover art otherwise.
  if (hit == BAG_CONTROL_LOCK) item_window_button(item_lock_mode ? 186 : 185, x0 + 309, y0 + 291);
  if (hit == BAG_CONTROL_STALL) item_window_button(94, x0 + 292, y0 + 370);
  if (hit >= BAG_CONTROL_TAB && hit < BAG_CONTROL_TAB + 4) {
    const int32_t tab = hit - BAG_CONTROL_TAB;
    // Locked tabs get no hover art.
    if (page_open(tab)) item_window_button(tab * 3 + 2, x0 + k_tab_x[tab], y0 + k_tab_y[tab]);
  }
}

void bag_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // A nonzero result from window_get_rect means no rectangle, so nothing is drawn this frame.
  if (!screen_back || window_get_rect(window_slots[WindowKind::Bag], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  item_page_load_working();
  item_window_draw_frame(ITEM_FRAME_BAG, x0, y0);
  draw_slots(x0, y0);
  // Tab t's base art is 3*t (tab 0 uses 0); the selected tab is drawn over it below with 3*t+2.
  item_window_button(0, x0 + k_tab_x[0], y0 + k_tab_y[0]);
  for (int32_t t = 1; t < 4; ++t) item_window_button(3 * t, x0 + k_tab_x[t], y0 + k_tab_y[t]);
  item_window_button(item_lock_mode ? 186 : 184, x0 + 309, y0 + 291);
  // An out-of-range bag_page draws no selected tab.
  if (bag_page >= 0 && bag_page < 4)
    item_window_button(bag_page * 3 + 2, x0 + k_tab_x[bag_page], y0 + k_tab_y[bag_page]);
  draw_hover(x0, y0);
  draw_equipped(x0, y0);
  if (item_money.loaded) {
    char text[MONEY_TEXT_SIZE];
    item_draw_money(item_money.pocket, text, x0 + 214, y0 + 123, -1);
    item_draw_money(item_money.bank, text, x0 + 214, y0 + 212, -1);
  }
  // A half-open test against the window rectangle.
  const bool inside = frame_input.raw_mouse_x >= r[0] && frame_input.raw_mouse_x < r[2] &&
                      frame_input.raw_mouse_y >= r[1] && frame_input.raw_mouse_y < r[3];
  const uint8_t row = tip_state.shown_row;
  if (inside && tip_state.shown) {
    // The tip box is drawn only while the mouse is over the window and the tip's row still holds
    // an item.
    if (tip_state.kind == TIP_KIND_BAG && row < ITEM_BAG_SLOTS && C().working.slots[row].id != -1)
      tip_draw_box(1, C().working.slots[row]);
    if (tip_state.kind == TIP_KIND_EQUIPPED && row < ITEM_EQUIPPED_PLACES && C().equipped.slots[row].id != -1)
      tip_draw_box(1, C().equipped.slots[row]);
  }
  // Records the slot drawn as picked; while no pick is held, this falls back to the slot of the
  // last put.
  item_drag.last_drawn = item_drag.pick >= 0 ? item_drag.pick : item_drag.previous_pick;
}

// ---- input ------------------------------------------------------------------------------------

void hover(int32_t hit) {
  const ITEM_BAG_PAGE& w = C().working;
  uint8_t kind;
  int32_t row;
  // A hit on a bag cell gets a bag tip, but only when the cell holds an item.
  if (hit >= BAG_CONTROL_SLOT && hit < BAG_CONTROL_SLOT + ITEM_BAG_SLOTS && w.slots[hit - BAG_CONTROL_SLOT].id != -1) {
    kind = TIP_KIND_BAG;
    row = hit - BAG_CONTROL_SLOT;
  } else if (hit >= BAG_CONTROL_EQUIPPED && hit < BAG_CONTROL_EQUIPPED + ITEM_EQUIPPED_PLACES &&
             C().equipped.slots[hit - BAG_CONTROL_EQUIPPED].id != -1) {
    kind = TIP_KIND_EQUIPPED;
    row = hit - BAG_CONTROL_EQUIPPED;
  } else {
    // Anything else hides the tip, and only when a row is hovered or a tip is shown, so idle
    // frames make no hide call.
    if (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown) tip_hide();
    return;
  }
  // The same tip already showing is refreshed, not rebuilt.
  if (tip_state.shown && tip_state.kind == kind && tip_state.shown_row == row) {
    tip_refresh();
    return;
  }
  tip_state.hovered_row = static_cast<uint8_t>(row);
  tip_state.kind = kind;
  if (kind == TIP_KIND_BAG) {
    // Bag tips are passed to tip_show_bag_item without the delay check; equipped tips wait for
    // tip_delay_passed.
    tip_show_bag_item(kind);
  } else if (tip_delay_passed()) {
    if (const char* text = tip_text_equipped(row)) tip_show_text(text, TIP_TEXT_SIZE - 1, kind);
  }
}

// The second click puts the picked item on a bag slot, by where it came from.
void put_on_bag_slot(int32_t slot) {
  const ITEM_CONTAINERS& c = C();
  // bag_slot_click toggled the flag off before calling this; setting it back marks the request in
  // flight, including while the amount window waits.
  item_drag.active = 1;  // a request is on its way
  switch (item_drag.source_kind) {
    case DRAG_SOURCE_BAG: item_send_move(item_drag.previous_pick, slot, 0, 0, 0); break;
    case DRAG_SOURCE_BANK: {
      const int32_t from = item_drag.previous_pick;
      // An out-of-range source slot counts as 0 units, so one unit is withdrawn.
      const int32_t held = from >= 0 && from < ITEM_BANK_SLOTS ? c.bank_working.slots[from].amount : 0;
      if (held < 2) {
        bank_send_withdraw_item(from, 1, slot);
      } else if (!amount_window.pending) {
        item_drag.amount_mode = AMOUNT_MODE_WITHDRAW;
        amount_window.other_slot = from;
        amount_window.bag_slot = slot;
        item_open_amount_window();
        return;  // the pick stays until the amount is given
      } else {
        // With pending set, chosen is sent. The bank window's pick sets chosen to the whole stack.
        bank_send_withdraw_item(from, amount_window.chosen, slot);
      }
      break;
    }
    case DRAG_SOURCE_STORAGE: {
      const int32_t from = item_drag.previous_pick;
      const int32_t held = from >= 0 && from < ITEM_STORAGE_SLOTS ? c.storage.slots[from].amount : 0;
      if (held < 2) {
        item_send_move(from, slot, bank_storage_kind, 0, 1);
      } else if (!amount_window.pending) {
        item_drag.amount_mode = AMOUNT_MODE_FROM_STORAGE;
        amount_window.other_slot = from;
        amount_window.bag_slot = slot;
        item_open_amount_window();
        return;
      } else {
        item_send_move(from, slot, bank_storage_kind, 0, amount_window.chosen);
      }
      break;
    }
    case DRAG_SOURCE_EQUIPPED:
      // Hides the bag icons until the reply arrives or the window closes.
      item_drag.take_off = 1;
      item_send_take_off(item_drag.previous_pick, 1, slot, DRAG_TARGET_BAG);
      break;
    default: break;
  }
  // Clears the drag words but leaves active at 1 for the request.
  drag_words_clear();
}

void bag_slot_click(int32_t slot, bool ctrl) {
  ITEM_CONTAINERS& c = C();
  const ITEM_SLOT& s = c.working.slots[slot];
  // Marks the last click as one on the bag, so item_drop_on_scene may drop.
  item_drag.equip_target = 0;
  // Clicking an empty slot with nothing held does nothing.
  if (!item_drag.active && s.id == -1) return;
  // The toggle is what splits a pick from a put: the first click sets the flag, the second clears
  // it.
  item_drag.active ^= 1;
  // On a put, previous_pick holds the slot of the first click.
  item_drag.previous_pick = item_drag.pick;
  item_drag.pick = slot;
  if (item_drag.active) {
    // The page the pick came from; draw_slots and the same-slot check compare against it.
    c.source_page = bag_page;
    if (s.amount <= 0 || s.icon == -1) {
      pick_cancel();
      return;
    }
    item_drag.icon = s.icon;
    item_drag.item_id = s.id;
    item_drag.source_kind = DRAG_SOURCE_BAG;
    item_drag.gear_place = item_kind_to_slot(static_cast<uint32_t>(s.id));
    // Unless a ctrl press chose split mode, the pick carries the whole stack as the pending
    // amount.
    if (item_drag.amount_mode != AMOUNT_MODE_SPLIT) {
      amount_window.chosen = s.amount;
      amount_window.pending = 1;
    }
    return;
  }
  // A second plain click on the same slot and page only ends the pick; with ctrl held, it goes on
  // to a move.
  if (item_drag.previous_pick == slot && c.source_page == bag_page && !ctrl &&
      item_drag.source_kind == DRAG_SOURCE_BAG) {
    drag_words_clear();
    return;
  }
  put_on_bag_slot(slot);
}

void equipped_click(int32_t place) {
  const EQUIPPED_ITEMS& e = C().equipped;
  // Stops item_drop_on_scene from dropping after this click.
  item_drag.equip_target = 1;
  // A held item that has no gear place is refused by every equipped place.
  if (item_drag.active && item_drag.gear_place == -1) {
    pick_cancel();
    return;
  }
  item_drag.active ^= 1;
  item_drag.previous_pick = item_drag.pick;
  if (item_drag.active) {
    if (e.slots[place].id == -1) {
      pick_cancel();
      return;
    }
    item_drag.pick = place;
    item_drag.icon = e.slots[place].icon;
    item_drag.item_id = e.slots[place].id;
    item_drag.source_kind = DRAG_SOURCE_EQUIPPED;
    item_drag.gear_place = place;
    return;
  }
  // Only a bag gear item is worn, through the use confirmation on its bag slot. Other sources just
  // end the pick.
  if (item_drag.source_kind == DRAG_SOURCE_BAG && item_is_gear(static_cast<uint32_t>(item_drag.item_id)))
    item_confirm_use(item_drag.previous_pick, ITEM_USE_BAG);
  drag_words_clear();
  // The target place is kept for draw_equipped's outline.
  C().source_page = bag_page;
  item_drag.gear_place = place;
}

void lock_mode_set(bool on) {
  item_lock_mode = on ? 1 : 0;
  // Toggling lock mode drops the drag words, so a pick shown before is cleared.
  drag_words_clear();
  if (on) {
    set_mouse_cursor(12);
    chat_log_add(7, 0, "", "Please select item to be locked.", 0);
  } else {
    set_mouse_cursor(0);
  }
}

void page_switch(int32_t page) {
  // A locked tab is ignored without a sound.
  if (!page_open(page)) return;
  hud_play_sound(SOUND_SWITCH);
  // While an item with an icon is held, source_page keeps the page it came from.
  if (!(item_drag.active && item_drag.icon != -1)) C().source_page = bag_page;
  bag_page = page;
}

void slot_release(int32_t slot, bool ctrl) {
  ITEM_CONTAINERS& c = C();
  // The selected slot is set before any other check; item_drop_on_scene drops this slot.
  c.working.selected = slot;
  // Only page 0 slots carry stall prices.
  if (bag_page == 0) stall_price_clear(slot);
  // A release on the slot the open amount window reserves is ignored.
  if (window_slots[WindowKind::AmountEntry] >= 0 && amount_window.reserved_page == bag_page &&
      amount_window.reserved_slot == slot)
    return;
  const ITEM_SLOT& s = c.working.slots[slot];
  // Lock mode sends the slot's index across pages, slot + bag_page * ITEM_BAG_SLOTS, and then ends
  // lock mode. An empty slot leaves lock mode on.
  if (item_lock_mode) {
    if (s.id != -1) {
      net_send_world(MSG_ITEM_LOCK, slot + bag_page * ITEM_BAG_SLOTS, nullptr, 0);
      item_drag.target_kind = DRAG_TARGET_LOCK;
      lock_mode_set(false);
    }
    return;
  }
  // An alt release puts a chat link with the item's name into the chat input. snprintf cuts the
  // link at 63 characters.
  if (frame_input.alt_down) {
    const ITEM_DEF* def = s.id != -1 ? item_find_def(static_cast<uint32_t>(s.id)) : nullptr;
    if (def) {
      char link[64];
      std::snprintf(link, sizeof link, "#p[%s]#n",
                    std::string(item_body_text(item_def_body(*def), ItemText::Name)).c_str());
      chat_input_box.insert_text(link);
      g_link_item = s.id;
    }
    return;
  }
  bag_slot_click(slot, ctrl);
}

void bag_input() {
  WINDOW_RECT r{};
  // A false result means this window does not take input this frame.
  if (!window_input_begin(&r)) return;
  ITEM_CONTAINERS& c = C();
  item_page_load_working();
  const int32_t hit = bag_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  hover(hit);
  const uint8_t event = frame_input.event_code;
  const bool ctrl = frame_input.ctrl_down != 0;
  const bool slot_hit = hit >= BAG_CONTROL_SLOT && hit < BAG_CONTROL_SLOT + ITEM_BAG_SLOTS;
  const bool place_hit = hit >= BAG_CONTROL_EQUIPPED && hit < BAG_CONTROL_EQUIPPED + ITEM_EQUIPPED_PLACES;
  bool closed = false;
  // A held left button over no control drags the window.
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  // A ctrl press on a stack of more than one, with nothing held, opens the amount window in split
  // mode. It reserves the slot so draw_slots shows the rest.
  if (event == EVENT_LEFT_PRESS && slot_hit) {
    const int32_t slot = hit - BAG_CONTROL_SLOT;
    const ITEM_SLOT& s = c.working.slots[slot];
    if (ctrl && !item_drag.active && s.id != -1 && s.amount > 1) {
      drag_words_clear();
      item_drag.amount_mode = AMOUNT_MODE_SPLIT;
      amount_window.reserved_page = bag_page;
      amount_window.reserved_slot = slot;
      item_open_amount_window();
    }
    c.working.selected = slot;
  }
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    hud_play_sound(SOUND_CLICK);
    if (hit == BAG_CONTROL_CLOSE) {
      window_close_self(WindowKind::Bag);
      closed = true;
    } else if (hit == BAG_CONTROL_LOCK) {
      lock_mode_set(!item_lock_mode);
    } else if (hit == BAG_CONTROL_STALL) {
      // The stall button plays a second sound, asks the server, and switches to page 0 the way
      // page_switch does.
      hud_play_sound(SOUND_SWITCH);
      c.working.selected = 0;
      net_send_world(MSG_STALL_ASK, 0, nullptr, 0);
      if (!(item_drag.active && item_drag.icon != -1)) c.source_page = bag_page;
      bag_page = 0;
    } else if (hit >= BAG_CONTROL_TAB && hit < BAG_CONTROL_TAB + 4) {
      page_switch(hit - BAG_CONTROL_TAB);
    } else if (slot_hit) {
      slot_release(hit - BAG_CONTROL_SLOT, ctrl);
    } else if (place_hit) {
      equipped_click(hit - BAG_CONTROL_EQUIPPED);
    }
  }
  if (event == EVENT_RIGHT_RELEASE) {
    tip_hide();
    // A right release off every control, with nothing held, closes the window.
    if (hit < 0 && !item_drag.active) {
      window_close_self(WindowKind::Bag);
      closed = true;
    } else if (slot_hit) {
      const int32_t slot = hit - BAG_CONTROL_SLOT;
      hud_play_sound(SOUND_SWITCH);
      // With nothing held, a right click picks the item. If the use confirmation accepts it, the
      // pick is dropped, so the item is used in place.
      if (!item_drag.active) {
        bag_slot_click(slot, false);
        if (item_drag.active && item_confirm_use(slot, ITEM_USE_BAG)) pick_cancel();
      } else {
        slot_release(slot, ctrl);
      }
    } else if (place_hit && !item_drag.active) {
      const int32_t place = hit - BAG_CONTROL_EQUIPPED;
      // A right-click on a worn item takes it off, with -1 in place of a chosen bag slot.
      if (c.equipped.slots[place].id != -1) item_send_take_off(place, 1, -1, DRAG_TARGET_BAG);
    }
  }
  // The close key is skipped when a click already closed the window this frame.
  if (!closed && frame_input.scan_code == KEY_CLOSE) window_close_self(WindowKind::Bag);
  // Commits the edits made to the working page this frame.
  item_page_commit_working();
  window_input_end();
}

}  // namespace

// Control ids lie below BAG_CONTROL_SLOT; cells map to BAG_CONTROL_SLOT + slot and worn places to
// BAG_CONTROL_EQUIPPED + place. -1 means no hit.
int32_t bag_hit(int32_t x, int32_t y) {
  const int32_t control = window_hit({k_controls}, x, y);
  if (control >= 0) return control;
  const int32_t slot = item_grid_cell_at(x, y, BAG_SLOT_X, BAG_SLOT_Y, ITEM_BAG_SLOTS);
  if (slot >= 0) return BAG_CONTROL_SLOT + slot;
  return window_hit({k_places}, x, y);
}

int32_t bag_level_tag(int32_t id) {
  // In both ranges, eleven ids share each tag. For example, 34023 gives 22 / 11 + 1 = 3, and 34144
  // gives 143 / 11 + 1 = 14; the mask has no effect at these sizes.
  if ((id >= 34001 && id <= 34144) || (id >= 35001 && id <= 35144)) {
    const int32_t first = id <= 34144 ? 34001 : 35001;
    return ((id - first) & 255) / 11 + 1;
  }
  // Two ids share each tag: 36001 gives 1, and 36052 gives 51 >> 1 = 25, plus 1, which is 26.
  if (id >= 36001 && id <= 36052) return (((id - 36001) >> 1) & 127) + 1;
  return 0;
}

void item_toggle_bag_window() {
  drag_words_clear();
  // Asks for the item list when the current page is not loaded; an out-of-range page checks page
  // 0.
  if (!C().pages[bag_page >= 0 && bag_page < 4 ? bag_page : 0].loaded) item_request_list();
  tip_hide();
  // While the own stall is open, the bag can be closed but not opened.
  if (window_slots[WindowKind::Bag] < 0 && window_own_stall_open()) return;
  // The window is announced only when window_toggle returns true.
  if (window_toggle(WindowKind::Bag, item_window_rect(ITEM_FRAME_BAG), bag_draw, bag_input, 0, 0))
    item_window_say(true, "bag");
}

void bag_window_closed(WindowCloseBy) {
  item_drag.take_off = 0;  // a lost take-off reply must not hide the icons for ever
  item_window_say(false, "bag");
}

void item_drag_reset() { drag_words_clear(); }

// Takes a release over the ground or a scene character only while a bag item is held.
int32_t item_drop_on_scene() {
  const bool over_scene = PICK_AREA == HIT_GROUND || PICK_AREA == HIT_SCENE_CHAR;
  if (!item_drag.active || item_drag.source_kind != DRAG_SOURCE_BAG || !over_scene) return 0;
  // Consumes the click and the key and stops walking, so the release does not also move the
  // player.
  frame_input.event_code = 0;
  input_clear_key();
  player_walk_stop();
  // When the last click was on an equipped place, the pick ends without a drop.
  if (!item_drag.equip_target) item_confirm_drop(C().working.selected);
  pick_cancel();
  return 1;
}
