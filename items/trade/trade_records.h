// The records of the trade, give and stall messages, each with its one field list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/bytes.h"

// The offer of 0x80004 and 0x80005 and the give of 0x70007: three entries (+ 24 x page on the
// way out), three amounts and the gold.
struct OFFER_RECORD {
  int32_t code[3];
  int32_t amount[3];
  int32_t gold;
};
constexpr size_t OFFER_RECORD_SIZE = 28;
constexpr plat::FieldSpec OFFER_RECORD_FIELDS[] = {{"entries", 0, 12}, {"amounts", 12, 12}, {"gold", 24, 4}};
static_assert(plat::checkLayout(OFFER_RECORD_FIELDS, OFFER_RECORD_SIZE));
constexpr auto OFFER_RECORD_WALK = [](auto& r, auto& v) {
  v.i32s(r.code, 3);
  v.i32s(r.amount, 3);
  v.i32(r.gold);
};
static_assert(plat::walkMatchesLayout<OFFER_RECORD>(OFFER_RECORD_FIELDS, OFFER_RECORD_WALK));

// A row of a stall's goods list (0x120004).
struct STALL_ROW_RECORD {
  uint32_t goods;
  uint32_t picture;
  uint32_t price;
  uint8_t units;
};
constexpr size_t STALL_ROW_RECORD_SIZE = 16;
constexpr plat::FieldSpec STALL_ROW_RECORD_FIELDS[] = {
    {"goods", 0, 4}, {"picture", 4, 4}, {"unit price", 8, 4}, {"units", 12, 1}, {"row padding", 13, 3}};
static_assert(plat::checkLayout(STALL_ROW_RECORD_FIELDS, STALL_ROW_RECORD_SIZE));
constexpr auto STALL_ROW_RECORD_WALK = [](auto& r, auto& v) {
  v.u32(r.goods);
  v.u32(r.picture);
  v.u32(r.price);
  v.u8(r.units);
  v.zeros(3);
};
static_assert(plat::walkMatchesLayout<STALL_ROW_RECORD>(STALL_ROW_RECORD_FIELDS, STALL_ROW_RECORD_WALK));

// A purchase (0x120003 both ways): the goods and the units.
struct STALL_BUY_RECORD {
  uint32_t goods;
  uint8_t units;
};
constexpr size_t STALL_BUY_RECORD_SIZE = 8;
constexpr plat::FieldSpec STALL_BUY_RECORD_FIELDS[] = {{"goods", 0, 4}, {"units", 4, 1}, {"buy padding", 5, 3}};
static_assert(plat::checkLayout(STALL_BUY_RECORD_FIELDS, STALL_BUY_RECORD_SIZE));
constexpr auto STALL_BUY_RECORD_WALK = [](auto& r, auto& v) {
  v.u32(r.goods);
  v.u8(r.units);
  v.zeros(3);
};
static_assert(plat::walkMatchesLayout<STALL_BUY_RECORD>(STALL_BUY_RECORD_FIELDS, STALL_BUY_RECORD_WALK));

// One priced entry of the stall's opening (0x120001): the code (a bag place or a pet id), the
// kind (11 item, 12 pet) and the unit price.
struct STALL_GOODS_RECORD {
  uint32_t code;
  uint32_t kind;
  uint32_t price;
};
constexpr size_t STALL_GOODS_RECORD_SIZE = 12;
constexpr plat::FieldSpec STALL_GOODS_RECORD_FIELDS[] = {{"code", 0, 4}, {"kind", 4, 4}, {"price", 8, 4}};
static_assert(plat::checkLayout(STALL_GOODS_RECORD_FIELDS, STALL_GOODS_RECORD_SIZE));
constexpr auto STALL_GOODS_RECORD_WALK = [](auto& r, auto& v) {
  v.u32(r.code);
  v.u32(r.kind);
  v.u32(r.price);
};
static_assert(plat::walkMatchesLayout<STALL_GOODS_RECORD>(STALL_GOODS_RECORD_FIELDS, STALL_GOODS_RECORD_WALK));
