/*
 * Runs the player trade window as a pair of window callbacks, trade_draw and trade_input, that
 * trade_open_window registers. Each frame both load the bag page's working copy. Input edits the
 * own offer group from grid and offer-cell clicks and writes the copy back while the window is
 * open. Draw shows the grid, both offer groups, the names, the partner's gold and the tooltip. The
 * own offer is placed or withdrawn with the toggle, taking its gold from the gold box, and confirm
 * is sent only when both sides have placed. Close, Escape and a right-click outside every element
 * send a cancel, and trade_close_window closes the window and forgets the partner.
 */
#include "items/windows/trade_window.h"

#include <algorithm>
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/item_grid.h"
#include "items/common/item_money.h"
#include "items/common/item_requests.h"
#include "items/common/tip_hover.h"
#include "items/containers/item_offers.h"
#include "items/handlers/item_text.h"
#include "items/handlers/items_handlers.h"
#include "items/tip/pet_portrait.h"
#include "items/tip/tip_bag_item.h"
#include "items/tip/tip_text.h"
#include "items/trade/trade_pets.h"
#include "items/trade/trade_state.h"
#include "items/windows/tip_box.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_toggles.h"
#include "world/scene/scene_chars.h"

namespace {

// World messages: the ask carries the partner's id as its argument, while the cancel and the
// confirm carry none.
constexpr uint32_t MSG_TRADE_ASK = 0x80001;
constexpr uint32_t MSG_TRADE_CANCEL = 0x80003;
constexpr uint32_t MSG_TRADE_CONFIRM = 0x80007;
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245,
                  EVENT_RIGHT_PRESS = 247;
constexpr uint8_t KEY_ESCAPE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* SOUND_SWITCH = "EFC\\button03.wav";
constexpr CTL_RECT GOLD_BOX = {181, 249, 266, 265};
// Three offer cells per group sit at x 23, 63 and 103 from the corner: the own row at y 227, the
// partner's at y 304.
constexpr int32_t OWN_CELL_Y = 227, PARTNER_CELL_Y = 304, OFFER_CELL_X = 23, OFFER_STEP = 40;
// Tooltip rows beyond the grid's 0-23: the own cells, then the partner's.
constexpr int32_t TIP_ROW_OWN = 24, TIP_ROW_PARTNER = 27;

// Each rectangle is left, top, right, bottom relative to the corner, then the hit code it reports.
// Its corner matches where trade_draw draws that button's highlight.
constexpr WINDOW_HIT_RECT k_buttons[] = {
    {247, 9, 275, 37, TRADE_HIT_CLOSE},
    {204, 271, 267, 292, TRADE_HIT_CONFIRM},
    {27, 368, 115, 385, TRADE_HIT_TAB_ITEMS},
    {152, 368, 240, 385, TRADE_HIT_TAB_PETS},
};

// The name colours by the partner's kind: player, NPC, pet.
constexpr uint16_t k_name_colours[] = {0xFFE0, 0x07E0, 0x07FF};

// The shared amount edit at index 5 serves as the gold box, and every use in this file goes
// through here.
CAmountEdit& gold_box() { return amount_edits[5]; }
ITEM_CONTAINERS& C() { return item_containers(); }

void group_empty(ITEM_TRADE_OFFER& offer) { offer = ITEM_TRADE_OFFER{}; }

// Clears both groups on every stored page as well as the working copy, so no page keeps an earlier
// trade's offers.
void offers_empty() {
  for (ITEM_BAG_PAGE& p : C().pages) {
    group_empty(p.own_trade);
    group_empty(p.partner_trade);
  }
  group_empty(C().working.own_trade);
  group_empty(C().working.partner_trade);
}

// Partner entries below 0 or from 10000 up are pets; any other entry is an item icon number. For
// example, 10007 is the pet of look 7, and 42 is drawn as icon 42.
bool partner_is_pet(int32_t entry) { return entry < 0 || entry >= TRADE_PARTNER_PET_BASE; }

// The earlier font colour is restored afterwards so later text is unaffected. Nothing is drawn for
// a character not in the scene.
void draw_name(int32_t x, int32_t y, uint32_t id, uint16_t colour) {
  const int32_t index = scene_find_char(id);
  if (index < 0 || !screen_back) return;
  const uint16_t before = font_get_color();
  font_set_color(colour);
  font_draw_text(x, y, scene_chars[index].name, 1, screen_back);
  font_set_color(before);
}

// The pets tab shows each present pet's name cut to 4 characters. The items tab draws slots only
// once the working page is loaded. The selection frame appears only when the offer's source page
// is the bag page shown.
void draw_grid(int32_t x0, int32_t y0) {
  const ITEM_BAG_PAGE& w = C().working;
  if (trade_state.tab == TRADE_TAB_PETS) {
    for (int32_t cell = 0; cell < PET_COUNT && screen_back; ++cell) {
      if (pet_table[cell].id == 0) continue;
      char name[PET_NAME_SIZE];
      std::snprintf(name, sizeof name, "%.4s", pet_table[cell].name);
      font_draw_text(x0 + item_grid_cell_x(cell), y0 + item_grid_cell_y(cell) + 10, name, 1, screen_back);
    }
  } else if (w.loaded) {
    for (int32_t cell = 0; cell < ITEM_GRID_CELLS; ++cell)
      item_grid_draw_slot(x0 + item_grid_cell_x(cell), y0 + item_grid_cell_y(cell), w.slots[cell]);
  }
  if (w.selected >= 0 && w.selected < ITEM_GRID_CELLS && C().source_page == bag_page)
    item_grid_draw_selection(x0 + item_grid_cell_x(w.selected), y0 + item_grid_cell_y(w.selected));
}

void draw_offers(int32_t x0, int32_t y0) {
  const ITEM_BAG_PAGE& w = C().working;
  // The source page index is clamped so a stale value cannot index past the pages.
  const ITEM_BAG_PAGE& source = C().pages[std::clamp(C().source_page, 0, ITEM_BAG_PAGES - 1)];
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t x = x0 + OFFER_CELL_X + OFFER_STEP * i;
    const int32_t own = w.own_trade.group.code[i];
    // Own codes below ITEM_BAG_SLOTS are slots of the source page. Codes from 100 are pet indexes
    // shown by name, and an amount is drawn under any code other than -1.
    if (own >= 0 && own < ITEM_BAG_SLOTS) {
      item_grid_draw_icon(x, y0 + OWN_CELL_Y, source.slots[own].icon, 0);
    } else if (own >= TRADE_OWN_PET_BASE && own - TRADE_OWN_PET_BASE < PET_COUNT && screen_back) {
      char name[PET_NAME_SIZE];
      std::snprintf(name, sizeof name, "%.4s", pet_table[own - TRADE_OWN_PET_BASE].name);
      font_draw_text(x, y0 + OWN_CELL_Y + 10, name, 1, screen_back);
    }
    if (own != -1) item_grid_draw_number(x + 3, y0 + 264, w.own_trade.group.amount[i]);
    const int32_t partner = w.partner_trade.group.code[i];
    // A partner cell is skipped when it is empty or its amount is not positive. An item entry is
    // drawn as its icon with the amount, and a pet as its look number.
    if (partner == -1 || w.partner_trade.group.amount[i] <= 0) continue;
    if (!partner_is_pet(partner)) {
      item_grid_draw_icon(x, y0 + PARTNER_CELL_Y, partner, w.partner_trade.group.amount[i]);
    } else if (screen_back) {
      char look[16];
      std::snprintf(look, sizeof look, "%d", partner - TRADE_PARTNER_PET_BASE);
      font_draw_text(x, y0 + PARTNER_CELL_Y + 10, look, 1, screen_back);
    }
  }
}

