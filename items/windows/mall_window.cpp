/*
 * Runs the item mall window: a tabbed grid of goods that can be bought with gold or silver ingots.
 * The mall global holds every goods row, plus mall.shown, which lists the goods indices of the
 * current category. Page and selection are counted in positions of mall.shown. mall_toggle_window
 * sets up the amount edit, opens the window and requests the list. mall_set_category rebuilds
 * mall.shown, and mall_draw and mall_input, the window callbacks, page through it six cells to a
 * row. Buying sends the selected row's id and the typed amount, and records when the purchase was
 * made and whether it was paid in gold ingots.
 */
#include "items/windows/mall_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/items/item_def.h"
#include "base/items/item_icon_table.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/common/item_money.h"
#include "items/tip/tip_text.h"
#include "items/windows/tip_box.h"

// goods holds all rows; shown holds indices into goods. page and selected are counted in shown
// positions, and -1 means nothing is selected.
MALL_STATE mall;

namespace {

// Message ids sent to the world server for the list request, a purchase and the ingots button.
constexpr uint32_t MSG_MALL_LIST = 0x70012, MSG_MALL_BUY = 0x70013, MSG_INGOTS = 0x190009;
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
// The grid starts at (28, 83) from the window corner, with a 40 pixel pitch and 32 pixel icons,
// which leaves 8 pixel gaps that hit nothing.
constexpr int32_t CELL_X = 28, CELL_Y = 83, CELL = 40, ICON = 32;

constexpr WINDOW_HIT_RECT k_controls[] = {
    {472, 5, 500, 33, MALL_HIT_CLOSE},      {22, 54, 66, 77, MALL_HIT_TAB},
    {69, 54, 113, 77, MALL_HIT_TAB + 1},    {116, 54, 160, 77, MALL_HIT_TAB + 2},
    {163, 54, 207, 77, MALL_HIT_TAB + 3},   {210, 54, 254, 77, MALL_HIT_TAB + 4},
    {356, 341, 419, 362, MALL_HIT_BUY},     {176, 335, 197, 356, MALL_HIT_NEXT},
    {91, 335, 112, 356, MALL_HIT_PREVIOUS}, {310, 341, 331, 362, MALL_HIT_INGOTS},
    {381, 195, 477, 217, MALL_HIT_HOVER_A}, {289, 194, 385, 216, MALL_HIT_HOVER_B},
};
constexpr int32_t k_tab_x[MALL_CATEGORIES] = {22, 69, 116, 163, 210};
// For example, tab 2 is drawn with art 4 normally, 5 when hovered and 6 when current. The current
// tab ignores hover.
constexpr int32_t k_tab_look[MALL_CATEGORIES] = {23, 1, 4, 7, 10};  // +1 hover, +2 current

// Registered as a module reset. It releases both arrays and clears the selection and the purchase
// record.
void mall_reset() {
  mall.goods.free();
  mall.shown.free();
  mall.category = 0;
  mall.page = 0;
  mall.selected = -1;
  mall.bought_at = 0;
  mall.bought_in_gold_ingots = 0;
}
MODULE_RESET("item mall", mall_reset);

// The mall uses amount edit slot 0.
CAmountEdit& amount_box() { return amount_edits[0]; }

// The goods row of a shown index, or null.
const MALL_ROW* shown_row(int32_t index) {
  if (index < 0 || index >= mall.shown.count) return nullptr;
  const int32_t at = mall.shown.data[index];
  // Both the shown position and the goods index it holds are checked, so a stale list gives null
  // rather than a bad row.
  return at >= 0 && at < mall.goods.count ? &mall.goods.data[at] : nullptr;
}

void draw_buttons(int32_t x, int32_t y, int32_t hit) {
  for (int32_t t = 0; t < MALL_CATEGORIES; ++t) {
    const bool current = t == mall.category;
    const int32_t look = k_tab_look[t] + (current ? 2 : (hit == MALL_HIT_TAB + t ? 1 : 0));
    item_window_button(look, x + k_tab_x[t], y + 54);
  }
  item_window_button(1, x + 472, y + 5);
  item_window_button(13, x + 356, y + 341);
  item_window_button(19, x + 176, y + 335);
  item_window_button(21, x + 91, y + 335);
  // The ingots button is the only one whose base art changes with hover; hover A and B show their
  // art only while hovered.
  item_window_button(hit == MALL_HIT_INGOTS ? 185 : 184, x + 310, y + 341);
  if (hit == MALL_HIT_HOVER_A) item_window_button(15, x + 381, y + 195);
  if (hit == MALL_HIT_HOVER_B) item_window_button(17, x + 289, y + 194);
}

void draw_goods(int32_t x, int32_t y) {
  for (int32_t cell = 0; cell < MALL_PAGE_GOODS; ++cell) {
    const MALL_ROW* row = shown_row(cell + mall.page * MALL_PAGE_GOODS);
    if (!row) break;
    const ITEM_DEF* def = item_find_def(row->id);
    // Cell 7 is in column 1, row 1, so it is drawn at (x + 68, y + 123).
    const int32_t cx = x + CELL_X + CELL * (cell % 6), cy = y + CELL_Y + CELL * (cell / 6);
    if (def)
      if (const Img256Frame* icon = item_icon_frame(item_def_icon(*def))) img256_draw(cx, cy, icon, screen_back);
    // The selected cell gets two dashed rings, 1 and 2 pixels outside the icon.
    if (cell + mall.page * MALL_PAGE_GOODS == mall.selected)
      for (int32_t d = 1; d <= 2; ++d)
        gfx16_draw_dashed_rect(cx - d, cy - d, cx + ICON + d, cy + ICON + d, 0xFFFF, 0x0000, screen_back);
  }
}

void draw_selected(int32_t x, int32_t y) {
  const MALL_ROW* row = shown_row(mall.selected);
  if (!row) return;
  char price[64];
  mall_price_text(price, *row);
  item_window_text(x + 371, y + 284, price);
  const ITEM_DEF* def = item_find_def(row->id);
  if (!def) return;
  const ITEM_BODY body = item_def_body(*def);
  const std::string name(item_body_text(body, ItemText::Name));
  const int32_t width = 6 * static_cast<int32_t>(name.size());
  // The name is centred between x 289 and 470, taking 6 pixels per character. A 10 character name
  // is 60 wide and starts at x + 289 + 60 = x + 349.
  item_window_text(x + 289 + (470 - 289 - width) / 2, y + 71, name.c_str());
  if (emote_text) {
    const std::string about(item_body_text(body, ItemText::Description));
    emote_text->emote_text_draw_line(x + 299, y + 86, 170, 100, about.c_str());
  }
}

void mall_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (!screen_back || window_get_rect(window_slots[WindowKind::Mall], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  const int32_t hit = mall_hit(frame_input.raw_mouse_x - x, frame_input.raw_mouse_y - y);
  item_window_draw_frame(ITEM_FRAME_MALL, x, y);
  draw_buttons(x, y, hit);
  draw_goods(x, y);
  char money[MONEY_TEXT_SIZE];
  item_draw_money(item_money.silver_ingots, money, x + 371, y + 256, -1);
  item_draw_money(item_money.gold_ingots, money, x + 371, y + 228, -1);
  char page[32];
  // Shows "0/0" for an empty category; otherwise it shows the page number counted from 1.
  std::snprintf(page, sizeof page, "%d/%d", mall.shown.count > 0 ? mall.page + 1 : 0, mall_page_count());
  item_window_text(x + 127, y + 337, page);
  draw_selected(x, y);
  amount_edit_draw(&amount_box(), x, y, screen_back);
  // The tooltip box is drawn only while a cell is hovered and the shown tip is a mall tip.
  if (tip_state.shown && tip_state.kind == TIP_KIND_MALL && hit >= MALL_HIT_CELL) {
    ITEM_SLOT shown_slot{};
    const MALL_ROW* row = shown_row(hit - MALL_HIT_CELL + mall.page * MALL_PAGE_GOODS);
    const ITEM_DEF* def = row ? item_find_def(row->id) : nullptr;
    if (def) {
      shown_slot.id = static_cast<int32_t>(row->id);
      shown_slot.icon = item_def_icon(*def);
      shown_slot.amount = 1;
      tip_draw_box(0, shown_slot);
    }
  }
}

void hover(int32_t hit) {
  const int32_t cell = hit - MALL_HIT_CELL;
  // Only cells that hold a row count; the empty cells of the last page hide the tip like any other
  // miss.
  const MALL_ROW* row = hit >= MALL_HIT_CELL ? shown_row(cell + mall.page * MALL_PAGE_GOODS) : nullptr;
  if (!row) {
    if (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown) tip_hide();
    return;
  }
  if (tip_state.shown && tip_state.kind == TIP_KIND_MALL && tip_state.shown_row == cell) {
    tip_refresh();
    return;
  }
  // Moving onto a new cell restarts the delay from this frame and hides any earlier tip, so the
  // text appears only after the mouse rests on that cell.
  if (tip_state.hovered_row != cell) {
    tip_state.hovered_row = static_cast<uint8_t>(cell);
    tip_state.shown = 0;
    tip_state.changed_at = frame_input.frame_time;
    return;
  }
  if (tip_delay_passed())
    if (const char* text = tip_text_def(row->id)) tip_show_text(text, TIP_TEXT_SIZE - 1, TIP_KIND_MALL);
}

void buy() {
  const MALL_ROW* row = shown_row(mall.selected);
  const int32_t amount = edit_get_int(&amount_box());
  // No selection, or an amount below 1, sends nothing and leaves the purchase record unchanged.
  if (!row || amount <= 0) return;
  mall_send_buy(row->id, amount);
  mall.bought_at = frame_input.frame_time;
  // Ids up to MALL_GOLD_INGOT_IDS are priced in gold ingots, the same rule that mall_price_text
  // uses.
  mall.bought_in_gold_ingots = row->id <= MALL_GOLD_INGOT_IDS ? 1 : 0;
}

void cell_click(int32_t cell) {
  const int32_t index = cell + mall.page * MALL_PAGE_GOODS;
  if (shown_row(index)) {
    mall.selected = index;
    // A newly selected item starts with an amount of 1. A click on an empty cell sets the amount
    // to 0 and keeps the old selection.
    edit_set_int(&amount_box(), 1);
  } else {
    edit_set_int(&amount_box(), 0);
  }
}

void mall_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = mall_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  hover(hit);
  bool close = false;
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    // Every left release passes the mouse point to edit_activate_at, before the click is handled.
    edit_activate_at(&amount_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit >= 0) hud_play_sound(SOUND_CLICK);
    if (hit == MALL_HIT_CLOSE) {
      close = true;
    } else if (hit >= MALL_HIT_TAB && hit < MALL_HIT_TAB + MALL_CATEGORIES) {
      mall_set_category(hit - MALL_HIT_TAB);
    } else if (hit == MALL_HIT_BUY) {
      buy();
    } else if (hit == MALL_HIT_NEXT) {
      // Paging stops at the last page and at page 0; the selection stays as it is when the page
      // changes.
      if (mall.page + 1 < mall_page_count()) ++mall.page;
    } else if (hit == MALL_HIT_PREVIOUS) {
      if (mall.page > 0) --mall.page;
    } else if (hit == MALL_HIT_INGOTS) {
      net_send_world(MSG_INGOTS, 0, nullptr, 0);
    } else if (hit >= MALL_HIT_CELL) {
      cell_click(hit - MALL_HIT_CELL);
    }
  }
  // A right release on no element, or the close key, also closes the window. A click on the close
  // button already set close above.
  if ((event == EVENT_RIGHT_RELEASE && hit < 0) || frame_input.scan_code == KEY_CLOSE) close = true;
  if (close) window_close_self(WindowKind::Mall);
  window_input_end();
}

}  // namespace

