/*
 * Buys from another player's stall. The goods list sits in stall_goods, split into an item tab and
 * a pet tab, and the browse window draws the selected tab's rows, an amount box and a price total.
 * stall_browse_toggle opens the window and resets the tab, selection and amount box. Each frame
 * browse_draw paints the window and browse_input maps the pointer through stall_browse_hit to
 * buttons or grid cells. Hovering a row asks the server for its details, and buy checks gold and
 * pet room before sending the purchase to stall_browse_owner.
 */
#include "items/stall/stall_browse.h"

#include <algorithm>
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/item_grid.h"
#include "items/common/item_money.h"
#include "items/common/item_owner.h"
#include "items/common/tip_hover.h"
#include "items/tip/pet_portrait.h"
#include "items/trade/trade_records.h"
#include "items/windows/tip_box.h"
#include "plat/bytes.h"

STALL_GOODS stall_goods;

namespace {

constexpr uint32_t MSG_STALL_BUY = 0x120003;
constexpr uint32_t MSG_STALL_LEAVE = 0x120005;
constexpr uint32_t MSG_STALL_ITEM_DETAILS = 0x120006;
constexpr uint32_t MSG_STALL_PET_DETAILS = 0x120008;
// The same two numbers go into the high half of the details request word that tooltip sends.
constexpr uint8_t TIP_KIND_STALL_ITEM = 11, TIP_KIND_STALL_PET = 12;
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245,
                  EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* TEXT_NO_GOLD = "You don\xA1\xAFt have enough gold!";
constexpr const char* TEXT_PETS_FULL = "Your inventory is full, failed to buy that item.";
constexpr CTL_RECT AMOUNT_BOX = {72, 254, 162, 270};
// The amount box's maximum when the window opens; selecting a row with units replaces it with that
// row's units.
constexpr int32_t AMOUNT_LIMIT = 30;
// The pet room before extra places: a pet buy needs count + 1 to be at most 8 + 2 × pet_places.
constexpr int32_t BASE_PET_PLACES = 8;
// Minimum levels by pet count. The index of the first entry above the level is the pet count a
// buyer must be below; from level 80 no limit applies.
constexpr uint32_t k_level_table[] = {1, 1, 40, 50, 60, 70};
constexpr uint32_t LEVEL_LIMIT_ENDS = 80;

constexpr WINDOW_HIT_RECT k_buttons[] = {
    {247, 9, 275, 37, BROWSE_HIT_CLOSE},
    {192, 261, 255, 282, BROWSE_HIT_BUY},
    {27, 338, 115, 355, BROWSE_HIT_TAB_ITEMS},
    {152, 338, 240, 355, BROWSE_HIT_TAB_PETS},
};

// Box 8 of the shared amount edits is this window's buy amount.
CAmountEdit& amount_box() { return amount_edits[8]; }

void goods_reset() {
  stall_goods = STALL_GOODS{};
  // Value-initialising would leave 0, which is a real row, so "nothing selected" is set to -1
  // explicitly.
  stall_goods.selected = -1;
  stall_browse_owner = 0;
}
MODULE_RESET("stall goods", goods_reset);

bool pets_tab() { return stall_goods.tab == 1; }
int32_t row_count() { return pets_tab() ? stall_goods.pet_count : stall_goods.item_count; }
// Returns null for -1 or any row past the current tab's count, so callers may pass an unchecked
// selection or hit.
const STALL_ROW* row_at(int32_t row) {
  if (row < 0 || row >= row_count()) return nullptr;
  return pets_tab() ? &stall_goods.pets[row] : &stall_goods.items[row];
}
const STALL_ROW* selected_row() { return row_at(stall_goods.selected); }

// Returns the typed amount only if the selected row times that amount fits in the pocket. For
// example, price 300 × 4 = 1200 against 1000 gold gives 0, so the buy button stays hidden.
int64_t affordable_amount() {
  const STALL_ROW* row = selected_row();
  const int64_t amount = edit_get_int(&amount_box());
  if (!row || amount < 1) return 0;
  return static_cast<int64_t>(row->price) * amount <= static_cast<int64_t>(item_money.pocket) ? amount : 0;
}

void browse_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // A nonzero result means the window's rectangle could not be read; nothing is drawn that frame.
  if (window_get_rect(window_slots[WindowKind::StallBrowse], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  item_window_draw_frame(ITEM_FRAME_STALL_BROWSE, x0, y0);
  const uint8_t event = frame_input.event_code;
  const int32_t hit = stall_browse_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0);
  const bool pressed = event == EVENT_LEFT_HELD;
  // Hover art for the close and tab buttons shows only on hover, move or left-held events, and
  // held picks the pressed art.
  if (event == EVENT_HOVER || event == EVENT_MOVED || pressed) {
    if (hit == BROWSE_HIT_CLOSE) item_window_button(pressed ? 2 : 1, x0 + 247, y0 + 9);
    if (hit == BROWSE_HIT_TAB_ITEMS) item_window_button(pressed ? 78 : 77, x0 + 27, y0 + 338);
    if (hit == BROWSE_HIT_TAB_PETS) item_window_button(pressed ? 80 : 79, x0 + 152, y0 + 338);
  }
  if (affordable_amount() > 0) item_window_button(hit == BROWSE_HIT_BUY && pressed ? 28 : 27, x0 + 192, y0 + 261);
  for (int32_t i = 0; i < row_count(); ++i) {
    const STALL_ROW* row = row_at(i);
    const int32_t x = x0 + item_grid_cell_x(i), y = y0 + item_grid_cell_y(i);
    // Pictures below the base are item icons. A pet shows its look as a number instead, so picture
    // 10042 is drawn as 42.
    if (row->picture < STALL_PET_PICTURE_BASE) {
      item_grid_draw_icon(x, y, static_cast<int32_t>(row->picture), row->units);
    } else {
      item_grid_draw_number(x + 2, y + 10, static_cast<int64_t>(row->picture - STALL_PET_PICTURE_BASE));
    }
  }
  if (const STALL_ROW* row = selected_row()) {
    item_grid_draw_selection(x0 + item_grid_cell_x(stall_goods.selected), y0 + item_grid_cell_y(stall_goods.selected));
    char text[MONEY_TEXT_SIZE];
    // A negative typed amount counts as 0. Both the unit price and the total are capped at
    // INT32_MAX before drawing.
    const int64_t total = static_cast<int64_t>(row->price) * std::max(edit_get_int(&amount_box()), 0);
    item_draw_money(static_cast<int32_t>(std::min<int64_t>(row->price, INT32_MAX)), text, x0 + 72, y0 + 227, -1);
    item_draw_money(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), text, x0 + 72, y0 + 282, -1);
  }
  amount_edit_draw(&amount_box(), x0, y0, screen_back);
  // A tooltip is drawn only while the pointer is inside the window.
  const bool inside = frame_input.raw_mouse_x >= r[0] && frame_input.raw_mouse_x < r[2] &&
                      frame_input.raw_mouse_y >= r[1] && frame_input.raw_mouse_y < r[3];
  if (!inside || !tip_state.shown) return;
  if (tip_state.kind == TIP_KIND_STALL_PET) {
    tip_draw_pet_box(tip_pet_look);
  } else if (const STALL_ROW* row = tip_state.kind == TIP_KIND_STALL_ITEM ? row_at(tip_state.shown_row) : nullptr) {
    // The item tooltip is built from the row alone: id 0, the row's units as its amount and its
    // picture as the icon.
    ITEM_SLOT shown;
    shown.id = 0;
    shown.amount = row->units;
    shown.icon = static_cast<int16_t>(row->picture);
    tip_draw_box(0, shown);
  }
}

