/*
 * Runs the player's own stall through a set-up window where bag slots and pets get prices, with a
 * name box and an open/close button. Item prices live in stall_prices, shared with the bag code,
 * while pet prices and the name live in own_stall. Each input frame loads the working bag page,
 * applies clicks that select cells and set or clear prices, and commits the page back unless the
 * window closed. Opening the stall sends the name and priced goods through stall_goods_send.
 * Closing a running stall, or closing the window while the stall is not running, sends the close
 * message.
 */
#include "items/stall/stall_setup.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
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
#include "items/common/tip_hover.h"
#include "items/handlers/item_text.h"
#include "items/stall/stall_prices.h"
#include "items/tip/pet_portrait.h"
#include "items/tip/tip_bag_item.h"
#include "items/trade/trade_pets.h"
#include "items/windows/tip_box.h"
#include "plat/cp936.h"
#include "world/scene/scene_chars.h"

OWN_STALL own_stall;

namespace {

constexpr uint32_t MSG_STALL_CLOSE = 0x120002;
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245;
constexpr uint8_t KEY_ESCAPE = 155;
// Opening the window is refused while either of these bits is set in the player's scene character
// flags.
constexpr uint32_t STATE_BUSY = 0x01 | 0x08;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr CTL_RECT NAME_BOX = {27, 242, 153, 258};
constexpr CTL_RECT PRICE_BOX = {27, 285, 153, 301};
// The eight-digit maximum, matching the price box's 8 digits.
constexpr int32_t PRICE_MAX = 99999999;
// The window opens this many pixels right of its usual place.
constexpr int32_t SETUP_SHIFT_X = 80;

constexpr WINDOW_HIT_RECT k_buttons[] = {
    {247, 9, 275, 37, STALL_HIT_CLOSE},       {191, 244, 254, 265, STALL_HIT_OPEN},
    {190, 288, 253, 309, STALL_HIT_PRICE},    {27, 317, 115, 334, STALL_HIT_TAB_ITEMS},
    {152, 317, 240, 334, STALL_HIT_TAB_PETS},
};

// The stall name box: a plain text box drawn at the window's offset.
class CStallNameEdit : public CEditBox {
 public:
  CStallNameEdit() : CEditBox(nullptr, 0) {}
  int32_t on_enter() override { return CTL_OK; }
};
CStallNameEdit name_box;
// Box 7 of the shared amount edits is the price box.
CAmountEdit& price_box() { return amount_edits[7]; }

ITEM_CONTAINERS& C() { return item_containers(); }

void stall_reset() {
  own_stall = OWN_STALL{};
  // The selection starts at cell 0, unlike the browse window's -1.
  own_stall.selected = 0;
}
MODULE_RESET("own stall", stall_reset);

bool pets_tab() { return own_stall.tab == STALL_TAB_PETS; }

// Returns a pointer into pet_price or stall_prices.price for the selected cell of the current tab,
// or null when the selection is out of range, so writes through it go straight to the stored
// price.
int32_t* selected_price() {
  const int32_t s = own_stall.selected;
  if (pets_tab()) return s >= 0 && s < PET_COUNT ? &own_stall.pet_price[s] : nullptr;
  return s >= 0 && s < ITEM_BAG_SLOTS ? &stall_prices.price[s] : nullptr;
}

void show_selected_price() {
  const int32_t* price = selected_price();
  edit_set_int(&price_box(), price ? *price : 0);
}

void boxes_off() {
  edit_deactivate(&name_box);
  edit_deactivate(&price_box());
}

void setup_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (window_get_rect(window_slots[WindowKind::OwnStall], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  // The working page is reloaded before drawing so the grid shows the current bag page.
  item_page_load_working();
  const ITEM_BAG_PAGE& w = C().working;
  item_window_draw_frame(ITEM_FRAME_STALL_SETUP, x0, y0);
  const uint8_t event = frame_input.event_code;
  const int32_t hit = stall_setup_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0);
  const bool pressed = event == EVENT_LEFT_HELD;
  const bool hover = event == EVENT_HOVER || event == EVENT_MOVED || pressed;
  const int32_t* price = selected_price();
  // The open and price buttons always draw their state art, and hover art is drawn over them.
  item_window_button(stall_own_open ? 115 : 114, x0 + 191, y0 + 244);
  item_window_button(price && *price > 0 ? 121 : 118, x0 + 190, y0 + 288);
  if (hover) {
    if (hit == STALL_HIT_CLOSE) item_window_button(pressed ? 2 : 1, x0 + 247, y0 + 9);
    if (hit == STALL_HIT_OPEN)
      item_window_button(stall_own_open ? (pressed ? 117 : 116) : (pressed ? 95 : 94), x0 + 191, y0 + 244);
    // No price hover art while the stall runs, since price_pressed ignores clicks then.
    if (hit == STALL_HIT_PRICE && !stall_own_open)
      item_window_button(price && *price > 0 ? (pressed ? 123 : 122) : (pressed ? 120 : 119), x0 + 190, y0 + 288);
    if (hit == STALL_HIT_TAB_ITEMS) item_window_button(pressed ? 78 : 77, x0 + 27, y0 + 317);
    if (hit == STALL_HIT_TAB_PETS) item_window_button(pressed ? 80 : 79, x0 + 152, y0 + 317);
  }
  // Drawing stops if there is no back buffer.
  for (int32_t cell = 0; cell < ITEM_GRID_CELLS && screen_back; ++cell) {
    const int32_t x = x0 + item_grid_cell_x(cell), y = y0 + item_grid_cell_y(cell);
    bool priced = false;
    if (pets_tab()) {
      if (cell >= PET_COUNT || pet_table[cell].id == 0) continue;
      char name[PET_NAME_SIZE];
      // Pet names are cut to their first 4 bytes to fit a cell.
      std::snprintf(name, sizeof name, "%.4s", pet_table[cell].name);
      font_draw_text(x, y + 10, name, 1, screen_back);
      priced = own_stall.pet_price[cell] > 0;
    } else if (w.loaded) {
      item_grid_draw_slot(x, y, w.slots[cell]);
      // "sale" marks only cells that have both a price and an item.
      priced = stall_prices.price[cell] > 0 && w.slots[cell].id != -1;
    }
    // Across the middle of the cell: a gear's level tag takes its top, the amount its bottom.
    if (priced) font_draw_text(x + 2, y + 11, "sale", 1, screen_back);
  }
  const int32_t s = own_stall.selected;
  if (s >= 0 && s < ITEM_GRID_CELLS) item_grid_draw_selection(x0 + item_grid_cell_x(s), y0 + item_grid_cell_y(s));
  edit_draw_offset(&name_box, x0, y0, screen_back);
  amount_edit_draw(&price_box(), x0, y0, screen_back);
  // On the pets tab only a pet tip is drawn; on the items tab any shown row within the grid draws
  // the working slot's tip.
  if (tip_state.shown && pets_tab() && tip_state.kind == TIP_KIND_PET) {
    tip_draw_pet_box(tip_pet_look);
  } else if (tip_state.shown && !pets_tab() && tip_state.shown_row < ITEM_GRID_CELLS) {
    tip_draw_box(1, w.slots[tip_state.shown_row]);
  }
}

void tooltip(int32_t hit) {
  int32_t row = -1;
  if (hit >= STALL_HIT_GRID && hit < STALL_HIT_GRID + ITEM_GRID_CELLS) {
    const int32_t cell = hit - STALL_HIT_GRID;
    // A cell counts for the tooltip only if it holds a pet or an item in the current tab.
    if (pets_tab() ? cell < PET_COUNT && pet_table[cell].id != 0 : C().working.slots[cell].id != -1) row = cell;
  }
  if (!tip_hover_row(row)) return;
  if (pets_tab()) {
    pet_tip_show(row);
  } else {
    tip_show_bag_item(TIP_KIND_BAG);
  }
}

// A running stall is closed at once. Otherwise the stall opens only if some good is priced and the
// send succeeds, with the name taken from the box first.
void open_or_close_stall() {
  if (stall_own_open) {
    net_send_world(MSG_STALL_CLOSE, 0, nullptr, 0);
    stall_own_open = 0;
    return;
  }
  if (stall_prices.count <= 0) return;
  stall_name_from_box(own_stall.name);
  if (stall_goods_send()) stall_own_open = 1;
}

// Toggles the selected price. A priced cell is cleared and lowers the count. An unpriced one takes
// the box value clamped to 0–99999999: an item needs an item present and a value of at least 1, a
// pet needs a pet present that pet_refused does not reject. Prices cannot change while the stall
// runs.
void price_pressed() {
  if (stall_own_open) return;
  int32_t* price = selected_price();
  if (!price) return;
  if (*price > 0) {
    *price = 0;
    --stall_prices.count;
    return;
  }
  const int32_t value = std::clamp(edit_get_int(&price_box()), 0, PRICE_MAX);
  if (!pets_tab()) {
    if (C().working.slots[own_stall.selected].id == -1 || value < 1) return;
    *price = value;
    ++stall_prices.count;
    return;
  }
  if (pet_table[own_stall.selected].id == 0 || pet_refused(own_stall.selected)) return;
  *price = value;
  // A pet set to 0 stays unpriced and is not counted.
  if (value != 0) ++stall_prices.count;
}

// The items tab ignores empty slots. A selection is mirrored into the working page and records
// bag_page as the source page.
void cell_click(int32_t cell) {
  if (pets_tab()) {
    if (cell >= PET_COUNT) return;
    own_stall.selected = cell;
    show_selected_price();
    hud_play_sound(SOUND_CLICK);
    return;
  }
  const ITEM_SLOT& s = C().working.slots[cell];
  if (s.id == -1) return;
  own_stall.selected = cell;
  C().working.selected = cell;
  C().source_page = bag_page;
  show_selected_price();
  // A locked item stays selected and shows its price, but the locked message plays instead of the
  // click sound.
  if (s.locked == 1) {
    show_system_message(ITEM_TEXT_LOCKED, 0);
    return;
  }
  hud_play_sound(SOUND_CLICK);
}

// The close control and Escape: while the stall runs the window only hides; else it closes and
// tells the server. True when it closed.
bool close_pressed() {
  if (stall_own_open) {
    stall_set_window_hidden(true);
    // Returning false lets setup_input still commit the working page.
    return false;
  }
  window_close_self(WindowKind::OwnStall);
  net_send_world(MSG_STALL_CLOSE, 0, nullptr, 0);
  return true;
}

// The order matters: the working page is loaded before hits and clicks read it, and it is
// committed last, skipped only once the window has closed.
void setup_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  item_page_load_working();
  // The name box is no kind the edit list routes: it takes the frame's characters itself.
  if (name_box.is_focused()) edit_name_box_input(&name_box);
  const int32_t hit = stall_setup_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  tooltip(hit);
  const uint8_t event = frame_input.event_code;
  bool closed = false;
  // Dragging starts when left is held over empty space or a grid cell, never over a button.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit >= STALL_HIT_GRID)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    edit_activate_at(&name_box, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    edit_activate_at(&price_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == STALL_HIT_CLOSE) {
      // The click sound plays only when the window will actually close.
      if (!stall_own_open) hud_play_sound(SOUND_CLICK);
      closed = close_pressed();
    } else if (hit == STALL_HIT_OPEN) {
      open_or_close_stall();
    } else if (hit == STALL_HIT_PRICE) {
      price_pressed();
    } else if (hit == STALL_HIT_TAB_ITEMS || hit == STALL_HIT_TAB_PETS) {
      own_stall.tab = hit == STALL_HIT_TAB_PETS ? STALL_TAB_PETS : 0;
      show_selected_price();
    } else if (hit >= STALL_HIT_GRID) {
      cell_click(hit - STALL_HIT_GRID);
    }
  }
  // Escape is checked only if the close button did not already close the window this frame.
  if (!closed && frame_input.scan_code == KEY_ESCAPE) closed = close_pressed();
  if (!closed) item_page_commit_working();
  window_input_end();
}

}  // namespace

