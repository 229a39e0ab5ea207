/*
 * Draws and drives the player's own-orders window through the window manager's draw and input
 * callbacks. market.view packs the tab in its high 16 bits and the list offset in its low 16, so
 * buy_view, offset and shown all read it and the input handler rewrites it. A tab click replaces
 * the whole word, which also returns the offset to 0. Rows come from market.buy_orders or
 * market.sell_orders, eleven at a time.
 */
#include "items/windows/market_orders_window.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/market_state.h"

namespace {

constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_ESCAPE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";

constexpr WINDOW_HIT_RECT k_controls[] = {
    {21, 46, 96, 68, MARKET_ORDERS_HIT_BUY},      {98, 46, 173, 68, MARKET_ORDERS_HIT_SELL},
    {311, 9, 339, 37, MARKET_ORDERS_HIT_CLOSE},   {312, 285, 333, 306, MARKET_ORDERS_HIT_UP},
    {312, 307, 333, 328, MARKET_ORDERS_HIT_DOWN},
};
constexpr int32_t k_column_x[6] = {23, 61, 94, 146, 195, 254};

bool buy_view() { return (market.view & 0xFFFF0000u) == MARKET_VIEW_BUY; }
// The first shown row's index in the current list, e.g. 22 on the third page.
int32_t offset() { return static_cast<int32_t>(market.view & 0xFFFFu); }
const GrowArray<MARKET_ORDER>& shown() { return buy_view() ? market.buy_orders : market.sell_orders; }

void orders_draw() {
  int32_t r[4];
  uint32_t state = 0;
  // Nothing is drawn when the back buffer is missing or the window manager has no rectangle for
  // the slot.
  if (!screen_back || window_get_rect(window_slots[WindowKind::MarketOrders], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  const int32_t hit = market_orders_hit(frame_input.raw_mouse_x - x, frame_input.raw_mouse_y - y);
  item_window_draw_frame(ITEM_FRAME_MARKET_ORDERS, x, y);
  item_window_button(buy_view() ? 180 : 178, x + 21, y + 46);
  item_window_button(buy_view() ? 181 : 183, x + 98, y + 46);
  if (hit == MARKET_ORDERS_HIT_BUY && !buy_view()) item_window_button(179, x + 21, y + 46);
  if (hit == MARKET_ORDERS_HIT_SELL && buy_view()) item_window_button(182, x + 98, y + 46);
  item_window_button(1, x + 311, y + 9);
  item_window_button(7, x + 312, y + 285);
  item_window_button(9, x + 312, y + 307);
  const GrowArray<MARKET_ORDER>& list = shown();
  for (int32_t i = 0; i < MARKET_ORDERS_ROWS; ++i) {
    const int32_t at = offset() + i;
    // The page ends at the list's count or at the first row with zero units, whichever comes
    // first.
    if (at >= list.count || list.data[at].units == 0) break;
    const MARKET_ORDER& o = list.data[at];
    const int32_t ry = y + 103 + 20 * i;
    char text[48];
    // Rows are numbered by their place in the whole list, so the first row of the second page
    // reads 12.
    std::snprintf(text, sizeof text, "%d", at + 1);
    item_window_text(x + k_column_x[0], ry, text);
    item_window_text(x + k_column_x[1], ry, buy_view() ? "Buy" : "Sell");
    std::snprintf(text, sizeof text, "%d unit", o.units);
    item_window_text(x + k_column_x[2], ry, text);
    // Prices are in tens of thousands and the format appends the 0: a price of 15 reads "150
    // thousand gold", and 3 units at 15 total "450 thousand gold".
    std::snprintf(text, sizeof text, "%d0 thousand gold", o.price);
    item_window_text(x + k_column_x[3], ry, text);
    std::snprintf(text, sizeof text, "%d0 thousand gold", static_cast<int32_t>(o.units) * o.price);
    item_window_text(x + k_column_x[4], ry, text);
    char when[32];
    market_order_time_text(when, o.time);
    item_window_text(x + k_column_x[5], ry, when);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d unit", market.total_high);
  item_window_text(x + 134, y + 338, text);
  std::snprintf(text, sizeof text, "%d unit", market.total_low);
  item_window_text(x + 134, y + 363, text);
}

void orders_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = market_orders_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  // Holding the left button over no control starts dragging the window.
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    hud_play_sound(SOUND_CLICK);
    const int32_t count = shown().count;
    switch (hit) {
      case MARKET_ORDERS_HIT_BUY: market.view = MARKET_VIEW_BUY; break;
      case MARKET_ORDERS_HIT_SELL: market.view = 0; break;
      case MARKET_ORDERS_HIT_UP:
        // Steps back one page but keeps the tab bits and stops at 0, so offset 5 goes to 0, not to
        // -6.
        market.view = (market.view & 0xFFFF0000u) | static_cast<uint32_t>(std::max(0, offset() - MARKET_ORDERS_ROWS));
        break;
      case MARKET_ORDERS_HIT_DOWN:
        // Advances only when rows remain past this page: with 20 orders, offset 11 stays put.
        // Adding to the whole word changes only the offset bits while the offset stays under
        // 65536.
        if (offset() + MARKET_ORDERS_ROWS < count) market.view += MARKET_ORDERS_ROWS;
        break;
      case MARKET_ORDERS_HIT_CLOSE: window_close_self(WindowKind::MarketOrders); break;
      default: break;
    }
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    hud_play_sound(SOUND_CLICK);
    window_close_self(WindowKind::MarketOrders);
  }
  window_input_end();
}

}  // namespace

int32_t market_orders_hit(int32_t x, int32_t y) { return window_hit({k_controls}, x, y); }

void market_order_time_text(char (&out)[32], uint32_t seconds) {
  // std::localtime returns a pointer into storage the library shares between calls, so the lock
  // keeps the conversion and the formatting together.
  static std::mutex mutex;  // localtime's result is shared
  const std::lock_guard<std::mutex> lock(mutex);
  const std::time_t when = static_cast<std::time_t>(seconds);
  const std::tm* local = std::localtime(&when);
  // A time that localtime cannot convert yields an empty string.
  if (!local) {
    out[0] = 0;
    return;
  }
  // Minutes are dropped: 14:35 on 3 March prints "3.3 14".
  std::snprintf(out, sizeof out, "%d.%d %d", local->tm_mon + 1, local->tm_mday, local->tm_hour);
}

void market_orders_toggle() {
  // Only a call where window_toggle returns true is announced on the debugger output.
  if (window_toggle(WindowKind::MarketOrders, item_window_rect(ITEM_FRAME_MARKET_ORDERS), orders_draw, orders_input, 0,
                    0))
    item_window_say(true, "market-orders");
}

void market_orders_window_closed(WindowCloseBy) { item_window_say(false, "market-orders"); }
