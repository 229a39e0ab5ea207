/*
 * Runs the ingot market's three modal windows, each a handler stored in MODAL_BOX_HANDLER and
 * called once a frame to draw, read that frame's input and then use the input up. The sell-order
 * and buy-order windows read units and unit price from two amount boxes, test them against the
 * ingot and gold balances, pack them into market.order_word and hand a question to a confirm box
 * whose yes sends the order. The market window lists three rows each of offers and bids and keeps
 * one selection across both. It turns a units amount into a trade packet in market.trade, which is
 * confirmed the same way. Closing any of them returns the focus to the chat line.
 */
#include "items/windows/market_windows.h"

#include <algorithm>
#include <cstdio>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "items/common/item_money.h"
#include "items/common/market_state.h"
#include "items/windows/market_orders_window.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint32_t MSG_OWN_ORDERS = 0x190006;
constexpr uint8_t EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_ESCAPE = 155;
// The flag bit of the player's own character entry that makes an open market window close itself.
constexpr uint32_t OWN_STATE_CLOSES = 0x08;
// Both amount boxes accept values up to 10000 and at most 10 characters.
constexpr int32_t BOX_LIMIT = 10000, BOX_LENGTH = 10;
constexpr const char* SOUND_SCROLL = "EFC\\button02.wav";
constexpr const char* SOUND_SWITCH = "EFC\\button03.wav";
constexpr const char* TEXT_REFUSED = "Do not meet the requirements.";
constexpr uint16_t SELECTION_COLOUR = 0x4208;

// The single-precision factors the balance tests use: their rounding decides the boundaries.
constexpr float TEN_THOUSANDTH = 0.0001f, HUNDREDTH = 0.01f, WITH_CHARGE = 1.01f;

constexpr int32_t k_offer_y[3] = {70, 92, 114};
constexpr int32_t k_bid_y[3] = {179, 201, 223};
constexpr int32_t ROW_X0 = 18, ROW_X1 = 271, ROW_HEIGHT = 18;

constexpr WINDOW_HIT_RECT k_market_controls[] = {
    {41, 369, 104, 390, MARKET_HIT_TRADE},       {114, 369, 177, 390, MARKET_HIT_CLOSE},
    {185, 369, 248, 390, MARKET_HIT_ORDERS},     {277, 109, 298, 130, MARKET_HIT_OFFER_UP},
    {277, 131, 298, 152, MARKET_HIT_OFFER_DOWN}, {277, 221, 298, 242, MARKET_HIT_BID_UP},
    {277, 243, 298, 264, MARKET_HIT_BID_DOWN},   {276, 10, 304, 38, MARKET_HIT_CROSS},
};
constexpr WINDOW_HIT_RECT k_order_controls[] = {
    {248, 10, 275, 37, MARKET_ORDER_HIT_CLOSE},
    {50, 368, 112, 388, MARKET_ORDER_HIT_CONFIRM},
    {173, 368, 235, 388, MARKET_ORDER_HIT_CANCEL},
};

