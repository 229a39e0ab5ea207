/*
 * Runs the shop's buy and sell windows as modal handlers that share one frame routine. A ShopView
 * binds either window to its data: the buy window shows shop_goods rows with the shared amount
 * box, and the sell window shows the working copy of the current bag page, which
 * shop_sell_window_run loads before the frame and commits after it. Each frame places or drags the
 * window, draws cells and prices, handles the tooltip and clicks, and ends the frame's input.
 * Purchases and sales go out as one world message whose value packs a slot into the high 16 bits
 * and an amount into the low 16.
 */
#include "items/windows/shop_windows.h"

#include <algorithm>
#include <cstdio>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_icon_table.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/common/item_modal.h"
#include "items/common/item_money.h"
#include "items/common/item_requests.h"
#include "items/handlers/item_text.h"
#include "items/shop/shop_goods.h"
#include "items/tip/tip_text.h"
#include "items/windows/tip_box.h"
#include "ui/windows/page_arrows.h"

SHOP_WINDOWS shop_windows;

namespace {

constexpr uint32_t MSG_SHOP_BUY = 0xa0001;
constexpr uint32_t MSG_SHOP_SELL = 0xa0002;
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_PRESS = 244,
                  EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr uint32_t LIST_RETRY_MS = 1000;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* SOUND_SWITCH = "EFC\\button03.wav";

// Registered below as a module reset, this puts both windows and the drag and list-request state
// back to their starting values.
void shops_reset() { shop_windows = SHOP_WINDOWS{{-1, 0, 0}, {-1, 0, 0}, 0, 0, 0, 0, -1, 0}; }
MODULE_RESET("shop windows", shops_reset);

CAmountEdit& amount_box() { return amount_edits[0]; }
ITEM_CONTAINERS& C() { return item_containers(); }

// Amounts are clamped to the 16 bits the message value gives them.
int32_t clamp_amount(int32_t amount) { return std::clamp(amount, 0, 0xFFFF); }

// Cells run six to a row: cell 8 is column 2 of row 1.
int32_t cell_x(int32_t cell) { return SHOP_CELL_X + SHOP_CELL * (cell % 6); }
int32_t cell_y(int32_t cell) { return SHOP_CELL_Y + SHOP_CELL * (cell / 6); }

// What a window shows in its cells and acts on: the goods rows, or the working copy's slots.
struct ShopView {
  bool buy;
  SHOP_WINDOW& window;
  int32_t width;
  const ITEM_SLOT* cells;
  // References, so cell clicks and actions change the goods' or the working page's own selection
  // and amount.
  int32_t& selected;
  int32_t& amount;
  const char* name;
};

ShopView buy_view() {
  return {true, shop_windows.buy, SHOP_BUY_WIDTH, shop_goods.rows, shop_goods.selected, shop_goods.amount, "shop-buy"};
}
ShopView sell_view() {
  ITEM_BAG_PAGE& w = C().working;
  return {false, shop_windows.sell, SHOP_SELL_WIDTH, w.slots, w.selected, w.chosen_amount, "shop-sell"};
}

// A slot counts as filled only with both an id and an icon.
bool filled(const ITEM_SLOT& s) { return s.id >= 0 && s.icon >= 0; }

void close(const ShopView& v, bool sound) {
  if (sound) hud_play_sound(SOUND_SWITCH);
  MODAL_BOX_HANDLER = nullptr;
  shop_windows.dragging = 0;
  edit_activate(&chat_input_box);
  // Only the buy window uses the amount box, so only it gives the box up.
  if (v.buy) edit_deactivate(&amount_box());
  tip_hide();
  item_window_say(false, v.name);
}

void draw_window(const ShopView& v, int32_t hit, uint8_t event) {
  const int32_t x = v.window.x, y = v.window.y;
  item_window_draw_frame(v.buy ? ITEM_FRAME_SHOP_BUY : ITEM_FRAME_SHOP_SELL, x, y);
  item_window_draw_frame(ITEM_FRAME_LOWER_PANEL, x + 2, y + 217);
  item_window_draw_frame(v.buy ? ITEM_FRAME_BUY_TITLE : ITEM_FRAME_SELL_TITLE, x + 105, y + 14);
  // Hover art for the two buttons is drawn only on hover or move events.
  if (event == EVENT_HOVER || event == EVENT_MOVED) {
    if (hit == SHOP_HIT_CLOSE) item_window_button(1, x + 247, y + 9);
    if (hit == SHOP_HIT_ACTION) item_window_button(27, x + 192, y + 261);
  }
  if (!screen_back) return;
  for (int32_t cell = 0; cell < SHOP_GOODS_ROWS; ++cell) {
    const ITEM_SLOT& s = v.cells[cell];
    if (!filled(s)) continue;
    const int32_t cx = x + cell_x(cell), cy = y + cell_y(cell);
    if (const Img256Frame* icon = item_icon_frame(s.icon)) img256_draw(cx, cy, icon, screen_back);
    if (!v.buy && s.amount > 1) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", s.amount);
      font_draw_text(0, 0, "~Z1", 1, nullptr);
      // The stack size is right-aligned inside the icon at six pixels a character: "12" starts 19
      // pixels left of the icon's right edge.
      font_draw_text(cx + SHOP_ICON - 7 - 6 * static_cast<int32_t>(std::strlen(text)), cy + SHOP_ICON - 11, text, 1,
                     screen_back);
    }
  }
  if (v.selected >= 0 && v.selected < SHOP_GOODS_ROWS) {
    const int32_t cx = x + cell_x(v.selected), cy = y + cell_y(v.selected);
    // Two dashed outlines, one and two pixels outside the icon, mark the selection.
    for (int32_t d = 1; d <= 2; ++d)
      gfx16_draw_dashed_rect(cx - d, cy - d, cx + SHOP_ICON + d, cy + SHOP_ICON + d, 0xFFFF, 0x0000, screen_back);
  }
  char text[MONEY_TEXT_SIZE];
  item_draw_money(item_money.pocket, text, x + 71, y + 307, -1);
}