int32_t mall_hit(int32_t x, int32_t y) {
  // Controls are tested before cells, so a control wins where the two overlap.
  const int32_t control = window_hit({k_controls}, x, y);
  if (control >= 0) return control;
  for (int32_t cell = 0; cell < MALL_PAGE_GOODS; ++cell) {
    const int32_t cx = CELL_X + CELL * (cell % 6), cy = CELL_Y + CELL * (cell / 6);
    // The cell edges are half-open, so x from cx to cx + 31 hits and x equal to cx + 32 falls into
    // the gap.
    if (x >= cx && y >= cy && x < cx + ICON && y < cy + ICON) return MALL_HIT_CELL + cell;
  }
  return -1;
}

void mall_set_category(int32_t category) {
  mall.category = category;
  mall.page = 0;
  mall.selected = -1;
  mall.shown.free();
  // shown is rebuilt in goods order from the current goods, so it must be called again after the
  // goods change.
  for (int32_t i = 0; i < mall.goods.count; ++i)
    if (mall.goods.data[i].category == category) mall.shown.append(i);
}

// A ceiling division that gives 0 pages for an empty category.
int32_t mall_page_count() { return (mall.shown.count + MALL_PAGE_GOODS - 1) / MALL_PAGE_GOODS; }

void mall_price_text(char (&out)[64], const MALL_ROW& row) {
  const bool gold = row.id <= MALL_GOLD_INGOT_IDS;
  // The discount text is used only when the factor differs from 1 by at least 0.001. The price is
  // truncated, so 100 with a factor of 0.85 shows 85 next to the base price of 100.
  const bool discounted = std::fabs(row.factor - 1.0f) >= 0.001f;
  const int32_t price = static_cast<int32_t>(static_cast<float>(row.price) * row.factor);
  if (discounted) {
    std::snprintf(out, sizeof out, gold ? "%d(Price%d)Gold Ingots" : "%d(Price%d)Silver ingots)", price, row.price);
  } else {
    std::snprintf(out, sizeof out, gold ? "%d(Gold ingots)" : "%d(Silver ingots)", static_cast<int32_t>(row.price));
  }
}

