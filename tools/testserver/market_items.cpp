/*
 * Turns the market, mall and gear payload items and `world` lines into bytes and model data.
 * marketItem splits an item's value at commas, checks each number against an explicit range
 * through the caller's parser, and builds the record with the byte builders here, which the
 * responders share. marketLine fills a WorldMarket from one line.
 */
#include "tools/testserver/market_items.h"

#include <stdexcept>

#include "items/common/market_state.h"
#include "items/windows/mall_window.h"
#include "plat/bytes.h"
#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

// std::stof throws on text with no number; used catches a partial parse, so "0.8x" throws while
// "0.8" gives 0.8f.
float factorOf(const std::string& t) {
  size_t used = 0;
  const float f = std::stof(t, &used);
  if (used != t.size()) throw std::invalid_argument("a factor such as 0.8");
  return f;
}

// Each word must be exactly CODE:VALUE with both in 0 to 65535; a seventh pair throws before it is
// added.
std::vector<std::pair<uint16_t, uint16_t>> effectsOf(const std::vector<std::string>& pairs, const MarketNumber& number) {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (const std::string& p : pairs) {
    const std::vector<std::string> cv = split(p, ':');
    if (cv.size() != 2 || out.size() >= 6) throw std::invalid_argument("CODE:VALUE, at most six");
    out.emplace_back(static_cast<uint16_t>(number(cv[0], 0, 0xFFFF)), static_cast<uint16_t>(number(cv[1], 0, 0xFFFF)));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> marketRowBytes(const WorldMarketRow& r) {
  // Packs the amount word: units in bits 0-13, price in bits 14-30, buy in bit 31. Example: units
  // 5, price 100, buy gives 5 | 100<<14 = 0x00190005, plus 0x80000000.
  MARKET_ROW row{r.order, (static_cast<uint32_t>(r.units) & 0x3FFFu) | ((static_cast<uint32_t>(r.price) & 0x1FFFFu) << 14) |
                              (r.buy ? 0x80000000u : 0u)};
  return recordBytes(row, MARKET_ROW_WALK);
}

std::vector<uint8_t> orderBytes(uint8_t flags, int32_t units, int32_t price, uint32_t time) {
  MARKET_ORDER o{flags, static_cast<uint16_t>(units), static_cast<uint16_t>(price), time};
  return recordBytes(o, MARKET_ORDER_WALK);
}

std::vector<uint8_t> mallRowBytes(const WorldMallRow& r) {
  // The fourth field is written as 0; only the mallrow item sets it, from VALUE.
  MALL_ROW row{r.item, r.category, r.price, 0, r.factor};
  return recordBytes(row, MALL_ROW_WALK);
}

// Six codes then six values, padded with zeros: 24 bytes; the short form cuts that to 20, dropping
// the last two values.
std::vector<uint8_t> gearResultBytes(const std::vector<std::pair<uint16_t, uint16_t>>& effects, bool shortForm) {
  plat::ByteWriter w;
  for (size_t i = 0; i < 6; ++i) w.u16(i < effects.size() ? effects[i].first : 0);
  for (size_t i = 0; i < 6; ++i) w.u16(i < effects.size() ? effects[i].second : 0);
  std::vector<uint8_t> out(w.data().begin(), w.data().end());
  if (shortForm) out.resize(20);
  return out;
}

std::optional<std::vector<uint8_t>> marketItem(const std::string& kind, const std::string& value,
                                               const MarketNumber& number) {
  // Splits the value at commas and throws the item's form unless exactly n fields come out.
  auto fields = [&](size_t n, const char* form) {
    std::vector<std::string> f = split(value, ',');
    if (f.size() != n) throw std::invalid_argument(form);
    return f;
  };
  auto u32 = [&](const std::string& t) { return static_cast<uint32_t>(number(t, 0, 0xFFFFFFFFll)); };
  if (kind == "mrow") {
    const auto f = fields(4, "mrow:ORDER,UNITS,PRICE,BUY");
    return marketRowBytes({u32(f[0]), static_cast<int32_t>(number(f[1], 0, 0x3FFF)),
                           static_cast<int32_t>(number(f[2], 0, 0x1FFFF)), number(f[3], 0, 1) != 0});
  }
  if (kind == "order") {
    const auto f = fields(4, "order:FLAGS,UNITS,PRICE,TIME");
    return orderBytes(static_cast<uint8_t>(number(f[0], 0, 0xFF)), static_cast<int32_t>(number(f[1], 0, 0xFFFF)),
                      static_cast<int32_t>(number(f[2], 0, 0xFFFF)), u32(f[3]));
  }
  if (kind == "totals") {
    const auto f = fields(2, "totals:HIGH,LOW");
    plat::ByteWriter w;
    // Eight zero bytes, then HIGH in the upper half of a word and LOW in the lower: 3,7 gives
    // 0x00030007, 12 bytes in all.
    w.zeros(8);
    w.u32((static_cast<uint32_t>(number(f[0], 0, 0xFFFF)) << 16) | static_cast<uint32_t>(number(f[1], 0, 0xFFFF)));
    return std::vector<uint8_t>(w.data().begin(), w.data().end());
  }
  if (kind == "mallrow") {
    const auto f = fields(5, "mallrow:ID,CATEGORY,PRICE,VALUE,FACTOR");
    MALL_ROW row{u32(f[0]), static_cast<uint16_t>(number(f[1], 0, 0xFFFF)), static_cast<uint16_t>(number(f[2], 0, 0xFFFF)),
                 u32(f[3]), factorOf(f[4])};
    return recordBytes(row, MALL_ROW_WALK);
  }
  // gearres takes its effects straight from the comma-split value, always in the 24-byte form; any
  // other kind yields nullopt.
  if (kind == "gearres") return gearResultBytes(effectsOf(split(value, ','), number), false);
  return std::nullopt;
}

bool marketLine(WorldMarket& w, const std::vector<std::string>& t, const MarketNumber& number) {
  const std::string& what = t[1];
  auto i32 = [&](const std::string& s, int64_t lo, int64_t hi) { return static_cast<int32_t>(number(s, lo, hi)); };
  if (what == "ingots") {
    if (t.size() != 5) throw std::invalid_argument("world ingots ID GOLD SILVER");
    const uint32_t who = static_cast<uint32_t>(number(t[2], 0, 0xFFFFFFFFll));
    // Only the first character's balances are kept; ingotsOf 0 means none yet, so a line for
    // character 0 leaves the slot open for a later ID.
    if (w.ingotsOf == 0 || w.ingotsOf == who) {
      w.ingotsOf = who;
      w.goldIngots = i32(t[3], 0, INT32_MAX);
      w.silverIngots = i32(t[4], 0, INT32_MAX);
    }
  } else if (what == "market") {
    if (t.size() != 6 || (t[2] != "offer" && t[2] != "bid"))
      throw std::invalid_argument("world market offer|bid ORDER UNITS PRICE");
    WorldMarketRow r{static_cast<uint32_t>(number(t[3], 0, 0xFFFFFFFFll)), i32(t[4], 0, 0x3FFF), i32(t[5], 0, 0x1FFFF),
                     t[2] == "bid"};
    (r.buy ? w.bids : w.offers).push_back(r);
  } else if (what == "order") {
    if (t.size() != 7 || (t[3] != "buy" && t[3] != "sell"))
      throw std::invalid_argument("world order ID buy|sell UNITS PRICE TIME");
    w.orders.push_back({static_cast<uint32_t>(number(t[2], 0, 0xFFFFFFFFll)), t[3] == "buy", i32(t[4], 0, 0xFFFF),
                        i32(t[5], 0, 0xFFFF), static_cast<uint32_t>(number(t[6], 0, 0xFFFFFFFFll))});
  } else if (what == "mall") {
    if (t.size() != 5 && t.size() != 6) throw std::invalid_argument("world mall ITEM CATEGORY PRICE [factor=F]");
    // The category is limited to 0 to 4, and the factor defaults to 1.
    WorldMallRow r{static_cast<uint32_t>(number(t[2], 0, 0xFFFFFFFFll)), static_cast<uint16_t>(number(t[3], 0, 4)),
                   static_cast<uint16_t>(number(t[4], 0, 0xFFFF)), 1.0f};
    if (t.size() == 6) {
      if (t[5].rfind("factor=", 0) != 0) throw std::invalid_argument("world mall ITEM CATEGORY PRICE [factor=F]");
      r.factor = factorOf(t[5].substr(7));
    }
    w.mall.push_back(r);
  } else if (what == "gear-result") {
    std::vector<std::string> pairs(t.begin() + 2, t.end());
    // A last word short selects the 20-byte form and is not read as an effect; each gear-result
    // line replaces the earlier effects.
    w.gearShort = !pairs.empty() && pairs.back() == "short";
    if (w.gearShort) pairs.pop_back();
    w.gear = effectsOf(pairs, number);
  } else {
    return false;
  }
  return true;
}

}  // namespace testserver