// Every close from the window tells the server that the player left, Escape's too.
void close_window() {
  window_close_self(WindowKind::StallBrowse);
  net_send_world(MSG_STALL_LEAVE, 0, nullptr, 0);
}

void tooltip(int32_t hit) {
  // Grid hits map to rows, so hit 103 is row 3; any button or miss gives -1.
  const int32_t row = hit >= BROWSE_HIT_GRID ? hit - BROWSE_HIT_GRID : -1;
  const STALL_ROW* r = row_at(row);
  // Empty cells and rows with zero units count as no row. The rest runs only when tip_hover_row
  // returns true, and then the tip is hidden until the details arrive.
  if (!tip_hover_row(r && r->units != 0 ? row : -1)) return;
  tip_state.shown = 0;
  tip_state.changed_at = frame_input.frame_time;
  plat::ByteWriter w;
  if (pets_tab()) {
    tip_state.kind = TIP_KIND_STALL_PET;
    tip_pet_look = static_cast<int32_t>(r->picture - STALL_PET_PICTURE_BASE);
    // Pet rows are numbered after the item rows. With 5 items, pet row 2 is requested as 7, and
    // kind 12 goes in the high half.
    w.u32((12u << 16) | static_cast<uint32_t>(stall_goods.item_count + row));
    net_send_world(MSG_STALL_PET_DETAILS, static_cast<int32_t>(stall_browse_owner), w.data().data(), 4);
  } else {
    tip_state.kind = TIP_KIND_STALL_ITEM;
    w.u32((11u << 16) | static_cast<uint32_t>(row));
    net_send_world(MSG_STALL_ITEM_DETAILS, static_cast<int32_t>(stall_browse_owner), w.data().data(), 4);
  }
}