// Reads up to 63 characters from the box and keeps the length plat::cp936::wholeLength allows
// within STALL_NAME_USED bytes. The output is zeroed first, so the rest is padding.
void stall_name_from_box(char (&out)[STALL_NAME_SIZE]) {
  char text[64] = {};
  name_box.get_text(text, sizeof text);
  const std::string_view s(text);
  const size_t n = plat::cp936::wholeLength(s, STALL_NAME_USED);
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text, n);
}

// Buttons win over cells, and grid cells are offset by STALL_HIT_GRID.
int32_t stall_setup_hit(int32_t x, int32_t y) {
  const int32_t button = window_hit({k_buttons}, x, y);
  if (button >= 0) return button;
  const int32_t cell = item_grid_hit(x, y);
  return cell >= 0 ? STALL_HIT_GRID + cell : -1;
}

// Toggles the window. Opening is refused while the player's scene character has a busy bit set or
// is in posture 2 or 3; with no scene player slot both checks are skipped.
void stall_open_setup_window() {
  int32_t& slot = window_slots[WindowKind::OwnStall];
  if (slot >= 0) {
    window_close_kind(WindowKind::OwnStall, WindowCloseBy::Toggle);
    return;
  }
  const int32_t own = scene_player_slot();
  if (own >= 0) {
    if (scene_chars[own].flags & STATE_BUSY) {
      chat_log_add(7, 0, "", "stop other operation", 0);
      return;
    }
    if (scene_chars[own].posture == 2 || scene_chars[own].posture == 3) {
      chat_log_add(7, 0, "", "no move", 0);
      return;
    }
  }
  // Only the first opening clears the item prices, pet prices and name; later openings keep them
  // and refill the name box from own_stall.name.
  if (++own_stall.openings == 1) {
    stall_prices = STALL_PRICES{};
    std::fill(std::begin(own_stall.pet_price), std::end(own_stall.pet_price), 0);
    std::memset(own_stall.name, 0, sizeof own_stall.name);
  }
  // Each opening starts with the stall marked not running and the items tab shown.
  stall_own_open = 0;
  own_stall.tab = 0;
  name_box.font_kind = 0;
  edit_show_at(&name_box, NAME_BOX, 14);
  name_box.clear_text();
  name_box.insert_text(own_stall.name);
  numeric_edit_set_max(&price_box(), PRICE_MAX);
  edit_show_at(&price_box(), PRICE_BOX, 8);
  // The bag window is closed, since this window shows the bag page itself.
  window_close_kind(WindowKind::Bag, WindowCloseBy::Own);
  own_stall.selected = 0;
  C().working.selected = 0;
  show_selected_price();
  WINDOW_RECT rect = item_window_rect(ITEM_FRAME_STALL_SETUP);
  rect.x0 += SETUP_SHIFT_X;
  rect.x1 += SETUP_SHIFT_X;
  slot = window_add(rect.x0, rect.y0, rect.x1, rect.y1, setup_draw, setup_input, 0, 0);
  item_window_say(true, "stall-setup");
}

// Runs on every close. It takes both boxes out of focus and announces the window closed.
void stall_setup_window_closed(WindowCloseBy) {
  boxes_off();
  item_window_say(false, "stall-setup");
}