void trade_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // A non-zero result means the window has no rectangle this frame. Otherwise r holds left, top,
  // right, bottom.
  if (window_get_rect(window_slots[WindowKind::Trade], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  item_page_load_working();
  item_window_draw_frame(ITEM_FRAME_TRADE, x0, y0);
  const uint8_t event = frame_input.event_code;
  const int32_t hit = trade_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0);
  // A hovered button shows its lit image, and the next image number while the left button is held.
  if (event == EVENT_HOVER || event == EVENT_MOVED || event == EVENT_LEFT_HELD) {
    const bool pressed = event == EVENT_LEFT_HELD;
    if (hit == TRADE_HIT_CLOSE) item_window_button(pressed ? 2 : 1, x0 + 247, y0 + 9);
    if (hit == TRADE_HIT_CONFIRM) item_window_button(pressed ? 28 : 27, x0 + 204, y0 + 271);
    if (hit == TRADE_HIT_TAB_ITEMS) item_window_button(pressed ? 78 : 77, x0 + 27, y0 + 368);
    if (hit == TRADE_HIT_TAB_PETS) item_window_button(pressed ? 80 : 79, x0 + 152, y0 + 368);
  }
  draw_grid(x0, y0);
  draw_offers(x0, y0);
  const ITEM_BAG_PAGE& w = C().working;
  // Marks on the toggle spot (and the partner's matching spot) show which sides have placed their
  // offer.
  if (w.own_trade.placed) item_window_button(0, x0 + 148, y0 + 249);
  if (w.partner_trade.placed) item_window_button(0, x0 + 148, y0 + 332);
  draw_name(x0 + 149, y0 + 223, scene_player_id, 0xFFFF);
  const int32_t partner = scene_find_char(static_cast<uint32_t>(trade_state.partner_id));
  if (partner >= 0) {
    // The partner's kind is clamped to 0-2 to pick the name colour, while the own name is always
    // white.
    const int32_t kind = std::clamp(scene_chars[partner].kind, 0, 2);
    draw_name(x0 + 149, y0 + 302, static_cast<uint32_t>(trade_state.partner_id), k_name_colours[kind]);
  }
  char text[MONEY_TEXT_SIZE];
  item_draw_money(w.partner_trade.group.gold, text, x0 + 181, y0 + 332, -1);
  if (gold_box().is_shown()) amount_edit_draw(&gold_box(), x0, y0, screen_back);
  const bool inside = frame_input.raw_mouse_x >= r[0] && frame_input.raw_mouse_x < r[2] &&
                      frame_input.raw_mouse_y >= r[1] && frame_input.raw_mouse_y < r[3];
  // The tooltip is drawn only while the mouse is inside the window and a tip is shown.
  if (!inside || !tip_state.shown) return;
  if (tip_state.kind == TIP_KIND_PET || tip_state.kind == TIP_KIND_OFFER_OTHER) {
    tip_draw_pet_box(tip_pet_look);
    return;
  }
  // Rows below 24 are grid slots (items tab only), rows 24-26 the own cells, and rows 27-29 the
  // partner's. A partner row builds a slot with the entry as icon, or -1 for a pet, which
  // tip_draw_box then skips.
  const int32_t row = tip_state.shown_row;
  ITEM_SLOT shown{};
  if (row < ITEM_GRID_CELLS && trade_state.tab != TRADE_TAB_PETS) {
    shown = w.slots[row];
  } else if (row >= TIP_ROW_OWN && row < TIP_ROW_OWN + 3) {
    const int32_t own = w.own_trade.group.code[row - TIP_ROW_OWN];
    if (own >= 0 && own < ITEM_BAG_SLOTS) shown = C().pages[std::clamp(C().source_page, 0, 3)].slots[own];
  } else if (row >= TIP_ROW_PARTNER && row < TIP_ROW_PARTNER + 3) {
    const int32_t entry = w.partner_trade.group.code[row - TIP_ROW_PARTNER];
    shown.id = 0;
    shown.amount = 1;
    shown.icon = static_cast<int16_t>(partner_is_pet(entry) ? -1 : entry);
  }
  tip_draw_box(1, shown);
}