int mall_send_buy(uint32_t item_id, int32_t amount) {
  const uint8_t byte = static_cast<uint8_t>(amount);
  // The item id goes as the message's integer argument, and the amount's low byte is the one-byte
  // payload.
  return net_send_world(MSG_MALL_BUY, static_cast<int32_t>(item_id), &byte, 1);
}

void mall_toggle_window() {
  CAmountEdit& box = amount_box();
  // With a slot already taken, window_toggle is called without callbacks and the amount box is
  // left untouched.
  if (window_slots[WindowKind::Mall] >= 0) {
    window_toggle(WindowKind::Mall, item_window_rect(ITEM_FRAME_MALL), nullptr, nullptr, 0, 0);
    return;
  }
  numeric_edit_set_max(&box, MALL_AMOUNT_MAX);
  edit_show_at(&box, {371, 310, 477, 328}, 3);
  edit_set_int(&box, 0);
  if (window_toggle(WindowKind::Mall, item_window_rect(ITEM_FRAME_MALL), mall_draw, mall_input, 0, 0)) {
    item_window_say(true, "mall");
    // The goods list is requested only when the window actually opened.
    net_send_world(MSG_MALL_LIST, 0, nullptr, 0);
  }
}

void mall_window_closed(WindowCloseBy) {
  // Closing gives the keyboard back to chat and hides any tip, whichever way the window was
  // closed.
  edit_deactivate(&amount_box());
  edit_activate(&chat_input_box);
  tip_hide();
  item_window_say(false, "mall");
}