// Checks gold, and for pets also pet room, against item_money.pocket. On failure it shows a system
// message and sends nothing.
void buy() {
  const STALL_ROW* row = selected_row();
  const int32_t amount = edit_get_int(&amount_box());
  if (!row || amount < 1) return;
  const int64_t gold = item_money.pocket;
  if (!pets_tab()) {
    if (static_cast<int64_t>(row->price) * amount > gold) {
      show_system_message(TEXT_NO_GOLD, 0);
      return;
    }
  } else {
    // The pet slots are rebuilt first so pet_state.count is current before the room check.
    pet_slots_rebuild();
    const int32_t count = static_cast<int32_t>(pet_state.count);
    const int32_t places = static_cast<int8_t>(item_owner.pet_places);
    const uint32_t level = player_base(0);
    // For example, with places 1 the cap is 10, so owning 10 refuses. With places 0 the level
    // table applies as well.
    if (count + 1 > BASE_PET_PLACES + 2 * places || (places == 0 && !stall_pet_level_allows(level, count))) {
      show_system_message(TEXT_PETS_FULL, 0);
      return;
    }
    // A pet is charged one unit price, whatever the amount box holds.
    if (static_cast<int64_t>(row->price) > gold) {
      show_system_message(TEXT_NO_GOLD, 0);
      return;
    }
  }
  // Items are sent by their row index and pets by their goods value. The amount is clamped to
  // 0–255 to fit its byte.
  const STALL_BUY_RECORD record{pets_tab() ? row->goods : static_cast<uint32_t>(stall_goods.selected),
                                static_cast<uint8_t>(std::clamp(amount, 0, 255))};
  plat::ByteWriter w;
  plat::writeFields(w, record, STALL_BUY_RECORD_WALK);
  net_send_world(MSG_STALL_BUY, static_cast<int32_t>(stall_browse_owner), w.data().data(),
                 static_cast<uint32_t>(w.size()));
}

// A left click selects the row with amount 1, or 0 if the row has no units, and plays the click. A
// right click (all) sets the full units for items, but for pets only when the row holds exactly 1;
// it returns before the box reset and without sound.
void select_row(int32_t cell, bool all) {
  stall_goods.selected = cell;
  const STALL_ROW* row = selected_row();
  if (row && row->units != 0) numeric_edit_set_max(&amount_box(), row->units);
  if (all && row) {
    if (!pets_tab()) {
      edit_set_int(&amount_box(), row->units);
    } else if (row->units == 1) {
      edit_set_int(&amount_box(), 1);
    }
    return;
  }
  edit_set_int(&amount_box(), row && row->units != 0 ? 1 : 0);
  hud_play_sound(SOUND_CLICK);
}