// ---- input ------------------------------------------------------------------------------------

void tooltip(int32_t hit) {
  // Maps the hit to a tooltip row only when something is there: a present pet, a slot with an
  // item, an own code other than -1, or a partner amount above 0. The tip then goes on only if
  // tip_hover_row accepts the row.
  const ITEM_BAG_PAGE& w = C().working;
  int32_t row = -1;
  if (hit >= TRADE_HIT_GRID && hit < TRADE_HIT_GRID + ITEM_GRID_CELLS) {
    const int32_t cell = hit - TRADE_HIT_GRID;
    const bool pet = trade_state.tab == TRADE_TAB_PETS;
    if (pet ? (cell < PET_COUNT && pet_table[cell].id != 0) : w.slots[cell].id != -1) row = cell;
  } else if (hit >= TRADE_HIT_OWN && hit < TRADE_HIT_OWN + 3) {
    if (w.own_trade.group.code[hit - TRADE_HIT_OWN] != -1) row = TIP_ROW_OWN + hit - TRADE_HIT_OWN;
  } else if (hit >= TRADE_HIT_PARTNER && hit < TRADE_HIT_PARTNER + 3) {
    if (w.partner_trade.group.amount[hit - TRADE_HIT_PARTNER] > 0) row = TIP_ROW_PARTNER + hit - TRADE_HIT_PARTNER;
  }
  if (!tip_hover_row(row)) return;
  if (row < ITEM_GRID_CELLS) {
    if (trade_state.tab == TRADE_TAB_PETS) {
      pet_tip_show(row);
    } else {
      tip_show_bag_item(TIP_KIND_BAG);
    }
  } else if (row < TIP_ROW_PARTNER) {
    const int32_t own = w.own_trade.group.code[row - TIP_ROW_OWN];
    // Own codes from 100 are pets; lower codes are bag slots whose text comes from the source
    // page.
    if (own >= TRADE_OWN_PET_BASE) {
      pet_tip_show(own - TRADE_OWN_PET_BASE);
    } else if (const char* text = tip_text_bag(std::clamp(C().source_page, 0, 3), own)) {
      tip_show_text(text, TIP_TEXT_SIZE - 1, TIP_KIND_BAG);
    }
  } else {
    const int32_t place = row - TIP_ROW_PARTNER;
    const bool item = !partner_is_pet(w.partner_trade.group.code[place]);
    // Partner tips are hidden and stamped with the frame time before their details are requested
    // by place. For a pet, the look is kept for the portrait.
    tip_state.shown = 0;
    tip_state.kind = item ? TIP_KIND_OFFER_ITEM : TIP_KIND_OFFER_OTHER;
    tip_state.changed_at = frame_input.frame_time;
    if (item) {
      item_request_details(TIP_KIND_OFFER_ITEM, place);
    } else {
      tip_pet_look = w.partner_trade.group.code[place] - TRADE_PARTNER_PET_BASE;
      item_request_offer_details(TIP_KIND_OFFER_OTHER, place);
    }
  }
}