// Clamps to the int32 range before converting, so an out-of-range total prints as INT32_MAX
// instead of wrapping.
int32_t to_int(double v) { return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX})); }
int32_t to_int(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void balances(int32_t x, int32_t y_ingots, int32_t y_gold) {
  char text[64];
  // Gold ingots are counted a hundred to the unit: 350 ingots show as "350(3 unit)".
  std::snprintf(text, sizeof text, "%d(%d unit)", item_money.gold_ingots, item_money.gold_ingots / 100);
  item_window_text(x, y_ingots, text);
  // Pocket gold is shown in tens of thousands, integer-divided: 125000 shows "125000(120
  // thousand)".
  std::snprintf(text, sizeof text, "%d(%d0 thousand)", item_money.pocket, item_money.pocket / 10000);
  item_window_text(x, y_gold, text);
}

bool own_state_closes() {
  const int32_t own = frame_input.own_scene_index;
  // The index is range-checked because the own scene index can be negative or past the list.
  return own >= 0 && own < scene_chars.count && (scene_chars.data[own].flags & OWN_STATE_CLOSES) != 0;
}

void end_frame() {
  // Clears the frame's event, key and scan codes and the engine's key state, so nothing drawn
  // behind the modal window reacts to this frame's input.
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
  input_clear_key();
  input_clear_keys();
}

void place_box(CAmountEdit& box, const CTL_RECT& r) {
  // Sets the limit, places the box at r relative to the window with its character limit, and
  // starts it at 0.
  numeric_edit_set_max(&box, BOX_LIMIT);
  edit_show_at(&box, r, BOX_LENGTH);
  edit_set_int(&box, 0);
}

const char* window_name(void (*handler)()) {
  if (handler == market_sell_window_run) return "market-sell";
  if (handler == market_buy_window_run) return "market-buy";
  return "market";
}

void close(bool sound, bool two_boxes) {
  // The name is read before the handler is cleared, since window_name looks it up from the
  // handler.
  const char* name = window_name(MODAL_BOX_HANDLER);
  if (sound) hud_play_sound(SOUND_SWITCH);
  MODAL_BOX_HANDLER = nullptr;
  // The units box is shared by all three windows; only the order windows place the price box, so
  // the market window passes two_boxes false.
  edit_deactivate(&market_units_box());
  if (two_boxes) edit_deactivate(&market_price_box());
  // Returns keyboard focus to the chat line.
  edit_activate(&chat_input_box);
  item_window_say(false, name);
}

// A confirm box takes the modal slot: the window is gone, its boxes stay placed.
void ask(const char* question, void (*send)(), const char* name) {
  // Closing is announced before the confirm box takes over; send runs only if the box is
  // confirmed.
  item_window_say(false, name);
  confirm_box_open(
      question, [send] { send(); }, nullptr);
}

// Plain functions, so ask can take them as function pointers.
void send_order() { market_send_order(); }
void send_trade() { market_send_trade(); }

// ---- the sell-order and buy-order windows ------------------------------------------------------

void order_confirm(bool buy) {
  // Both boxes are emptied before any test, so every confirm, refused or not, starts the next
  // entry from 0.
  hud_play_sound(SOUND_SWITCH);
  const int32_t units = edit_get_int(&market_units_box());
  const int32_t price = edit_get_int(&market_price_box());
  edit_set_int(&market_units_box(), 0);
  edit_set_int(&market_price_box(), 0);
  if (units < 1 || price < 1) {
    show_system_message(TEXT_REFUSED, 0);
    return;
  }
  const int32_t balance = item_money.gold_ingots, gold = item_money.pocket;
  const int64_t total = static_cast<int64_t>(units) * price;
  // Gold is compared in tens of thousands as a float: 50000 gold gives 5.0.
  const float have = static_cast<float>(gold) * TEN_THOUSANDTH;
  char text[MARKET_QUESTION_SIZE];
  if (!buy) {
    // Selling gives up whole ingot units: a balance of 350 covers 3 units, so 4 units are refused.
    if (balance / 100 - units < 0) {
      std::snprintf(text, sizeof text, "Not enough Gold-Ingots, unable to trade (%d > %d)",
                    to_int(int64_t{units} * 100), balance);
      show_system_message(text, 0);
      return;
    }
    // The handling charge is one percent of the total: 3 units at 100 give a total of 300 and a
    // charge of 3.0, which 5.0 gold covers with 2 left.
    const float charge = static_cast<float>(total) * HUNDREDTH;
    if (have - charge < 0) {
      std::snprintf(text, sizeof text, "Gold can\xA1\xAFt be traded(%d > %d)",
                    to_int(static_cast<double>(total) * 10000.0 * 0.01), gold);
      show_system_message(text, 0);
      return;
    }
    // Units go in the low 14 bits and the price in the next 17, with bit 31 clear for a sell: 5
    // units at 120 pack to 5 | 120 << 14 = 1966085. Values wider than those fields lose their high
    // bits here.
    market.order_word = (static_cast<uint32_t>(units) & 0x3FFFu) | ((static_cast<uint32_t>(price) & 0x1FFFFu) << 14);
    market_order_question(text, units, price, total, charge, balance / 100 - units, to_int(double{have - charge}));
    ask(text, send_order, "market-sell");
    return;
  }
  // Buying needs the total plus the one percent charge: a total of 300 needs 303, that is 3030000
  // gold.
  const float need = static_cast<float>(total) * WITH_CHARGE;
  if (have - need < 0) {
    std::snprintf(text, sizeof text, "Gold can\xA1\xAFt be traded(%d > %d)",
                  to_int(static_cast<double>(total) * 10000.0 * 1.01), gold);
    show_system_message(text, 0);
    return;
  }
  // Bit 31 marks the order as a buy; the units and price fields are laid out as for a sell.
  market.order_word = (static_cast<uint32_t>(units) & 0x3FFFu) | ((static_cast<uint32_t>(price) & 0x1FFFFu) << 14) |
                      0x80000000u;
  // The question still shows the one percent charge, and the units left are the ingot balance
  // unchanged.
  market_order_question(text, units, price, total, static_cast<double>(static_cast<float>(total) * HUNDREDTH),
                        balance / 100, to_int(double{have - need}));
  ask(text, send_order, "market-buy");
}

void order_window_run(bool buy) {
  const WINDOW_RECT r = item_window_rect(ITEM_FRAME_MARKET_ORDER);
  const int32_t x = r.x0, y = r.y0;
  const int32_t rx = frame_input.raw_mouse_x - x, ry = frame_input.raw_mouse_y - y;
  const int32_t hit = market_order_hit(rx, ry);
  const uint8_t event = frame_input.event_code;
  item_window_draw_frame(ITEM_FRAME_MARKET_ORDER, x, y);
  balances(x + 129, y + 266, y + 290);
  // Lets the window manager feed the frame's typing to the focused box before the boxes are drawn.
  if (window_route_edit_input) window_route_edit_input();
  amount_edit_draw(&market_units_box(), x, y, screen_back);
  amount_edit_draw(&market_price_box(), x, y, screen_back);
  item_window_button(hit == MARKET_ORDER_HIT_CLOSE ? 2 : 1, x + 247, y + 9);
  item_window_button(hit == MARKET_ORDER_HIT_CONFIRM ? 28 : 27, x + 49, y + 367);
  item_window_button(hit == MARKET_ORDER_HIT_CANCEL ? 30 : 29, x + 172, y + 367);
  if (event == EVENT_LEFT_RELEASE) {
    // A left release focuses whichever box lies under the mouse.
    edit_activate_at(&market_units_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    edit_activate_at(&market_price_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == MARKET_ORDER_HIT_CLOSE || hit == MARKET_ORDER_HIT_CANCEL) {
      close(true, true);
    } else if (hit == MARKET_ORDER_HIT_CONFIRM) {
      order_confirm(buy);
    }
  } else if ((event == EVENT_RIGHT_RELEASE && hit < 0) || frame_input.scan_code == KEY_ESCAPE) {
    close(true, true);
  }
  // Tested only while an order window still holds the slot, since closing or the confirm box may
  // already have replaced it this frame.
  if ((MODAL_BOX_HANDLER == market_sell_window_run || MODAL_BOX_HANDLER == market_buy_window_run) && own_state_closes())
    close(true, true);
  end_frame();
}

// Both boxes placed, the units box focused, the handler installed.
void open_order_window(void (*handler)()) {
  place_box(market_units_box(), {129, 316, 204, 330});
  place_box(market_price_box(), {129, 341, 204, 355});
  // The units box takes the focus, so typing starts there.
  edit_activate(&market_units_box());
  MODAL_BOX_HANDLER = handler;
  item_window_say(true, window_name(handler));
}

// ---- the market window ---------------------------------------------------------------------------

bool offer_selected() { return market.selection >= 0 && market.selection < MARKET_BID_SELECTION; }
// Bid selections are stored as multiples of MARKET_BID_SELECTION, and this test counts any value
// from there up as a bid.
bool bid_selected() { return market.selection >= MARKET_BID_SELECTION; }

// The list row a selection names, or null.
const MARKET_ROW* selected_row() {
  if (offer_selected()) {
    // An offer selection holds the row on the page, which is added to the list's scroll offset.
    const int32_t at = market.offers.offset + market.selection;
    return at < market.offers.count ? &market.offers.rows[at] : nullptr;
  }
  if (bid_selected()) {
    // Undoes the bid encoding: row 1 is stored as 2 * MARKET_BID_SELECTION and maps back to offset
    // + 1.
    const int32_t at = market.bids.offset + market.selection / MARKET_BID_SELECTION - 1;
    return at < market.bids.count ? &market.bids.rows[at] : nullptr;
  }
  return nullptr;
}

void draw_rows(const MARKET_LIST& list, const int32_t (&rows_y)[3], int32_t x, int32_t y, int32_t hit, int32_t hit_base,
               int32_t selected) {
  for (int32_t r = 0; r < 3; ++r) {
    const int32_t at = list.offset + r;
    const int32_t ry = y + rows_y[r];
    // The hover art is drawn for a row even when that row is empty.
    if (hit == hit_base + r) item_window_button(175, x + ROW_X0, ry);
    // The selected row is shaded with a half-transparent fill across the row's width.
    if (selected == r && screen_back)
      gfx16_fill_rect_blend(x + ROW_X0, ry, 253, ROW_HEIGHT, SELECTION_COLOUR, screen_back, 128);
    // Rows past the list's end stay blank but keep their hover and selection drawing.
    if (at >= list.count) continue;
    char text[48];
    std::snprintf(text, sizeof text, "%d unit", market_row_units(list.rows[at].packed));
    item_window_text(x + 19, ry, text);
    std::snprintf(text, sizeof text, "%d0 thousand gold", market_row_price(list.rows[at].packed));
    item_window_text(x + 117, ry, text);
  }
}

void scroll(MARKET_LIST& list, bool down, bool bids) {
  if (down) {
    // Pages move by three rows, and down moves only while a row lies past the current page, so
    // with 5 rows offset 3 stays.
    if (list.offset + 3 < list.count) list.offset += 3;
  } else {
    list.offset = std::max(0, list.offset - 3);
  }
  // The selection names a row on screen, not an order, so scrolling its list drops it; a selection
  // in the other list is kept.
  if (bids ? bid_selected() : offer_selected()) market.selection = MARKET_NO_SELECTION;
  hud_play_sound(SOUND_SCROLL);
}

void trade() {
  hud_play_sound(SOUND_SWITCH);
  const int32_t units = edit_get_int(&market_units_box());
  // The box is emptied before the checks, whether or not the trade goes ahead.
  edit_set_int(&market_units_box(), 0);
  const MARKET_ROW* row = selected_row();
  if (!row || units < 1) {
    show_system_message(TEXT_REFUSED, 0);
    return;
  }
  // The row is copied so the packet built below carries the values the question showed.
  const MARKET_ROW chosen = *row;
  const int32_t row_units = market_row_units(chosen.packed), price = market_row_price(chosen.packed);
  const int32_t balance = item_money.gold_ingots, gold = item_money.pocket;
  const int64_t cost = static_cast<int64_t>(price) * units;
  char text[MARKET_QUESTION_SIZE];
  // A trade cannot take more units than the chosen row holds.
  if (units > row_units) {
    std::snprintf(text, sizeof text, "Demand number exceeds max number (%d > %d)", units, row_units);
    show_system_message(text, 0);
    return;
  }
  // Taking an offer is checked against gold: cost is in tens of thousands and the pocket is
  // integer-divided by 10000, so 29999 gold covers a cost of 2 but not 3.
  if (offer_selected()) {
    if (gold / 10000 - cost < 0) {
      std::snprintf(text, sizeof text, "Gold can\xA1\xAFt be traded(%d > %d)", to_int(cost * 10000), gold);
      show_system_message(text, 0);
      return;
    }
    market_trade_question(text, units, price, cost, balance / 100, gold / 10000 - cost);
  } else {
    if (balance / 100 - units < 0) {
      std::snprintf(text, sizeof text, "Not enough Gold-Ingots, unable to trade (%d > %d)",
                    to_int(int64_t{units} * 100), balance);
      show_system_message(text, 0);
      return;
    }
    market_trade_question(text, units, price, cost, balance / 100 - units, gold / 10000);
  }
  plat::ByteWriter w;
  w.u32(chosen.order_id);
  // The second word carries the units in its low 14 bits and sets bit 14 when the chosen row is a
  // buy row.
  w.u32((static_cast<uint32_t>(units) & 0x3FFFu) | (market_row_buy(chosen.packed) ? 1u << 14 : 0u));
  // The packet waits in market.trade until the confirm box's yes sends it.
  std::copy(w.data().begin(), w.data().end(), market.trade);
  ask(text, send_trade, "market");
}

void open_orders() {
  // Closed silently because the caller already played the switch sound; the own-orders request
  // goes out with no payload before the orders window is toggled.
  close(false, false);
  net_send_world(MSG_OWN_ORDERS, 0, nullptr, 0);
  market_orders_toggle();
}

}  // namespace

// The units box is the first amount box, the same one the shop's buy window uses.
CAmountEdit& market_units_box() { return amount_edits[0]; }
CAmountEdit& market_price_box() { return amount_edits[3]; }

void market_order_question(char (&out)[MARKET_QUESTION_SIZE], int32_t units, int32_t price, int64_t total,
                           double charge, int64_t left_units, int64_t left_gold) {
  // The charge is printed to two places before the appended 0, so a charge of 3.0 reads "3.000
  // thousand gold"; the other counts are clamped to int32 by to_int.
  std::snprintf(out, sizeof out,
                "%d units in total, unit price is %d0 thousand gold, total prices are %d0 thousand gold, pay %.2f0 "
                "thousand gold handling charge,, left %d units %d0 thousand gold.",
                units, price, to_int(total), charge, to_int(left_units), to_int(left_gold));
}

void market_trade_question(char (&out)[MARKET_QUESTION_SIZE], int32_t units, int32_t price, int64_t total,
                           int64_t left_units, int64_t left_gold) {
  std::snprintf(out, sizeof out,
                "%d units in total, unit price is %d0 thousand price, total prices are %d0 thousand gold, left %d "
                "units, %d0 thousand gold.",
                units, price, to_int(total), to_int(left_units), to_int(left_gold));
}

int32_t market_order_hit(int32_t x, int32_t y) { return window_hit({k_order_controls, true}, x, y); }

int32_t market_hit(int32_t x, int32_t y) {
  // Controls are tested before the rows.
  const int32_t control = window_hit({k_market_controls}, x, y);
  if (control >= 0) return control;
  // Rows span x 18 to 270 and are 18 pixels high: the point (50, 95) lies in the second offer row
  // and returns 11.
  for (int32_t r = 0; r < 3; ++r) {
    if (x >= ROW_X0 && x < ROW_X1 && y >= k_offer_y[r] && y < k_offer_y[r] + ROW_HEIGHT)
      return MARKET_HIT_OFFER_ROW + r;
    if (x >= ROW_X0 && x < ROW_X1 && y >= k_bid_y[r] && y < k_bid_y[r] + ROW_HEIGHT) return MARKET_HIT_BID_ROW + r;
  }
  return -1;
}

void market_open_sell_window() { open_order_window(market_sell_window_run); }
void market_open_buy_window() { open_order_window(market_buy_window_run); }

// The market window places only the units box, at its own position.
void market_open_window() {
  place_box(market_units_box(), {132, 342, 208, 358});
  MODAL_BOX_HANDLER = market_window_run;
  item_window_say(true, "market");
}

void market_sell_window_run() { order_window_run(false); }
void market_buy_window_run() { order_window_run(true); }

void market_window_run() {
  // When the list has shrunk to or below the scroll offset, the page returns to the start and that
  // list's selection, which would now point at another row, is dropped.
  if (market.offers.offset >= market.offers.count) {
    market.offers.offset = 0;
    if (offer_selected()) market.selection = MARKET_NO_SELECTION;
  }
  if (market.bids.offset >= market.bids.count) {
    market.bids.offset = 0;
    if (bid_selected()) market.selection = MARKET_NO_SELECTION;
  }
  const WINDOW_RECT r = item_window_rect(ITEM_FRAME_MARKET);
  const int32_t x = r.x0, y = r.y0;
  const int32_t hit = market_hit(frame_input.raw_mouse_x - x, frame_input.raw_mouse_y - y);
  const uint8_t event = frame_input.event_code;
  item_window_draw_frame(ITEM_FRAME_MARKET, x, y);
  draw_rows(market.offers, k_offer_y, x, y, hit, MARKET_HIT_OFFER_ROW, offer_selected() ? market.selection : -1);
  draw_rows(market.bids, k_bid_y, x, y, hit, MARKET_HIT_BID_ROW,
            bid_selected() ? market.selection / MARKET_BID_SELECTION - 1 : -1);
  balances(x + 132, y + 292, y + 317);
  if (window_route_edit_input) window_route_edit_input();
  amount_edit_draw(&market_units_box(), x, y, screen_back);
  item_window_button(hit == MARKET_HIT_TRADE ? 28 : 27, x + 41, y + 369);
  item_window_button(hit == MARKET_HIT_CLOSE ? 30 : 29, x + 114, y + 369);
  item_window_button(hit == MARKET_HIT_ORDERS ? 177 : 176, x + 185, y + 369);
  item_window_button(hit == MARKET_HIT_OFFER_UP ? 8 : 7, x + 277, y + 109);
  item_window_button(hit == MARKET_HIT_OFFER_DOWN ? 10 : 9, x + 277, y + 131);
  item_window_button(hit == MARKET_HIT_BID_UP ? 8 : 7, x + 277, y + 221);
  item_window_button(hit == MARKET_HIT_BID_DOWN ? 10 : 9, x + 277, y + 243);
  item_window_button(hit == MARKET_HIT_CROSS ? 2 : 1, x + 275, y + 9);
  if (event == EVENT_LEFT_RELEASE) {
    edit_activate_at(&market_units_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit >= MARKET_HIT_OFFER_ROW && hit < MARKET_HIT_OFFER_ROW + 3) {
      // Offer rows are stored as 0 to 2 and bid rows as MARKET_BID_SELECTION times the row plus
      // one, in one variable, so a click in either list replaces any selection in the other.
      market.selection = hit - MARKET_HIT_OFFER_ROW;
    } else if (hit >= MARKET_HIT_BID_ROW && hit < MARKET_HIT_BID_ROW + 3) {
      market.selection = MARKET_BID_SELECTION * (hit - MARKET_HIT_BID_ROW + 1);
    } else if (hit == MARKET_HIT_OFFER_UP || hit == MARKET_HIT_OFFER_DOWN) {
      scroll(market.offers, hit == MARKET_HIT_OFFER_DOWN, false);
    } else if (hit == MARKET_HIT_BID_UP || hit == MARKET_HIT_BID_DOWN) {
      scroll(market.bids, hit == MARKET_HIT_BID_DOWN, true);
    } else if (hit == MARKET_HIT_TRADE) {
      trade();
    } else if (hit == MARKET_HIT_ORDERS) {
      hud_play_sound(SOUND_SWITCH);
      open_orders();
    } else if (hit == MARKET_HIT_CLOSE || hit == MARKET_HIT_CROSS) {
      close(true, false);
    }
  } else if ((event == EVENT_RIGHT_RELEASE && (hit < 0 || hit >= MARKET_HIT_OFFER_ROW)) ||
             frame_input.scan_code == KEY_ESCAPE) {
    close(true, false);
  }
  // Checked only if the handler is still this window, since closing, trading or opening the orders
  // list may have replaced it this frame.
  if (MODAL_BOX_HANDLER == market_window_run && own_state_closes()) close(true, false);
  end_frame();
}