// The unit price and total of the selection, and the buy window's amount box rules.
void draw_prices(const ShopView& v) {
  if (v.selected < 0 || v.selected >= SHOP_GOODS_ROWS) return;
  const ITEM_SLOT& s = v.cells[v.selected];
  if (!filled(s)) {
    // An empty slot leaves nothing to price, so the amount goes back to 0.
    v.amount = 0;
    return;
  }
  const int32_t x = v.window.x, y = v.window.y;
  if (v.buy) {
    CAmountEdit& box = amount_box();
    // Puts the box back in step with the amount before typing is applied, so clicks that change
    // the amount show in the box.
    if (edit_get_int(&box) != v.amount) edit_set_int(&box, v.amount);
    if (window_route_edit_input) window_route_edit_input();
    const int64_t typed = edit_get_int(&box);
    // A typed amount is kept only if the pocket covers it, otherwise the box reverts: at a price
    // of 300 with 1000 gold, typing 4 (1200) falls back to the previous amount.
    if (typed * s.price <= static_cast<int64_t>(item_money.pocket)) {
      v.amount = static_cast<int32_t>(typed);
    } else {
      edit_set_int(&box, v.amount);
    }
    // A zero clears the text, so the box shows empty rather than 0.
    if (edit_get_int(&box) == 0) box.clear_text();
  }
  const int64_t total = static_cast<int64_t>(s.price) * v.amount;
  if (v.buy) shop_goods.total = static_cast<int32_t>(total);
  char text[MONEY_TEXT_SIZE];
  item_draw_money(s.price, text, x + 71, y + 226, -1);
  // Clamped for display only; shop_goods.total above takes the plain narrowed value.
  item_draw_money(static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)), text, x + 71, y + 280, -1);
  if (v.buy) {
    amount_edit_draw(&amount_box(), x, y, screen_back);
  } else if (screen_back) {
    std::snprintf(text, sizeof text, "%d", v.amount);
    font_draw_text(x + 71, y + 253, text, 1, screen_back);
  }
}

void tooltip(const ShopView& v, int32_t hit, bool inside) {
  const int32_t cell = hit - SHOP_HIT_CELL;
  // Anywhere but a cell hides a showing or pending tip.
  if (hit < SHOP_HIT_CELL) {
    if (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown) tip_hide();
    return;
  }
  const ITEM_SLOT& s = v.cells[cell];
  // A tip is set up once per cell entered and only after the hover delay, so staying on a cell
  // does not ask again.
  if (s.amount >= 1 && s.icon >= 0 && tip_state.hovered_row != cell && tip_delay_passed()) {
    tip_state.hovered_row = static_cast<uint8_t>(cell);
    if (v.buy) {
      if (const char* text = tip_text_def(static_cast<uint32_t>(s.id)))
        tip_show_text(text, TIP_TEXT_SIZE - 1, TIP_KIND_SHOP);
    } else {
      // The sell tip starts empty and unshown, and its details are requested for that cell.
      tip_state.text[0] = 0;
      tip_state.shown = 0;
      tip_state.kind = TIP_KIND_BAG;
      tip_state.changed_at = frame_input.frame_time;
      item_request_details(TIP_KIND_BAG, cell);
    }
  }
  // The box is drawn only once the tip is marked shown and still belongs to the cell under the
  // mouse.
  if (inside && tip_state.shown && tip_state.hovered_row == cell) tip_draw_box(v.buy ? 0 : 1, s);
}