// Nothing changes once the own offer is placed. A pet is added one per click, never by the
// all-click, and not when pet_refused rejects it. A single item click selects the cell even when
// it is empty or locked: a locked cell shows a message, and an item is added once. The all-click
// adds the whole slot unless it is empty or locked.
void grid_click(int32_t cell, bool all) {
  ITEM_BAG_PAGE& w = C().working;
  if (w.own_trade.placed) return;
  if (trade_state.tab == TRADE_TAB_PETS) {
    if (all || cell >= PET_COUNT || pet_table[cell].id == 0) return;
    if (pet_refused(cell)) return;
    C().source_page = bag_page;
    w.selected = cell;
    hud_play_sound(SOUND_CLICK);
    trade_offer_add_one();
    return;
  }
  const ITEM_SLOT& s = w.slots[cell];
  if (all) {
    if (s.id == -1 || s.locked == 1) return;
    C().source_page = bag_page;
    w.selected = cell;
    trade_offer_add_all();
    return;
  }
  C().source_page = bag_page;
  w.selected = cell;
  if (s.locked == 1) {
    show_system_message(ITEM_TEXT_LOCKED, 0);
  } else if (s.id != -1) {
    hud_play_sound(SOUND_CLICK);
    trade_offer_add_one();
  }
}

// Placing hides the gold box and takes its value as the offer's gold. Withdrawing empties the own
// group and shows the box again. Either way trade_state mirrors the group's gold before the offer
// is sent.
void toggle_offer() {
  ITEM_TRADE_OFFER& own = C().working.own_trade;
  if (!own.placed) {
    gold_box().set_shown(false);
    own.placed = 1;
    own.group.gold = trade_gold_box_value();
  } else {
    group_empty(own);
    gold_box().set_shown(true);
  }
  trade_state.gold_box_value = own.group.gold;
  trade_send_offer();
}

