// The item mall: goods sold for gold or silver ingots, by category (five tabs) and page (36
// cells), bought in amounts of 1 to 24.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"
#include "core/grow_array.h"
#include "plat/bytes.h"

constexpr int32_t MALL_ROW_SIZE = 16;
constexpr int32_t MALL_CATEGORIES = 5;
constexpr int32_t MALL_PAGE_GOODS = 36;
constexpr int32_t MALL_AMOUNT_MAX = 24;
// Goods with ids up to this are paid in gold ingots, above it in silver ingots.
constexpr uint32_t MALL_GOLD_INGOT_IDS = 100000;
constexpr uint8_t TIP_KIND_MALL = 9;

struct MALL_ROW {
  uint32_t id;
  uint16_t category;
  uint16_t price;  // base price
  uint32_t value;  // carried, not shown
  float factor;
};
constexpr plat::FieldSpec MALL_ROW_FIELDS[] = {
    {"id", 0, 4}, {"category", 4, 2}, {"price", 6, 2}, {"value", 8, 4}, {"factor", 12, 4}};
static_assert(plat::checkLayout(MALL_ROW_FIELDS, MALL_ROW_SIZE));
constexpr auto MALL_ROW_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.u16(r.category);
  v.u16(r.price);
  v.u32(r.value);
  v.f32(r.factor);
};
static_assert(plat::walkMatchesLayout<MALL_ROW>(MALL_ROW_FIELDS, MALL_ROW_WALK));

struct MALL_STATE {
  GrowArray<MALL_ROW> goods;
  GrowArray<int32_t> shown;  // indexes into goods of the current category, in list order
  int32_t category;
  int32_t page;
  int32_t selected;  // index into shown, -1 none
  uint32_t bought_at;
  uint8_t bought_in_gold_ingots;
};
extern MALL_STATE mall;

// Opens the window (asking for the goods with 0x70012) or closes it.
void mall_toggle_window();
// Every close: the amount field leaves the edit list, the chat line takes the focus, the tip hides.
void mall_window_closed(WindowCloseBy by);
// The category's goods in list order; page 0, nothing selected.
void mall_set_category(int32_t category);
// "%d/%d": the page (from 1 when there are goods) and the page count.
int32_t mall_page_count();
// The selected goods' price text, e.g. "80(Price100)Gold Ingots".
void mall_price_text(char (&out)[64], const MALL_ROW& row);
// 0x70013: value the item id, one byte the amount.
int mall_send_buy(uint32_t item_id, int32_t amount);

// Controls relative to the corner.
constexpr int32_t MALL_HIT_CLOSE = 0, MALL_HIT_TAB = 1 /* 1..5 */, MALL_HIT_BUY = 6, MALL_HIT_NEXT = 7,
                  MALL_HIT_PREVIOUS = 8, MALL_HIT_INGOTS = 9, MALL_HIT_HOVER_A = 10, MALL_HIT_HOVER_B = 11,
                  MALL_HIT_CELL = 100;
int32_t mall_hit(int32_t x, int32_t y);