void cell_click(const ShopView& v, int32_t cell, bool right) {
  const ITEM_SLOT& s = v.cells[cell];
  v.selected = cell;
  // A right click in the sell window records which bag page the selection came from.
  if (!v.buy && right) C().source_page = bag_page;
  if (s.id < 0) {
    v.amount = 0;
    if (right) hud_play_sound(SOUND_SWITCH);
    return;
  }
  // The first click on a cell chooses one unit; later left clicks on the same cell add one, while
  // right clicks take one off when buying or choose the whole stack when selling.
  if (cell != v.window.last_clicked) {
    v.amount = 1;
    v.window.last_clicked = cell;
  } else if (!right) {
    // Buying stops rising when one more unit would cost more than the pocket: at price 300 and
    // 1000 gold the amount stops at 3. Selling stops at the stack size.
    const bool raise = v.buy ? static_cast<int64_t>(v.amount + 1) * s.price <= static_cast<int64_t>(item_money.pocket)
                             : v.amount < s.amount;
    if (raise) ++v.amount;
  } else if (v.buy) {
    if (v.amount > 1) --v.amount;
  } else {
    v.amount = s.amount;
  }
  hud_play_sound(right ? SOUND_SWITCH : SOUND_CLICK);
}

void action(const ShopView& v) {
  if (v.selected < 0 || v.selected >= SHOP_GOODS_ROWS || v.cells[v.selected].id < 0) return;
  if (v.buy) {
    hud_play_sound(SOUND_SWITCH);
    shop_send_buy();
    edit_set_int(&amount_box(), 0);
    amount_box().clear_text();
  } else {
    // A locked slot is refused before any sound, leaving the selection as it was.
    if (v.cells[v.selected].locked == 1) {
      show_system_message(ITEM_TEXT_LOCKED, 0);
      return;
    }
    hud_play_sound(SOUND_SWITCH);
    shop_send_sell(v.selected, v.amount);
  }
  // After a sale or purchase, the next click on any cell starts again from one unit.
  v.amount = 1;
  v.selected = -1;
  v.window.last_clicked = -1;
}

// One frame of either window: place, draw, tooltip, events, the close test, the frame's input
// used up.
void run(const ShopView& v) {
  // The window is placed once per opening, at the standard item window position.
  if (shop_windows.place_at_open) {
    const WINDOW_RECT r = item_window_rect(ITEM_FRAME_ITEM_WINDOW);
    v.window.x = r.x0;
    v.window.y = r.y0;
    shop_windows.place_at_open = 0;
  }
  const uint8_t event = frame_input.event_code;
  if (shop_windows.dragging) {
    v.window.x = frame_input.raw_mouse_x - shop_windows.grab_x;
    v.window.y = frame_input.raw_mouse_y - shop_windows.grab_y;
    // The window follows the mouse at the grab offset until a move event or a left release ends
    // the drag.
    if (event == EVENT_MOVED || event == EVENT_LEFT_RELEASE) shop_windows.dragging = 0;
  }
  const int32_t rx = frame_input.raw_mouse_x - v.window.x, ry = frame_input.raw_mouse_y - v.window.y;
  const bool inside = rx >= 0 && ry >= 0 && rx < v.width && ry < SHOP_HEIGHT;
  int32_t hit = inside ? shop_hit(rx, ry) : -1;
  // Cells do not react until their list has arrived.
  if (hit >= SHOP_HIT_CELL && !v.buy && !C().working.loaded) hit = -1;
  if (hit >= SHOP_HIT_CELL && v.buy && !shop_goods.loaded) hit = -1;
  draw_window(v, hit, event);
  if (!v.buy) pager_draw_arrows(v.window.x, v.window.y, 200, 225, 230, 225);
  draw_prices(v);
  tooltip(v, hit, inside);
  bool closed = false;
  if (inside && !shop_windows.dragging) {
    // Pressing or holding the left button on the frame, away from the action button and the cells,
    // starts a drag.
    if ((event == EVENT_LEFT_HELD || event == EVENT_LEFT_PRESS) && hit != SHOP_HIT_ACTION && hit < SHOP_HIT_CELL) {
      shop_windows.dragging = 1;
      shop_windows.grab_x = rx;
      shop_windows.grab_y = ry;
    } else if (event == EVENT_LEFT_RELEASE) {
      // Lets a click focus the amount box when it lies under the mouse.
      if (v.buy) edit_activate_at(&amount_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
      if (hit == SHOP_HIT_CLOSE) {
        close(v, true);
        closed = true;
      } else if (hit == SHOP_HIT_ACTION) {
        action(v);
      } else if (hit >= SHOP_HIT_CELL) {
        cell_click(v, hit - SHOP_HIT_CELL, false);
      }
    } else if (event == EVENT_RIGHT_RELEASE) {
      // A right release off the cells closes the window.
      if (hit >= SHOP_HIT_CELL) {
        cell_click(v, hit - SHOP_HIT_CELL, true);
      } else {
        close(v, true);
        closed = true;
      }
    }
  }
  // The close key closes without sound; a window already closed this frame is not closed again.
  if (!closed && frame_input.scan_code == KEY_CLOSE) {
    close(v, false);
  } else if (!closed && item_modal_own_state_closes()) {
    close(v, true);
  }
  // Ends the frame's input whether or not the window closed.
  item_modal_input_end();
}

}  // namespace