// Each frame: a partner who left the scene ends the trade, and no own amount exceeds its slot.
void frame_checks() {
  // Zeroing the partner after the cancel means the cancel goes out once.
  if (trade_state.partner_id != 0 && scene_find_char(static_cast<uint32_t>(trade_state.partner_id)) < 0) {
    net_send_world(MSG_TRADE_CANCEL, 0, nullptr, 0);
    trade_state.partner_id = 0;
  }
  ITEM_OFFER_GROUP& g = C().working.own_trade.group;
  const ITEM_BAG_PAGE& source = C().pages[std::clamp(C().source_page, 0, ITEM_BAG_PAGES - 1)];
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t code = g.code[i];
    // Amounts are cut only against a loaded source page.
    if (code >= 0 && code < ITEM_BAG_SLOTS && source.loaded) offer_cut(g, i, source.slots[code]);
  }
}

void trade_input() {
  WINDOW_RECT r{};
  // No input is handled when window_input_begin declines.
  if (!window_input_begin(&r)) return;
  item_page_load_working();
  frame_checks();
  ITEM_BAG_PAGE& w = C().working;
  const int32_t hit = trade_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  tooltip(hit);
  const uint8_t event = frame_input.event_code;
  bool closed = false;
  // Holding the left button anywhere but the four buttons drags the window, including over the
  // cells.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit >= TRADE_HIT_GRID)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release offers the gold box the mouse position before the element under it is
    // handled.
    edit_activate_at(&gold_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == TRADE_HIT_CLOSE) {
      hud_play_sound(SOUND_CLICK);
      trade_send_cancel();
    } else if (hit == TRADE_HIT_CONFIRM) {
      // Confirm does nothing, not even a sound, until both offers are placed.
      if (w.own_trade.placed && w.partner_trade.placed) {
        hud_play_sound(SOUND_SWITCH);
        net_send_world(MSG_TRADE_CONFIRM, 0, nullptr, 0);
      }
    } else if (hit == TRADE_HIT_TAB_ITEMS || hit == TRADE_HIT_TAB_PETS) {
      hud_play_sound(SOUND_CLICK);
      trade_state.tab = hit == TRADE_HIT_TAB_PETS ? TRADE_TAB_PETS : 0;
    } else if (hit >= TRADE_HIT_GRID && hit < TRADE_HIT_GRID + ITEM_GRID_CELLS) {
      grid_click(hit - TRADE_HIT_GRID, false);
    } else if (hit >= TRADE_HIT_OWN && hit < TRADE_HIT_OWN + 3) {
      // A left click on an own cell takes back one, a right click takes back an amount of 999, and
      // neither works after placing.
      if (!w.own_trade.placed) trade_offer_take(hit - TRADE_HIT_OWN, 1);
    } else if (hit == TRADE_HIT_TOGGLE) {
      toggle_offer();
    }
  } else if (event == EVENT_RIGHT_PRESS) {
    // A right click outside every element asks to cancel the trade.
    if (hit < 0) {
      trade_send_cancel();
    } else if (hit >= TRADE_HIT_GRID && hit < TRADE_HIT_GRID + ITEM_GRID_CELLS) {
      grid_click(hit - TRADE_HIT_GRID, true);
    } else if (hit >= TRADE_HIT_OWN && hit < TRADE_HIT_OWN + 3 && !w.own_trade.placed) {
      trade_offer_take(hit - TRADE_HIT_OWN, 999);
    }
  }
  // Escape asks as the close button does; the server's cancel closes the window.
  if (frame_input.scan_code == KEY_ESCAPE) trade_send_cancel();
  (void)closed;
  // The working copy is written back only while the trade window still holds its slot.
  if (window_slots[WindowKind::Trade] >= 0) item_page_commit_working();
  window_input_end();
}