void browse_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = stall_browse_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  tooltip(hit);
  const uint8_t event = frame_input.event_code;
  // Dragging starts when left is held over empty space or a grid cell, never over a button.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit >= BROWSE_HIT_GRID)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release passes the point to the amount box, so clicking it focuses it.
    edit_activate_at(&amount_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == BROWSE_HIT_CLOSE) {
      hud_play_sound(SOUND_CLICK);
      close_window();
    } else if (hit == BROWSE_HIT_BUY) {
      buy();
    } else if (hit == BROWSE_HIT_TAB_ITEMS || hit == BROWSE_HIT_TAB_PETS) {
      stall_goods.tab = hit == BROWSE_HIT_TAB_PETS ? 1 : 0;
      // A tab switch drops the selection, because row numbers differ between tabs.
      stall_goods.selected = -1;
    } else if (hit >= BROWSE_HIT_GRID) {
      select_row(hit - BROWSE_HIT_GRID, false);
    }
  } else if (event == EVENT_RIGHT_RELEASE) {
    if (hit >= BROWSE_HIT_GRID) {
      select_row(hit - BROWSE_HIT_GRID, true);
    } else if (hit < 0) {
      hud_play_sound(SOUND_CLICK);
      close_window();
    }
  }
  // The slot check skips the close if a click above already closed the window this frame.
  if (frame_input.scan_code == KEY_CLOSE && window_slots[WindowKind::StallBrowse] >= 0) close_window();
  window_input_end();
}

}  // namespace

// Buttons win over cells. Grid cell 5 becomes 105, and a point on neither gives -1.
int32_t stall_browse_hit(int32_t x, int32_t y) {
  const int32_t button = window_hit({k_buttons}, x, y);
  if (button >= 0) return button;
  const int32_t cell = item_grid_hit(x, y);
  return cell >= 0 ? BROWSE_HIT_GRID + cell : -1;
}

// Level 45 stops at entry 3 (50 > 45), so the buy is allowed only with fewer than 3 pets. Level 0
// stops at entry 0, so it is never allowed. Level 75 passes every entry and returns true.
bool stall_pet_level_allows(uint32_t level, int32_t pet_count) {
  if (level >= LEVEL_LIMIT_ENDS) return true;
  for (size_t i = 0; i < std::size(k_level_table); ++i) {
    if (k_level_table[i] > level) return pet_count < static_cast<int32_t>(i);
  }
  return true;  // no entry above the level: no limit
}

void stall_browse_toggle() {
  int32_t& slot = window_slots[WindowKind::StallBrowse];
  // A slot of 0 or above means open, so this call closes the window instead.
  if (slot >= 0) {
    window_close_kind(WindowKind::StallBrowse, WindowCloseBy::Toggle);
    return;
  }
  // Each opening restarts with an empty 2-digit box capped at 30, the items tab and no selection.
  numeric_edit_set_max(&amount_box(), AMOUNT_LIMIT);
  edit_show_at(&amount_box(), AMOUNT_BOX, 2);
  amount_box().clear_text();
  stall_goods.tab = 0;
  stall_goods.selected = -1;
  const WINDOW_RECT rect = item_window_rect(ITEM_FRAME_STALL_BROWSE);
  slot = window_add(rect.x0, rect.y0, rect.x1, rect.y1, browse_draw, browse_input, 0, 0);
  item_window_say(true, "stall-browse");
}

void stall_browse_close() { window_close_kind(WindowKind::StallBrowse, WindowCloseBy::Own); }

// Runs on every close. It releases the amount box so it stops taking input.
void stall_browse_window_closed(WindowCloseBy) {
  edit_deactivate(&amount_box());
  item_window_say(false, "stall-browse");
}