int32_t shop_hit(int32_t x, int32_t y) {
  // The close and action areas include their edge pixels; cells exclude their right and bottom
  // edges.
  if (x >= 248 && x <= 275 && y >= 10 && y <= 37) return SHOP_HIT_CLOSE;
  if (x >= 193 && x <= 255 && y >= 262 && y <= 282) return SHOP_HIT_ACTION;
  for (int32_t cell = 0; cell < SHOP_GOODS_ROWS; ++cell) {
    const int32_t cx = cell_x(cell), cy = cell_y(cell);
    if (x >= cx && y >= cy && x < cx + SHOP_ICON && y < cy + SHOP_ICON) return SHOP_HIT_CELL + cell;
  }
  return -1;
}

void shop_open_buy_window() {
  // The goods are emptied and the amount box is placed with a limit of 100000 and 10 characters,
  // starting at 0.
  item_request_list_when_needed();
  shop_goods_clear();
  CAmountEdit& box = amount_box();
  numeric_edit_set_max(&box, 100000);
  edit_show_at(&box, {71, 253, 131, 269}, 10);
  edit_set_int(&box, 0);
  shop_windows.place_at_open = 1;
  shop_windows.buy.last_clicked = -1;
  MODAL_BOX_HANDLER = shop_buy_window_run;
  item_window_say(true, "shop-buy");
}

void shop_open_sell_window() {
  item_request_list_when_needed();
  shop_windows.place_at_open = 1;
  shop_windows.sell.last_clicked = -1;
  // -1 matches no page, so the first frame asks for the current page's list.
  shop_windows.list_page = -1;
  MODAL_BOX_HANDLER = shop_sell_window_run;
  item_window_say(true, "shop-sell");
}

void shop_buy_window_run() { run(buy_view()); }

void shop_sell_window_run() {
  // The working copy is loaded before the frame and committed after it, so run's changes reach the
  // bag page.
  item_page_load_working();
  // One list request per page outstanding, asked again after a second.
  const int32_t page = item_current_bag_page();
  // A page that has not loaded is asked for on a page change, or again once a second has passed
  // without it.
  if (!C().pages[page].loaded &&
      (shop_windows.list_page != page || frame_input.frame_time - shop_windows.list_asked_at >= LIST_RETRY_MS)) {
    item_request_list();
    shop_windows.list_page = page;
    shop_windows.list_asked_at = frame_input.frame_time;
  }
  run(sell_view());
  item_page_commit_working();
}

int shop_send_buy() {
  // The selected row goes in the high 16 bits and the amount in the low 16: row 3 with 5 units
  // sends 0x30005.
  const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(shop_goods.selected) << 16) |
                                             static_cast<uint32_t>(clamp_amount(shop_goods.amount)));
  return net_send_world(MSG_SHOP_BUY, value, nullptr, 0);
}

int shop_send_sell(int32_t slot, int32_t amount) {
  // The slot is made absolute across bag pages; on page 0, slot 4 with 2 units sends (4 << 16) | 2
  // = 262146.
  const uint32_t place = static_cast<uint32_t>(slot + bag_page * ITEM_BAG_SLOTS);
  const int32_t value = static_cast<int32_t>((place << 16) | static_cast<uint32_t>(clamp_amount(amount)));
  return net_send_world(MSG_SHOP_SELL, value, nullptr, 0);
}