MODULE_RESET("trade window", [] {});

}  // namespace

// The checks run in order: buttons, grid, own cells, partner cells, then the toggle (148-165 by
// 249-266, inclusive). For example, (23, 304) reports 500, partner cell 0, when no button or grid
// cell covers it.
int32_t trade_hit(int32_t x, int32_t y) {
  const int32_t button = window_hit({k_buttons}, x, y);
  if (button >= 0) return button;
  const int32_t cell = item_grid_hit(x, y);
  if (cell >= 0) return TRADE_HIT_GRID + cell;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t cx = OFFER_CELL_X + OFFER_STEP * i;
    if (x >= cx && x < cx + ITEM_GRID_ICON && y >= OWN_CELL_Y && y < OWN_CELL_Y + ITEM_GRID_ICON)
      return TRADE_HIT_OWN + i;
  }
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t cx = OFFER_CELL_X + OFFER_STEP * i;
    if (x >= cx && x < cx + ITEM_GRID_ICON && y >= PARTNER_CELL_Y && y < PARTNER_CELL_Y + ITEM_GRID_ICON)
      return TRADE_HIT_PARTNER + i;
  }
  if (x >= 148 && x <= 165 && y >= 249 && y <= 266) return TRADE_HIT_TOGGLE;
  return -1;
}

// A negative or unset-looking value typed into the box counts as 0.
int32_t trade_gold_box_value() { return std::max(edit_get_int(&gold_box()), 0); }

void trade_request_start() {
  // An open stall set-up window or modal box stops everything. The item list is asked for before
  // the open-window and partner checks.
  if (window_slots[WindowKind::OwnStall] >= 0 || MODAL_BOX_HANDLER) return;
  item_request_list_when_needed();
  if (window_slots[WindowKind::Trade] >= 0 || pick_trade_partner == 0) return;
  trade_state.partner_id = static_cast<int32_t>(pick_trade_partner);
  // The partner and the pending flag are recorded before the ask is sent.
  trade_request_pending = 1;
  net_send_world(MSG_TRADE_ASK, static_cast<int32_t>(pick_trade_partner), nullptr, 0);
}

void trade_gold_limit_follow() {
  if (window_slots[WindowKind::Trade] < 0) return;
  // A negative pocket balance is treated as 0 for the limit.
  numeric_edit_set_max(&gold_box(), static_cast<uint32_t>(std::max(item_money.pocket, 0)));
}

int32_t trade_open_window() {
  // The offers are emptied, the list asked for and the tip hidden even when the window is already
  // open and -2 is returned.
  offers_empty();
  item_request_list_when_needed();
  tip_hide();
  if (window_slots[WindowKind::Trade] >= 0) return -2;
  CAmountEdit& box = gold_box();
  edit_show_at(&box, GOLD_BOX, 8);
  box.clear_text();
  trade_state.tab = 0;
  trade_state.gold_box_value = 0;
  // The limit is set after the toggle, since trade_gold_limit_follow does nothing until the window
  // has a slot.
  window_toggle(WindowKind::Trade, item_window_rect(ITEM_FRAME_TRADE), trade_draw, trade_input, 1, 0);
  trade_gold_limit_follow();
  item_window_say(true, "trade");
  return 0;
}

// The trade closes from the handlers and the close-all, never from its own callbacks: removed at
// once. Only this close ends the partnership: the front-window close takes the window alone.
void trade_close_window() {
  // Clearing the partner here is what ends the partnership; the close callback leaves it set.
  window_close_kind(WindowKind::Trade, WindowCloseBy::Own);
  trade_state.partner_id = 0;
}

void trade_window_closed(WindowCloseBy) {
  // The gold box is deactivated and the window's close announced on every close path.
  edit_deactivate(&gold_box());
  item_window_say(false, "trade");
}
